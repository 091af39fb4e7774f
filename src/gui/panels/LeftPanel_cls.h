#pragma once
// The left pane: image size with a link toggle, search, the script editor
// with Lua colouring (grey comments) and an error-line mark, and the
// message box the generator writes into.

#include "core/editor/LuaHighlight.h"
#include "core/editor/EditorText.h"
#include "core/engine/ImageLimits.h"
#include "gui/widgets/WidgetCommon_cls.h"

#include <wx/panel.h>
#include <wx/richtext/richtextctrl.h>
#include <wx/textctrl.h>

#include <utility>
#include <vector>

class FrameMain_cls;
class wxBitmapToggleButtonEX;
class wxSpinCtrlEX;

class LeftPanel_cls : public wxPanel, public WidgetCommon_cls
{
public:
    // Copies the main window's script text into the editor (none when null).
    LeftPanel_cls(wxWindow* parent, FrameMain_cls* mainFrame);
    ~LeftPanel_cls() override;

    int GetImageWidth() const;
    int GetImageHeight() const;
    bool IsSizeLinked() const;
    wxString GetScriptText() const;
    void SetScriptText(const wxString& text);
    void SetMessageText(const wxString& text);
    // Moves the caret to the next occurrence of the search text after it;
    // without one, wraps to the start unless wrapped. False when not found.
    bool FindNext(bool wrapped);
    // Gives the whole line (1-based) a light red background until it is
    // edited or another line is marked; a line that does not exist clears
    // the mark. The mark moves with its line when lines above change.
    void MarkErrorLine(int line);
    void ClearErrorMark();
    // The marked line, 0 when none.
    int GetMarkedErrorLine() const;
    // Undo and Redo of the editor's typing; nothing when there is none.
    void Undo();
    void Redo();

    FrameMain_cls* mainFrame;
    wxBitmapToggleButtonEX* linkButton = nullptr;
    wxSpinCtrlEX* widthSpin = nullptr;
    wxSpinCtrlEX* heightSpin = nullptr;
    wxTextCtrl* searchField = nullptr;
    wxRichTextCtrl* editor = nullptr;
    wxTextAttr normalStyle;
    wxTextAttr commentStyle;
    wxTextCtrl* messageBox = nullptr;
    wxTextAttr keywordStyle;
    wxTextAttr stringStyle;
    wxTextAttr numberStyle;
    wxTextAttr errorLineStyle;  // the mark's background, paragraphs only

private:
    // Colours what changed since the last colouring (all, the first time).
    void ColourScript();
    void ApplyColours(long from, long to);
    const wxTextAttr& StyleOf(LuaTokenKind kind) const;
    // Shows the caret's line and column in the main window's status bar.
    void UpdateCaretField();
    void OnSearchButton(wxCommandEvent& event);
    void OnSearchKey(wxKeyEvent& event);
    void OnEditorText(wxCommandEvent& event);
    void OnEditorInserted(wxRichTextEvent& event);
    void OnEditorDeleted(wxRichTextEvent& event);
    void OnEditorUpdateUI(wxUpdateUIEvent& event);
    // Whether the mark still covers exactly one line of text.
    bool MarkFits(const wxString& text) const;

    bool colouringQueued = false;
    LuaHighlighter highlighter;
    // The marked line [markStart, markEnd) in the current text; -1: none.
    long markStart = -1;
    long markEnd = -1;
    // What the caret field shows now.
    long shownCaret = -1;
    long shownEdits = -1;
    long edits = 0;

    wxDECLARE_EVENT_TABLE();
};
