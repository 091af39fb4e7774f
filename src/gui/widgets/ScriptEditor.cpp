#include "gui/widgets/ScriptEditor.h"

#include "core/editor/EditorText.h"
#include "gui/widgets/Fonts.h"

#include <wx/dcscreen.h>

#include <algorithm>
#include <utility>
#include <vector>

ScriptEditor::ScriptEditor(wxWindow* parent, const wxString& text)
    : wxRichTextCtrl(parent, wxID_ANY, wxEmptyString, wxDefaultPosition, wxSize(240, -1),
                     wxRE_MULTILINE | wxTE_PROCESS_TAB, wxDefaultValidator, "text")
{
    Bind(wxEVT_TEXT, &ScriptEditor::OnText, this);
    Bind(wxEVT_RICHTEXT_CONTENT_INSERTED, &ScriptEditor::OnInserted, this);
    Bind(wxEVT_RICHTEXT_CONTENT_DELETED, &ScriptEditor::OnDeleted, this);
    Bind(wxEVT_UPDATE_UI, &ScriptEditor::OnUpdateUI, this);
    Bind(wxEVT_KEY_DOWN, &ScriptEditor::OnKeyDown, this);
    Bind(wxEVT_CHAR, &ScriptEditor::OnChar, this);

    const wxFont& font = fontTable.empty() ? *wxNORMAL_FONT : fontTable[0];
    wxScreenDC screen;
    screen.SetFont(font);
    const std::vector<int> stops = EditorTabStops(screen.GetPPI().x, screen.GetTextExtent(" ").x);
    normalStyle = GetDefaultStyle();
    normalStyle.SetTabs(wxArrayInt(stops.begin(), stops.end()));
    normalStyle.SetFont(font);
    normalStyle.SetTextColour(wxColour(0, 0, 0, 255));
    SetDefaultStyle(normalStyle);
    commentStyle = normalStyle;
    commentStyle.SetTextColour(wxColour(128, 128, 128, 255));
    keywordStyle = normalStyle;
    keywordStyle.SetTextColour(wxColour(0, 0, 200, 255));
    stringStyle = normalStyle;
    stringStyle.SetTextColour(wxColour(163, 21, 21, 255));
    numberStyle = normalStyle;
    numberStyle.SetTextColour(wxColour(9, 134, 88, 255));
    // Set in the paragraphs' own style, which the colours leave alone; drawn
    // behind the whole line's text.
    errorLineStyle.SetBackgroundColour(wxColour(255, 220, 220, 255));

    if (!text.empty())
        SetValue(text);
}

ScriptEditor::~ScriptEditor() = default;

void ScriptEditor::SetScriptText(const wxString& text)
{
    ClearErrorMark();
    SetDefaultStyle(normalStyle);
    SetValue(text);
    // The control reports the new text but not the old one going: colour
    // all of it.
    highlighter.Reset();
}

const wxTextAttr& ScriptEditor::StyleOf(LuaTokenKind kind) const
{
    switch (kind)
    {
    case LuaTokenKind::Keyword:
        return keywordStyle;
    case LuaTokenKind::String:
        return stringStyle;
    case LuaTokenKind::Number:
        return numberStyle;
    case LuaTokenKind::Comment:
        break;
    }
    return commentStyle;
}

void ScriptEditor::ColourScript()
{
    const wxString text = GetValue();
    if (markStart >= 0 && !MarkFits(text))
        markStart = markEnd = -1;  // the text was replaced behind our back
    const std::pair<long, long> range = highlighter.Update(text);
    if (range.first >= 0)
        ApplyColours(range.first, range.second);
}

