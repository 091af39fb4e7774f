#include "gui/widgets/ScriptEditor.h"

#include "gui/widgets/EditorContextMenu.h"
#include "gui/widgets/EditorPalette.h"
#include "gui/widgets/Fonts.h"

#include <wx/scrolbar.h>

#include <algorithm>
#include <vector>

namespace
{

enum Style
{
    kPlain = 0,
    kKeyword,
    kString,
    kNumber,
    kComment,
};

// The style a line break takes: a string or comment that goes on past it
// keeps its colour over it.
int StyleAfterLine(const LuaLineState& next)
{
    switch (next.mode)
    {
    case LuaLineState::LongComment:
        return kComment;
    case LuaLineState::LongString:
    case LuaLineState::ShortString:
        return kString;
    case LuaLineState::Code:
        break;
    }
    return kPlain;
}

}  // namespace

int ScriptEditor::StyleOf(LuaTokenKind kind)
{
    switch (kind)
    {
    case LuaTokenKind::Keyword:
        return kKeyword;
    case LuaTokenKind::String:
        return kString;
    case LuaTokenKind::Number:
        return kNumber;
    case LuaTokenKind::Comment:
        break;
    }
    return kComment;
}

ScriptEditor::ScriptEditor(wxWindow* parent, const wxString& text)
    : wxStyledTextCtrl(parent, wxID_ANY, wxDefaultPosition, wxSize(240, -1), 0, "text")
{
    SetCodePage(wxSTC_CP_UTF8);
    SetEOLMode(wxSTC_EOL_LF);
    SetPasteConvertEndings(true);
    SetTabWidth(4);
    SetUseTabs(true);
    SetWrapMode(wxSTC_WRAP_WORD);
    SetUseHorizontalScrollBar(false);
    // Lines keep their layout while they are shown: a new line moves all
    // below it, and laying them all out again would be most of its cost.
    SetLayoutCache(wxSTC_CACHE_PAGE);
    // The toolkit already paints into a buffer of its own.
    SetBufferedDraw(false);
    for (int margin = 0; margin < 5; ++margin)
        SetMarginWidth(margin, 0);
    SetMarginLeft(4);
    // Only what the edits need reaches the handlers: a notice for every
    // styled run would cost more than the colouring.
    SetModEventMask(wxSTC_MOD_INSERTTEXT | wxSTC_MOD_DELETETEXT | wxSTC_MOD_BEFOREINSERT | wxSTC_MOD_BEFOREDELETE);
    SetUpStyles();
    SetUpKeys();

    Bind(wxEVT_STC_STYLENEEDED, &ScriptEditor::OnStyleNeeded, this);
    Bind(wxEVT_STC_MODIFIED, &ScriptEditor::OnModified, this);
    Bind(wxEVT_STC_UPDATEUI, &ScriptEditor::OnUpdateUI, this);
    Bind(wxEVT_KEY_DOWN, &ScriptEditor::OnKeyDown, this);
    Bind(wxEVT_CHAR, &ScriptEditor::OnChar, this);
    // The window sends Undo and Redo to the focused control.
    Bind(
        wxEVT_MENU, [this](wxCommandEvent&) { Undo(); }, wxID_UNDO);
    Bind(
        wxEVT_MENU, [this](wxCommandEvent&) { Redo(); }, wxID_REDO);
    EditorMenuHooks hooks;
    hooks.offersParameter = [this](long position) { return NumberLiteralAtPosition(position).has_value(); };
    hooks.makeParameter = [this](long position) {
        if (const std::optional<wxString> name = AskParameterName(this, GetValue()))
            MakeParameterAt(position, *name);
    };
    // A right click has moved the caret. Told now, its new place is not
    // reported from the paint inside the menu's loop, where updating the
    // status bar draws within a draw and GTK crashes.
    hooks.beforeShow = [this] { ReportCaret(); };
    AttachEditorContextMenu(this, hooks);
    // The control would zoom its text on Ctrl+wheel; the script keeps its font.
    Bind(wxEVT_MOUSEWHEEL, [](wxMouseEvent& event) { event.Skip(!event.ControlDown()); });

    if (!text.empty())
        SetScriptText(text);
}

