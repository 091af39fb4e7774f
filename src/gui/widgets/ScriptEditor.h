#pragma once
// The script editor: Lua colouring (grey comments) of the lines being shown,
// a mark on the line of an error, search, and where the caret is. Undo and
// Redo are the control's own, in steps that end at a typed line break or a
// pause (TypingUndoSteps); the colours and the mark are no undo steps.
//
// The control counts in bytes of UTF-8; everything this class offers counts
// in characters, as the rest of the program does.

#include "core/editor/LuaHighlight.h"
#include "core/editor/MakeParameter.h"
#include "core/editor/TypingUndoSteps.h"

#include <wx/stc/stc.h>

#include <functional>
#include <optional>

class ScriptEditor : public wxStyledTextCtrl
{
public:
    // The control's style numbers of the token kinds; 0 is plain text.
    static int StyleOf(LuaTokenKind kind);
    // The marker that marks the line of an error.
    static constexpr int kErrorMarker = 0;
    // The marker of the line a selected trace step ran.
    static constexpr int kTraceMarker = 1;

    ScriptEditor(wxWindow* parent, const wxString& text);
    ~ScriptEditor() override;

    // Scrolls with bar, a sibling the caller lays out beside the editor,
    // instead of the toolkit's own. GTK's overlay scroll bar repaints every
    // visible line of the editor for each frame of its fade, about 0.2 s of
    // processor time for one line scrolled; a bar of its own repaints itself.
    void UseScrollBar(wxScrollBar* bar);

    // Replaces the text, with line breaks made "\n" and without a final one,
    // and forgets the undo history; the mark goes.
    void SetScriptText(const wxString& text);
    // Moves the caret to the next occurrence of query after it; without one,
    // wraps to the start unless wrapped. False when not found (the caret
    // stays).
    bool FindNext(const wxString& query, bool wrapped);
    // Gives the whole line (1-based) a light red background until it is
    // edited or another line is marked; a line that does not exist clears
    // the mark. The mark moves with its line when lines above change.
    void MarkErrorLine(int line);
    void ClearErrorMark();
    // The marked line, 0 when none.
    int GetMarkedErrorLine() const;
    // Marks the line (1-based) a trace step ran, in a colour of its own, and
    // scrolls it into view; a line that does not exist clears the mark. The
    // caret stays where it is. Edits leave it alone: the trace still says
    // which line ran.
    void MarkTraceLine(int line);
    void ClearTraceMark();
    int GetMarkedTraceLine() const;

    // The number literal at a character position (inside it or just after
    // it), as "Make Parameter…" takes it.
    std::optional<NumberLiteral> NumberLiteralAtPosition(long position) const;
    // Makes the literal at position a parameter called name: a declaration
    // line with it as default, and P.name where it stood; one undo step.
    // False, with nothing changed, when there is no literal there.
    bool MakeParameterAt(long position, const wxString& name);

    // Byte offset in the control of a character position, and back.
    long BytesOf(long position) const;
    long CharactersOf(long bytes) const;

    // Character positions, as a text control has them.
    void SetInsertionPoint(long position) override;
    long GetInsertionPoint() const override;
    long GetLastPosition() const override;
    void SetSelection(long from, long to) override;
    void GetSelection(long* from, long* to) const override;
    void Replace(long from, long to, const wxString& text) override;
    void Remove(long from, long to) override;
    void ShowPosition(long position) override;
    long XYToPosition(long column, long line) const override;
    bool PositionToXY(long position, long* column, long* line) const override;

    // Told the caret's line and column (both from 1; lines are the script's
    // lines, not wrapped display lines) whenever either may have changed.
    std::function<void(long line, long column)> onCaretMoved;

    wxTextAttr normalStyle;
    wxTextAttr commentStyle;
    wxTextAttr keywordStyle;
    wxTextAttr stringStyle;
    wxTextAttr numberStyle;
    wxTextAttr errorLineStyle;  // the mark's background
    wxTextAttr traceLineStyle;  // the trace mark's background

    // Where undo steps end; tests give it a clock of their own.
    TypingUndoSteps undoSteps;

private:
    void SetUpStyles();
    void SetUpKeys();
    // Colours the lines first to last from the state the first begins in,
    // and keeps the state the line after them begins in.
    void ColourLines(int first, int last);
    void ReportCaret();

    void OnStyleNeeded(wxStyledTextEvent& event);
    void OnModified(wxStyledTextEvent& event);
    void OnUpdateUI(wxStyledTextEvent& event);
    void OnKeyDown(wxKeyEvent& event);
    void OnChar(wxKeyEvent& event);

    // Characters in the text, kept as it changes: counting them anew would
    // read the whole text at every key.
    long characters = 0;
    // The edit under way touches the marked line.
    bool markHit = false;
    // What was last reported of the caret.
    long shownCaret = -1;
    long shownEdits = -1;
    long edits = 0;
    // The character key going down with Ctrl or Alt held, 0 for any other.
    int chordKey = 0;
    bool chordHasCtrl = false;
};