namespace
{

// Splits the paragraph's text so that an object begins at position, and
// returns it (null past the paragraph's text); previous is the one before.
// A split-off object has not been laid out: it gets the descent of the
// object it came from, or it would be drawn off the line's baseline.
wxRichTextObject* SplitParagraphAt(wxRichTextParagraph* paragraph, long position, wxRichTextObject** previous)
{
    wxRichTextObject* before = nullptr;
    wxRichTextObject* object = paragraph->SplitAt(position, &before);
    if (object != nullptr && before != nullptr && object->GetDescent() == 0)
        object->SetDescent(before->GetDescent());
    if (previous != nullptr)
        *previous = before;
    return object;
}

// Colours the characters [start, end) of one paragraph as SetStyleEx does:
// split its text objects at both ends and set the colour of those between.
void ColourInParagraph(wxRichTextParagraph* paragraph, long start, long end, const wxColour& colour)
{
    const wxRichTextRange range = paragraph->GetRange();  // its end is the line break
    start = std::max(start, range.GetStart());
    end = std::min(end, range.GetEnd());
    if (end <= start || paragraph->GetChildCount() == 0)
        return;
    wxRichTextObject* first = start == range.GetStart() ? paragraph->GetChildren().GetFirst()->GetData()
                                                        : SplitParagraphAt(paragraph, start, nullptr);
    wxRichTextObject* last = nullptr;
    if (end == range.GetEnd())
        last = paragraph->GetChildren().GetLast()->GetData();
    else
        SplitParagraphAt(paragraph, end, &last);
    if (first == nullptr || last == nullptr)
        return;
    for (auto node = paragraph->GetChildren().Find(first); node; node = node->GetNext())
    {
        node->GetData()->GetAttributes().SetTextColour(colour);
        if (node->GetData() == last)
            break;
    }
}

}  // namespace

void ScriptEditor::ApplyColours(long from, long to)
{
    // Restyles are not undo steps: wxRICHTEXT_SETSTYLE_NONE.
    // SetStyleEx takes the character range [start, end) here.
    if (to > from)
        SetStyleEx(wxRichTextRange(from, to), normalStyle, wxRICHTEXT_SETSTYLE_NONE);
    // SetStyleEx walks the paragraphs from the first on every call: for the
    // thousands of tokens of a long script that walk alone takes longer than
    // a keystroke may. The tokens' colours go on in one walk instead, with
    // the same splitting SetStyleEx does (nothing is recorded for undo).
    const std::vector<LuaToken> tokens = highlighter.TokensIn(from, to);
    auto node = GetBuffer().GetChildren().GetFirst();
    for (const LuaToken& token : tokens)
    {
        const wxColour colour = StyleOf(token.kind).GetTextColour();
        for (; node; node = node->GetNext())
        {
            auto* paragraph = wxDynamicCast(node->GetData(), wxRichTextParagraph);
            if (paragraph == nullptr || paragraph->GetRange().GetEnd() < token.start)
                continue;
            ColourInParagraph(paragraph, token.start, token.end, colour);
            // A long comment or string goes on into the next paragraphs.
            if (paragraph->GetRange().GetEnd() >= token.end)
                break;
        }
    }
    // A new line can take the mark over from the line it was split from.
    const int paragraphs = wxRICHTEXT_SETSTYLE_PARAGRAPHS_ONLY;
    SetStyleEx(wxRichTextRange(from, to + 1), errorLineStyle, paragraphs | wxRICHTEXT_SETSTYLE_REMOVE);
    if (markStart >= 0 && markStart <= to && markEnd >= from)
        SetStyleEx(wxRichTextRange(markStart, markEnd + 1), errorLineStyle, paragraphs);
}

void ScriptEditor::MarkErrorLine(int line)
{
    ClearErrorMark();
    if (line < 1)
        return;
    const wxString text = GetValue();
    size_t start = 0;
    for (int k = 1; k < line; ++k)
    {
        const size_t lineBreak = text.find('\n', start);
        if (lineBreak == wxString::npos)
            return;
        start = lineBreak + 1;
    }
    const size_t lineBreak = text.find('\n', start);
    markStart = static_cast<long>(start);
    markEnd = static_cast<long>(lineBreak == wxString::npos ? text.length() : lineBreak);
    SetStyleEx(wxRichTextRange(markStart, markEnd + 1), errorLineStyle, wxRICHTEXT_SETSTYLE_PARAGRAPHS_ONLY);
    Refresh(true);
}

void ScriptEditor::ClearErrorMark()
{
    if (markStart < 0)
        return;
    SetStyleEx(wxRichTextRange(markStart, markEnd + 1), errorLineStyle,
               wxRICHTEXT_SETSTYLE_PARAGRAPHS_ONLY | wxRICHTEXT_SETSTYLE_REMOVE);
    markStart = markEnd = -1;
    Refresh(true);
}

bool ScriptEditor::MarkFits(const wxString& text) const
{
    const long length = static_cast<long>(text.length());
    if (markStart < 0 || markEnd < markStart || markEnd > length)
        return false;
    if ((markStart > 0 && text[markStart - 1] != '\n') || (markEnd < length && text[markEnd] != '\n'))
        return false;
    return text.find('\n', static_cast<size_t>(markStart)) >= static_cast<size_t>(markEnd);
}