ScriptEditor::~ScriptEditor() = default;

void ScriptEditor::UseScrollBar(wxScrollBar* bar)
{
    SetVScrollBar(bar);
    // The bar's events go to its parent; the control scrolls on its own.
    for (const auto& type : {wxEVT_SCROLL_TOP, wxEVT_SCROLL_BOTTOM, wxEVT_SCROLL_LINEUP, wxEVT_SCROLL_LINEDOWN,
                             wxEVT_SCROLL_PAGEUP, wxEVT_SCROLL_PAGEDOWN, wxEVT_SCROLL_THUMBTRACK,
                             wxEVT_SCROLL_THUMBRELEASE, wxEVT_SCROLL_CHANGED})
        bar->Bind(type, [this](wxScrollEvent& event) { ProcessWindowEvent(event); });
}

void ScriptEditor::SetUpStyles()
{
    const EditorPalette palette = ThemeEditorPalette();
    const wxFont& font = fontTable.empty() ? *wxNORMAL_FONT : fontTable[0];
    normalStyle.SetFont(font);
    normalStyle.SetTextColour(palette.text);
    commentStyle = normalStyle;
    commentStyle.SetTextColour(palette.comment);
    keywordStyle = normalStyle;
    keywordStyle.SetTextColour(palette.keyword);
    stringStyle = normalStyle;
    stringStyle.SetTextColour(palette.string);
    numberStyle = normalStyle;
    numberStyle.SetTextColour(palette.number);
    errorLineStyle.SetBackgroundColour(palette.errorLine);
    traceLineStyle.SetBackgroundColour(palette.traceLine);

    StyleSetFont(wxSTC_STYLE_DEFAULT, font);
    StyleSetForeground(wxSTC_STYLE_DEFAULT, palette.text);
    StyleSetBackground(wxSTC_STYLE_DEFAULT, palette.page);
    StyleClearAll();
    const struct
    {
        int style;
        const wxTextAttr& attr;
    } styles[] = {{kKeyword, keywordStyle}, {kString, stringStyle}, {kNumber, numberStyle}, {kComment, commentStyle}};
    for (const auto& s : styles)
        StyleSetForeground(s.style, s.attr.GetTextColour());
    SetCaretForeground(palette.caret);
    SetSelBackground(true, palette.selection);
    // Coloured here, by the program's own Lua lexer.
    SetLexer(wxSTC_LEX_CONTAINER);

    MarkerDefine(kErrorMarker, wxSTC_MARK_BACKGROUND, wxNullColour, errorLineStyle.GetBackgroundColour());
    MarkerDefine(kTraceMarker, wxSTC_MARK_BACKGROUND, wxNullColour, traceLineStyle.GetBackgroundColour());
}

