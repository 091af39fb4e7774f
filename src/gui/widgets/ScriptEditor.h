#pragma once
// The script editor: Lua colouring (grey comments) kept up to date as the
// text changes, a mark on the line of an error, search, and where the caret
// is. Undo and Redo are the control's own; the colours and the mark are no
// undo steps.

#include "core/editor/LuaHighlight.h"

#include <wx/richtext/richtextctrl.h>

#include <functional>

class ScriptEditor : public wxRichTextCtrl
{
public:
    ScriptEditor(wxWindow* parent, const wxString& text);
    ~ScriptEditor() override;

    // Replaces the text and colours all of it; the mark goes.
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

    // Told the caret's line and column (both from 1; lines are the script's
    // lines, not wrapped display lines) whenever either may have changed.
    std::function<void(long line, long column)> onCaretMoved;

    wxTextAttr normalStyle;
    wxTextAttr commentStyle;
    wxTextAttr keywordStyle;
    wxTextAttr stringStyle;
    wxTextAttr numberStyle;
    wxTextAttr errorLineStyle;  // the mark's background, paragraphs only

private:
    // Colours what changed since the last colouring (all, the first time).
    void ColourScript();
    void ApplyColours(long from, long to);
    const wxTextAttr& StyleOf(LuaTokenKind kind) const;
    void ReportCaret();
    // Whether the mark still covers exactly one line of text.
    bool MarkFits(const wxString& text) const;

    void OnText(wxCommandEvent& event);
    void OnInserted(wxRichTextEvent& event);
    void OnDeleted(wxRichTextEvent& event);
    void OnUpdateUI(wxUpdateUIEvent& event);
    void OnKeyDown(wxKeyEvent& event);
    void OnChar(wxKeyEvent& event);

    bool colouringQueued = false;
    LuaHighlighter highlighter;
    // The marked line [markStart, markEnd) in the current text; -1: none.
    long markStart = -1;
    long markEnd = -1;
    // What was last reported of the caret.
    long shownCaret = -1;
    long shownEdits = -1;
    long edits = 0;
    // The character key going down with Ctrl or Alt held, 0 for any other.
    int chordKey = 0;
    bool chordHasCtrl = false;
};
