#include "gui/panels/LeftPanel_cls.h"

#include "gui/app/MyArtProvider.h"
#include "gui/frame/FrameMain_cls.h"
#include "gui/Ids.h"
#include "gui/widgets/Fonts.h"
#include "gui/widgets/wxBitmapToggleButtonEX.h"
#include "gui/widgets/wxSpinCtrlEX.h"

#include <wx/bmpbuttn.h>
#include <wx/dcscreen.h>
#include <wx/intl.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include <algorithm>

// clang-format off
wxBEGIN_EVENT_TABLE(LeftPanel_cls, wxPanel)
    EVT_BUTTON(ID_SEARCH_BUTTON, LeftPanel_cls::OnSearchButton)
wxEND_EVENT_TABLE()
// clang-format on

LeftPanel_cls::LeftPanel_cls(wxWindow* parent, FrameMain_cls* frame)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxNO_BORDER, "panel"),
      mainFrame(frame)
{
    auto* mainSizer = new wxBoxSizer(wxVERTICAL);
    auto* sizeRow = new wxBoxSizer(wxHORIZONTAL);
    auto* labelColumn = new wxBoxSizer(wxVERTICAL);
    auto* searchRow = new wxBoxSizer(wxHORIZONTAL);

    widthSpin = new wxSpinCtrlEX(this, ID_WIDTH_SPIN, wxEmptyString, wxDefaultPosition, wxSize(90, -1));
    heightSpin = new wxSpinCtrlEX(this, ID_HEIGHT_SPIN, wxEmptyString, wxDefaultPosition, wxSize(90, -1));
    for (wxSpinCtrlEX* spin : {widthSpin, heightSpin})
    {
        spin->SetRange(kMinImageSide, kMaxImageSide);
        spin->SetValue(256);
        // GTK draws its buttons beside the text: 90 pixels would hide one.
        spin->SetMinSize(wxSize(std::max(90, spin->GetBestSize().x), -1));
    }

    linkButton = new wxBitmapToggleButtonEX(this, wxID_ANY, wxNullBitmap, wxDefaultPosition, wxSize(24, 24), 0,
                                            wxDefaultValidator, "button");
    linkButton->SetBackgroundColour(GetBackgroundColour());
    linkButton->toggled = true;
    linkButton->SetArtIds(kArtUnlinked, kArtLinked);
    // GTK pads buttons: grow to fit the icon rather than clip it.
    linkButton->SetMinSize(linkButton->GetBestSize());

    auto* label = new wxStaticText(this, wxID_ANY, " " + _("Image Size") + " ", wxDefaultPosition, wxDefaultSize, 0,
                                   "staticText");
    labelColumn->AddStretchSpacer(1);
    labelColumn->Add(label, 0, wxEXPAND);
    labelColumn->AddStretchSpacer(1);
    sizeRow->Add(linkButton, 0, 0);
    sizeRow->Add(labelColumn, 1, wxEXPAND);
    sizeRow->Add(widthSpin, 0, wxEXPAND);
    sizeRow->Add(heightSpin, 0, wxEXPAND);

    auto* searchButton = new wxBitmapButton(this, ID_SEARCH_BUTTON,
                                            ProgramIcon(kArtSearch, wxSize(24, 24)),
                                            wxDefaultPosition, wxSize(36, -1), wxBU_AUTODRAW, wxDefaultValidator,
                                            "button");
    searchField = new wxTextCtrl(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize, 0,
                                 wxDefaultValidator, "text");
    searchField->SetWindowStyle(searchField->GetWindowStyle() | wxWANTS_CHARS);
    searchField->Bind(wxEVT_KEY_DOWN, &LeftPanel_cls::OnSearchKey, this);
    searchRow->Add(searchButton, 0, wxEXPAND);
    searchRow->Add(searchField, 1, wxEXPAND);

    editor = new wxRichTextCtrl(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxSize(240, -1),
                                wxRE_MULTILINE | wxTE_PROCESS_TAB, wxDefaultValidator, "text");
    editor->Bind(wxEVT_TEXT, &LeftPanel_cls::OnEditorText, this);
    editor->Bind(wxEVT_RICHTEXT_CONTENT_INSERTED, &LeftPanel_cls::OnEditorInserted, this);
    editor->Bind(wxEVT_RICHTEXT_CONTENT_DELETED, &LeftPanel_cls::OnEditorDeleted, this);
    editor->Bind(wxEVT_UPDATE_UI, &LeftPanel_cls::OnEditorUpdateUI, this);
    messageBox = new wxTextCtrl(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxSize(240, -1), wxTE_MULTILINE,
                                wxDefaultValidator, "text");

    mainSizer->Add(sizeRow, 0, wxEXPAND);
    mainSizer->Add(searchRow, 0, wxEXPAND);
    mainSizer->Add(editor, 4, wxEXPAND);
    mainSizer->Add(messageBox, 1, wxEXPAND);

    const wxFont& font = fontTable.empty() ? *wxNORMAL_FONT : fontTable[0];
    wxScreenDC screen;
    screen.SetFont(font);
    const std::vector<int> stops = EditorTabStops(screen.GetPPI().x, screen.GetTextExtent(" ").x);
    normalStyle = editor->GetDefaultStyle();
    normalStyle.SetTabs(wxArrayInt(stops.begin(), stops.end()));
    normalStyle.SetFont(font);
    normalStyle.SetTextColour(wxColour(0, 0, 0, 255));
    editor->SetDefaultStyle(normalStyle);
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

    if (mainFrame != nullptr)
        editor->SetValue(FrameMain_cls::InitialScriptText());
    SetSizer(mainSizer);
}