void ScriptEditor::SetUpKeys()
{
    // The control's own bindings include chords the menus use (Ctrl+D,
    // Ctrl+L, Ctrl+T, Ctrl+U ...) and edits nobody asked for (duplicate or
    // transpose lines, change case, zoom). Only the keys of a plain text
    // field are kept; Undo and Redo come through the window's menu.
    CmdKeyClearAll();
    const int norm = wxSTC_KEYMOD_NORM;
    const int shift = wxSTC_KEYMOD_SHIFT;
    const int ctrl = wxSTC_KEYMOD_CTRL;
    const struct
    {
        int key;
        int modifiers;
        int command;
    } keys[] = {
        {wxSTC_KEY_DOWN, norm, wxSTC_CMD_LINEDOWN},
        {wxSTC_KEY_DOWN, shift, wxSTC_CMD_LINEDOWNEXTEND},
        {wxSTC_KEY_UP, norm, wxSTC_CMD_LINEUP},
        {wxSTC_KEY_UP, shift, wxSTC_CMD_LINEUPEXTEND},
        {wxSTC_KEY_LEFT, norm, wxSTC_CMD_CHARLEFT},
        {wxSTC_KEY_LEFT, shift, wxSTC_CMD_CHARLEFTEXTEND},
        {wxSTC_KEY_LEFT, ctrl, wxSTC_CMD_WORDLEFT},
        {wxSTC_KEY_LEFT, ctrl | shift, wxSTC_CMD_WORDLEFTEXTEND},
        {wxSTC_KEY_RIGHT, norm, wxSTC_CMD_CHARRIGHT},
        {wxSTC_KEY_RIGHT, shift, wxSTC_CMD_CHARRIGHTEXTEND},
        {wxSTC_KEY_RIGHT, ctrl, wxSTC_CMD_WORDRIGHT},
        {wxSTC_KEY_RIGHT, ctrl | shift, wxSTC_CMD_WORDRIGHTEXTEND},
        {wxSTC_KEY_HOME, norm, wxSTC_CMD_HOMEDISPLAY},
        {wxSTC_KEY_HOME, shift, wxSTC_CMD_HOMEDISPLAYEXTEND},
        {wxSTC_KEY_HOME, ctrl, wxSTC_CMD_DOCUMENTSTART},
        {wxSTC_KEY_HOME, ctrl | shift, wxSTC_CMD_DOCUMENTSTARTEXTEND},
        {wxSTC_KEY_END, norm, wxSTC_CMD_LINEENDDISPLAY},
        {wxSTC_KEY_END, shift, wxSTC_CMD_LINEENDDISPLAYEXTEND},
        {wxSTC_KEY_END, ctrl, wxSTC_CMD_DOCUMENTEND},
        {wxSTC_KEY_END, ctrl | shift, wxSTC_CMD_DOCUMENTENDEXTEND},
        {wxSTC_KEY_PRIOR, norm, wxSTC_CMD_PAGEUP},
        {wxSTC_KEY_PRIOR, shift, wxSTC_CMD_PAGEUPEXTEND},
        {wxSTC_KEY_NEXT, norm, wxSTC_CMD_PAGEDOWN},
        {wxSTC_KEY_NEXT, shift, wxSTC_CMD_PAGEDOWNEXTEND},
        {wxSTC_KEY_BACK, norm, wxSTC_CMD_DELETEBACK},
        {wxSTC_KEY_BACK, shift, wxSTC_CMD_DELETEBACK},
        {wxSTC_KEY_BACK, ctrl, wxSTC_CMD_DELWORDLEFT},
        {wxSTC_KEY_DELETE, norm, wxSTC_CMD_CLEAR},
        {wxSTC_KEY_DELETE, ctrl, wxSTC_CMD_DELWORDRIGHT},
        {wxSTC_KEY_DELETE, shift, wxSTC_CMD_CUT},
        {wxSTC_KEY_INSERT, ctrl, wxSTC_CMD_COPY},
        {wxSTC_KEY_INSERT, shift, wxSTC_CMD_PASTE},
        {wxSTC_KEY_RETURN, norm, wxSTC_CMD_NEWLINE},
        {wxSTC_KEY_RETURN, shift, wxSTC_CMD_NEWLINE},
        {wxSTC_KEY_TAB, norm, wxSTC_CMD_TAB},
        {'A', ctrl, wxSTC_CMD_SELECTALL},
        {'C', ctrl, wxSTC_CMD_COPY},
        {'X', ctrl, wxSTC_CMD_CUT},
        {'V', ctrl, wxSTC_CMD_PASTE},
    };
    for (const auto& k : keys)
        CmdKeyAssign(k.key, k.modifiers, k.command);
}