int ScriptEditor::GetMarkedErrorLine() const
{
    if (markStart < 0)
        return 0;
    const wxString text = GetValue();
    if (!MarkFits(text))
        return 0;
    return static_cast<int>(std::count(text.begin(), text.begin() + markStart, '\n')) + 1;
}

bool ScriptEditor::FindNext(const wxString& query, bool wrapped)
{
    const wxString text = GetValue();
    const long caret = GetInsertionPoint();
    size_t found = text.find(query, static_cast<size_t>(caret) + 1);
    if (found == wxString::npos && !wrapped)
        found = text.find(query, 0);
    if (found == wxString::npos)
    {
        SetInsertionPoint(caret);
        return false;
    }
    SetInsertionPoint(static_cast<long>(found));
    ShowPosition(static_cast<long>(found));
    SetFocus();
    return true;
}

void ScriptEditor::ReportCaret()
{
    if (!onCaretMoved)
        return;
    const long caret = GetInsertionPoint();
    if (caret == shownCaret && edits == shownEdits)
        return;
    shownCaret = caret;
    shownEdits = edits;
    // Lines are the script's lines (paragraphs), not wrapped display lines.
    long column = 0;
    long line = 0;
    if (!PositionToXY(caret, &column, &line))
        column = line = 0;
    onCaretMoved(line + 1, column + 1);
}

void ScriptEditor::OnText(wxCommandEvent& event)
{
    ++edits;
    // Restyling inside the change notification loses characters of a text
    // being set (wxRichTextCtrl), so the colouring runs right after it, once
    // for any number of changes in between.
    if (!colouringQueued)
    {
        colouringQueued = true;
        CallAfter([this] {
            colouringQueued = false;
            ColourScript();
            Refresh(true);
        });
    }
    event.Skip();
}

void ScriptEditor::OnInserted(wxRichTextEvent& event)
{
    const long at = event.GetRange().GetStart();
    const long count = event.GetRange().GetLength();
    highlighter.NoteInserted(at, count);
    if (markStart >= 0)
    {
        if (at < markStart)
        {
            markStart += count;
            markEnd += count;
        }
        else if (at <= markEnd)
        {
            // Typing on the marked line: the mark has served. The colouring
            // takes it off the line's paragraphs, as it recolours them.
            markStart = markEnd = -1;
        }
    }
    event.Skip();
}

void ScriptEditor::OnDeleted(wxRichTextEvent& event)
{
    const long from = event.GetRange().GetStart();
    const long count = event.GetRange().GetLength();
    highlighter.NoteDeleted(from, count);
    if (markStart >= 0)
    {
        if (from + count < markStart)
        {
            markStart -= count;
            markEnd -= count;
        }
        else if (from <= markEnd)
            markStart = markEnd = -1;  // part of the line, or a line break beside it
    }
    event.Skip();
}

void ScriptEditor::OnUpdateUI(wxUpdateUIEvent& event)
{
    // Sent at every idle time, so the caret is followed however it moved:
    // typing, keys, clicks, search, undo.
    ReportCaret();
    event.Skip();
}

void ScriptEditor::OnKeyDown(wxKeyEvent& event)
{
    const int key = event.GetKeyCode();
    const bool chord = (event.ControlDown() || event.AltDown()) && key >= WXK_SPACE && key < WXK_DELETE;
    chordKey = chord ? key : 0;
    chordHasCtrl = event.ControlDown();
    event.Skip();
}

void ScriptEditor::OnChar(wxKeyEvent& event)
{
    // The control types Ctrl+Alt chords as their character (it takes them
    // for AltGr): for a letter that is a control code, which would break the
    // script and be saved with it, for a digit the digit. A chord that makes
    // a character of its own (AltGr+Q giving "@") still types it. Backspace,
    // Tab and Return are no character keys here and keep their work.
    const wxChar c = event.GetUnicodeKey();
    if (chordKey != 0 && c != WXK_NONE)
    {
        const bool control = c < WXK_SPACE || c == WXK_DELETE;
        const bool unchanged = chordHasCtrl && static_cast<int>(wxToupper(c)) == chordKey;
        if (control || unchanged)
            return;
    }
    event.Skip();
}