LeftPanel_cls::~LeftPanel_cls() = default;

int LeftPanel_cls::GetImageWidth() const
{
    return std::clamp(widthSpin->GetValue(), kMinImageSide, kMaxImageSide);
}

int LeftPanel_cls::GetImageHeight() const
{
    return std::clamp(heightSpin->GetValue(), kMinImageSide, kMaxImageSide);
}

bool LeftPanel_cls::IsSizeLinked() const
{
    return linkButton->toggled;
}

wxString LeftPanel_cls::GetScriptText() const
{
    return editor->GetValue();
}

void LeftPanel_cls::SetScriptText(const wxString& text)
{
    ClearErrorMark();
    editor->SetDefaultStyle(normalStyle);
    editor->SetValue(text);
    // The editor reports the new text but not the old one going: colour
    // all of it.
    highlighter.Reset();
}

void LeftPanel_cls::SetMessageText(const wxString& text)
{
    messageBox->SetValue(text);
    messageBox->Refresh();
}

const wxTextAttr& LeftPanel_cls::StyleOf(LuaTokenKind kind) const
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

void LeftPanel_cls::ColourScript()
{
    if (editor == nullptr)
        return;
    const wxString text = editor->GetValue();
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

void LeftPanel_cls::ApplyColours(long from, long to)
{
    // Restyles are not undo steps: wxRICHTEXT_SETSTYLE_NONE.
    // SetStyleEx takes the character range [start, end) here.
    if (to > from)
        editor->SetStyleEx(wxRichTextRange(from, to), normalStyle, wxRICHTEXT_SETSTYLE_NONE);
    // SetStyleEx walks the paragraphs from the first on every call: for the
    // thousands of tokens of a long script that walk alone takes longer than
    // a keystroke may. The tokens' colours go on in one walk instead, with
    // the same splitting SetStyleEx does (nothing is recorded for undo).
    const std::vector<LuaToken> tokens = highlighter.TokensIn(from, to);
    auto node = editor->GetBuffer().GetChildren().GetFirst();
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
    editor->SetStyleEx(wxRichTextRange(from, to + 1), errorLineStyle, paragraphs | wxRICHTEXT_SETSTYLE_REMOVE);
    if (markStart >= 0 && markStart <= to && markEnd >= from)
        editor->SetStyleEx(wxRichTextRange(markStart, markEnd + 1), errorLineStyle, paragraphs);
}

void LeftPanel_cls::MarkErrorLine(int line)
{
    ClearErrorMark();
    if (line < 1)
        return;
    const wxString text = editor->GetValue();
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
    editor->SetStyleEx(wxRichTextRange(markStart, markEnd + 1), errorLineStyle, wxRICHTEXT_SETSTYLE_PARAGRAPHS_ONLY);
    editor->Refresh(true);
}

void LeftPanel_cls::ClearErrorMark()
{
    if (markStart < 0)
        return;
    editor->SetStyleEx(wxRichTextRange(markStart, markEnd + 1), errorLineStyle,
                       wxRICHTEXT_SETSTYLE_PARAGRAPHS_ONLY | wxRICHTEXT_SETSTYLE_REMOVE);
    markStart = markEnd = -1;
    editor->Refresh(true);
}

bool LeftPanel_cls::MarkFits(const wxString& text) const
{
    const long length = static_cast<long>(text.length());
    if (markStart < 0 || markEnd < markStart || markEnd > length)
        return false;
    if ((markStart > 0 && text[markStart - 1] != '\n') || (markEnd < length && text[markEnd] != '\n'))
        return false;
    return text.find('\n', static_cast<size_t>(markStart)) >= static_cast<size_t>(markEnd);
}

int LeftPanel_cls::GetMarkedErrorLine() const
{
    if (markStart < 0)
        return 0;
    const wxString text = editor->GetValue();
    if (!MarkFits(text))
        return 0;
    return static_cast<int>(std::count(text.begin(), text.begin() + markStart, '\n')) + 1;
}

void LeftPanel_cls::Undo()
{
    if (editor->CanUndo())
        editor->Undo();
}

void LeftPanel_cls::Redo()
{
    if (editor->CanRedo())
        editor->Redo();
}

void LeftPanel_cls::UpdateCaretField()
{
    if (mainFrame == nullptr)
        return;
    const long caret = editor->GetInsertionPoint();
    if (caret == shownCaret && edits == shownEdits)
        return;
    shownCaret = caret;
    shownEdits = edits;
    // Lines are the script's lines (paragraphs), not wrapped display lines.
    long column = 0;
    long line = 0;
    if (!editor->PositionToXY(caret, &column, &line))
        column = line = 0;
    mainFrame->SetStatusField(kStatusCaret,
                              wxString::Format("%s %ld, %s %ld", _("Ln"), line + 1, _("Col"), column + 1));
}

bool LeftPanel_cls::FindNext(bool wrapped)
{
    const wxString query = searchField->GetValue();
    if (query.empty())
    {
        searchField->SetFocus();
        return false;
    }
    const wxString text = editor->GetValue();
    const long caret = editor->GetInsertionPoint();
    size_t found = text.find(query, static_cast<size_t>(caret) + 1);
    if (found == wxString::npos && !wrapped)
        found = text.find(query, 0);
    if (found == wxString::npos)
    {
        editor->SetInsertionPoint(caret);
        return false;
    }
    editor->SetInsertionPoint(static_cast<long>(found));
    editor->ShowPosition(static_cast<long>(found));
    editor->SetFocus();
    return true;
}

void LeftPanel_cls::OnSearchButton(wxCommandEvent&)
{
    PostMenuCommand(this, ID_SEARCH, wxEmptyString);
}

void LeftPanel_cls::OnSearchKey(wxKeyEvent& event)
{
    if (event.GetKeyCode() == WXK_RETURN)
    {
        PostMenuCommand(this, ID_SEARCH, wxEmptyString);
        return;
    }
    event.Skip();
}

void LeftPanel_cls::OnEditorText(wxCommandEvent& event)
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
            editor->Refresh(true);
        });
    }
    event.Skip();
}

void LeftPanel_cls::OnEditorInserted(wxRichTextEvent& event)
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

void LeftPanel_cls::OnEditorDeleted(wxRichTextEvent& event)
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

void LeftPanel_cls::OnEditorUpdateUI(wxUpdateUIEvent& event)
{
    // Sent at every idle time, so the field follows the caret however it
    // moved: typing, keys, clicks, search, undo.
    UpdateCaretField();
    event.Skip();
}