void ScriptEditor::SetScriptText(const wxString& text)
{
    ClearErrorMark();
    wxString shown = text;
    if (shown.find('\r') != wxString::npos)
    {
        shown.Replace("\r\n", "\n");
        shown.Replace("\r", "\n");
    }
    // A script ends with a line break, which starts no line of its own.
    if (shown.EndsWith("\n"))
        shown.RemoveLast();
    SetValue(shown);
    // Undo must not bring back the text this one replaced.
    EmptyUndoBuffer();
    undoSteps.Restart();
    SetSavePoint();
    GotoPos(0);
}

std::optional<NumberLiteral> ScriptEditor::NumberLiteralAtPosition(long position) const
{
    return NumberLiteralAt(GetValue(), position);
}

bool ScriptEditor::MakeParameterAt(long position, const wxString& name)
{
    const wxString text = GetValue();
    const std::optional<NumberLiteral> literal = NumberLiteralAt(text, position);
    if (!literal)
        return false;
    const MakeParameterEdit edit = MakeParameterEditFor(text, *literal, name);
    // The caret stays with the code it was in, after the new name.
    long caret = edit.literalStart + long(edit.replacement.size());
    BeginUndoAction();
    if (edit.insertAt >= edit.literalEnd)
    {
        Replace(edit.insertAt, edit.insertAt, edit.inserted);
        Replace(edit.literalStart, edit.literalEnd, edit.replacement);
    }
    else
    {
        Replace(edit.literalStart, edit.literalEnd, edit.replacement);
        Replace(edit.insertAt, edit.insertAt, edit.inserted);
        caret += long(edit.inserted.size());
    }
    EndUndoAction();
    SetInsertionPoint(caret);
    return true;
}

long ScriptEditor::BytesOf(long position) const
{
    if (position <= 0)
        return 0;
    if (position >= characters)
        return GetLength();
    return const_cast<ScriptEditor*>(this)->PositionRelative(0, static_cast<int>(position));
}

long ScriptEditor::CharactersOf(long bytes) const
{
    if (bytes <= 0)
        return 0;
    return const_cast<ScriptEditor*>(this)->CountCharacters(0, static_cast<int>(std::min<long>(bytes, GetLength())));
}

void ScriptEditor::SetInsertionPoint(long position)
{
    GotoPos(static_cast<int>(position < 0 ? GetLength() : BytesOf(position)));
}

long ScriptEditor::GetInsertionPoint() const
{
    return CharactersOf(GetCurrentPos());
}

long ScriptEditor::GetLastPosition() const
{
    return characters;
}

void ScriptEditor::SetSelection(long from, long to)
{
    if (from == -1 && to == -1)
    {
        SelectAll();
        return;
    }
    wxStyledTextCtrl::SetSelection(BytesOf(from), to < 0 ? GetLength() : BytesOf(to));
}

void ScriptEditor::GetSelection(long* from, long* to) const
{
    if (from != nullptr)
        *from = CharactersOf(GetSelectionStart());
    if (to != nullptr)
        *to = CharactersOf(GetSelectionEnd());
}

void ScriptEditor::Replace(long from, long to, const wxString& text)
{
    wxStyledTextCtrl::Replace(BytesOf(from), BytesOf(to), text);
}

void ScriptEditor::Remove(long from, long to)
{
    Replace(from, to, wxString());
}

void ScriptEditor::ShowPosition(long position)
{
    // Scrolls only: the control's own would move the caret there.
    const int bytes = static_cast<int>(BytesOf(position));
    ScrollRange(bytes, bytes);
}

long ScriptEditor::XYToPosition(long column, long line) const
{
    if (line < 0 || line >= GetLineCount() || column < 0)
        return -1;
    const int start = PositionFromLine(static_cast<int>(line));
    const int end = GetLineEndPosition(static_cast<int>(line));
    auto* self = const_cast<ScriptEditor*>(this);
    if (column > self->CountCharacters(start, end))
        return -1;
    return CharactersOf(start) + column;
}

