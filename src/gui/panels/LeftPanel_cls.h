#pragma once
// The left pane: image size with a link toggle, search, the script editor
// and the message box the generator writes into.

#include "core/engine/ImageLimits.h"
#include "gui/widgets/ScriptEditor.h"
#include "gui/widgets/WidgetCommon_cls.h"

#include <wx/panel.h>
#include <wx/textctrl.h>

class wxBitmapToggleButtonEX;
class wxSpinCtrlEX;
class wxScrollBar;

class LeftPanel_cls : public wxPanel, public WidgetCommon_cls
{
public:
    // The editor starts with scriptText.
    LeftPanel_cls(wxWindow* parent, const wxString& scriptText);
    ~LeftPanel_cls() override;

    int GetImageWidth() const;
    int GetImageHeight() const;
    bool IsSizeLinked() const;
    // Takes over a size still being typed (the linked field follows), so
    // what is rendered is what the fields show.
    void CommitTypedSizes();
    wxString GetScriptText() const;
    void SetScriptText(const wxString& text);
    void SetMessageText(const wxString& text);
    // Moves the caret to the next occurrence of the search text after it;
    // without one, wraps to the start unless wrapped. False when not found,
    // and with no search text, which sends the focus to the search field.
    bool FindNext(bool wrapped);
    // See ScriptEditor.
    void MarkErrorLine(int line);
    void ClearErrorMark();
    int GetMarkedErrorLine() const;
    // The least size at which the image size's label shows whole; in a
    // narrower pane (down to the sizer's minimum) it gives way.
    wxSize GetWholeMinSize() const;
    // Puts pane to the right of the message box, in its row; the caller shows
    // and hides it, then calls FitMessageRow.
    void PlaceBesideMessages(wxWindow* pane);
    // While a pane beside the message box shows, the row takes more of the
    // height (the editor keeps the larger part) and the message box gives up
    // some of its width.
    void FitMessageRow();
    // Undo and Redo of the editor's typing; nothing when there is none.
    void Undo();
    void Redo();

    wxBitmapToggleButtonEX* linkButton = nullptr;
    wxSpinCtrlEX* widthSpin = nullptr;
    wxSpinCtrlEX* heightSpin = nullptr;
    wxTextCtrl* searchField = nullptr;
    ScriptEditor* editor = nullptr;
    wxScrollBar* editorScroll = nullptr;
    wxTextCtrl* messageBox = nullptr;

private:
    void OnSearchButton(wxCommandEvent& event);

    wxSizer* sizeRow = nullptr;
    wxSizer* messageRow = nullptr;
    wxWindow* besideMessages = nullptr;
    wxWindow* sizeLabel = nullptr;
    void OnSearchKey(wxKeyEvent& event);

    wxDECLARE_EVENT_TABLE();
};