bool ScriptEditor::PositionToXY(long position, long* column, long* line) const
{
    if (position < 0 || position > characters)
        return false;
    const int bytes = static_cast<int>(BytesOf(position));
    const int l = LineFromPosition(bytes);
    if (column != nullptr)
        *column = const_cast<ScriptEditor*>(this)->CountCharacters(PositionFromLine(l), bytes);
    if (line != nullptr)
        *line = l;
    return true;
}

void ScriptEditor::ColourLines(int first, int last)
{
    LuaLineState state = first == 0 ? LuaLineState() : UnpackLuaLineState(GetLineState(first));
    const int lines = GetLineCount();
    std::vector<wchar_t> wide;
    std::vector<LuaToken> tokens;
    for (int line = first; line <= last && line < lines; ++line)
    {
        const int start = PositionFromLine(line);
        const int end = GetLineEndPosition(line);
        const int length = end - start;
        // Every character the lexer looks for is ASCII, and no byte of a
        // longer UTF-8 character is: lexing the bytes gives the tokens in
        // byte offsets, just what the control styles by.
        const char* bytes = GetRangePointer(start, length);
        wide.assign(bytes, bytes + length);
        for (wchar_t& c : wide)
            c = static_cast<wchar_t>(static_cast<unsigned char>(c));
        tokens.clear();
        const LuaLineState next = LexLuaLine(wide.data(), 0, length, state, tokens);
        StartStyling(start);
        int at = 0;
        for (const LuaToken& token : tokens)
        {
            if (token.start > at)
                SetStyling(static_cast<int>(token.start) - at, kPlain);
            SetStyling(static_cast<int>(token.end - token.start), StyleOf(token.kind));
            at = static_cast<int>(token.end);
        }
        if (length > at)
            SetStyling(length - at, kPlain);
        if (line + 1 < lines)
        {
            SetStyling(PositionFromLine(line + 1) - end, StyleAfterLine(next));
            SetLineState(line + 1, PackLuaLineState(next));
        }
        state = next;
    }
}

void ScriptEditor::OnStyleNeeded(wxStyledTextEvent& event)
{
    // Asked for the lines up to the one shown last; the lines before the
    // first unstyled one are as they were, and so is the state it begins in.
    ColourLines(LineFromPosition(GetEndStyled()), LineFromPosition(event.GetPosition()));
}

void ScriptEditor::MarkErrorLine(int line)
{
    ClearErrorMark();
    if (line < 1 || line > GetLineCount())
        return;
    MarkerAdd(line - 1, kErrorMarker);
}

void ScriptEditor::ClearErrorMark()
{
    MarkerDeleteAll(kErrorMarker);
    markHit = false;
}

int ScriptEditor::GetMarkedErrorLine() const
{
    const int line = const_cast<ScriptEditor*>(this)->MarkerNext(0, 1 << kErrorMarker);
    return line < 0 ? 0 : line + 1;
}

void ScriptEditor::MarkTraceLine(int line)
{
    ClearTraceMark();
    if (line < 1 || line > GetLineCount())
        return;
    MarkerAdd(line - 1, kTraceMarker);
    // Display lines, which wrapping makes more than the script's lines.
    const int display = VisibleFromDocLine(line - 1);
    const int first = GetFirstVisibleLine();
    const int shown = std::max(1, LinesOnScreen());
    if (display < first || display >= first + shown)
        ScrollToLine(std::max(0, display - shown / 2));
}

void ScriptEditor::ClearTraceMark()
{
    MarkerDeleteAll(kTraceMarker);
}

int ScriptEditor::GetMarkedTraceLine() const
{
    const int line = const_cast<ScriptEditor*>(this)->MarkerNext(0, 1 << kTraceMarker);
    return line < 0 ? 0 : line + 1;
}

void ScriptEditor::OnModified(wxStyledTextEvent& event)
{
    const int type = event.GetModificationType();
    const int at = event.GetPosition();
    const int length = event.GetLength();
    if (type & (wxSTC_PERFORMED_UNDO | wxSTC_PERFORMED_REDO))
        undoSteps.Restart();
    else if ((type & (wxSTC_MOD_BEFOREINSERT | wxSTC_MOD_BEFOREDELETE)) &&
             undoSteps.StartsStep(type & wxSTC_MOD_BEFOREINSERT ? event.GetText() : wxString()))
    {
        // An empty group between two edits keeps the control from joining
        // them; inside a group of its own (typing over a selection) it does
        // nothing.
        BeginUndoAction();
        EndUndoAction();
    }
    if (type & (wxSTC_MOD_BEFOREINSERT | wxSTC_MOD_BEFOREDELETE))
    {
        const int marked = MarkerNext(0, 1 << kErrorMarker);
        if (marked >= 0)
        {
            // Typing on the marked line, or taking away any of it or a line
            // break beside it: the mark has served.
            const int start = PositionFromLine(marked);
            const int end = GetLineEndPosition(marked);
            if (type & wxSTC_MOD_BEFOREINSERT)
                markHit = markHit || (at >= start && at <= end);
            else
                markHit = markHit || (at + length >= start && at <= end);
        }
        if (type & wxSTC_MOD_BEFOREDELETE)
            characters -= CountCharacters(at, at + length);
    }
    if (type & wxSTC_MOD_INSERTTEXT)
        characters += CountCharacters(at, at + length);
    if (type & (wxSTC_MOD_INSERTTEXT | wxSTC_MOD_DELETETEXT))
    {
        if (markHit)
        {
            markHit = false;
            MarkerDeleteAll(kErrorMarker);
        }
        ++edits;
        // The program follows the script through the text control's event.
        // Not the control's own change event: that comes before the edit is
        // counted here, and for the notices before an edit too.
        wxCommandEvent changed(wxEVT_TEXT, GetId());
        changed.SetEventObject(this);
        ProcessWindowEvent(changed);
    }
    event.Skip();
}

void ScriptEditor::ReportCaret()
{
    if (!onCaretMoved)
        return;
    const long caret = GetCurrentPos();
    if (caret == shownCaret && edits == shownEdits)
        return;
    shownCaret = caret;
    shownEdits = edits;
    const int line = LineFromPosition(static_cast<int>(caret));
    const long column = CountCharacters(PositionFromLine(line), static_cast<int>(caret));
    onCaretMoved(line + 1, column + 1);
}

void ScriptEditor::OnUpdateUI(wxStyledTextEvent& event)
{
    // Sent after every change of the text or the selection, so the caret is
    // followed however it moved: typing, keys, clicks, search, undo.
    ReportCaret();
    event.Skip();
}

bool ScriptEditor::FindNext(const wxString& query, bool wrapped)
{
    const int caret = GetCurrentPos();
    const int length = GetLength();
    SetSearchFlags(wxSTC_FIND_MATCHCASE);
    SetTargetRange(PositionAfter(caret), length);
    int found = caret < length ? SearchInTarget(query) : -1;
    if (found < 0 && !wrapped)
    {
        SetTargetRange(0, length);
        found = SearchInTarget(query);
    }
    if (found < 0)
    {
        SetEmptySelection(caret);
        return false;
    }
    GotoPos(found);
    SetFocus();
    return true;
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
    // Tab and Return are bound keys and come as no character. Any other
    // control character (Escape, Ctrl+letter chords the control lets
    // through) would break the script and be saved with it.
    const wxChar c = event.GetUnicodeKey();
    if (c != WXK_NONE && (c < WXK_SPACE || c == WXK_DELETE))
        return;
    // Ctrl+Alt chords are taken for AltGr and typed: a chord that makes a
    // character of its own (AltGr+Q giving "@") still types it, one that
    // gives back its key unchanged types nothing.
    if (chordKey != 0 && c != WXK_NONE && chordHasCtrl && static_cast<int>(wxToupper(c)) == chordKey)
        return;
    event.Skip();
}
