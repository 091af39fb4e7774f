#pragma once
// The left pane: image size with a link toggle, search, the script editor
// with grey comments, and the message box the generator writes into.

#include "widgets/WidgetCommon_cls.h"

#include <wx/panel.h>
#include <wx/richtext/richtextctrl.h>
#include <wx/textctrl.h>

#include <utility>
#include <vector>

class FrameMain_cls;
class wxBitmapToggleButtonEX;
class wxSpinCtrlEX;

constexpr int kMinImageSide = 16;
constexpr int kMaxImageSide = 16384;

// Comment ranges [start, end) of a script: from each "--" to the end of its
// line (the line break excluded), purely lexical.
std::vector<std::pair<long, long>> CommentRanges(const wxString& text);

// Ten tab stops in tenths of a millimetre, one every four space widths.
std::vector<int> EditorTabStops(int ppi, int spaceWidth);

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
    void MarkErrorLine(int line);
    void ClearErrorMark();
    int GetMarkedErrorLine() const { return markedErrorLine; }

    FrameMain_cls* mainFrame;
    wxBitmapToggleButtonEX* linkButton = nullptr;
    wxSpinCtrlEX* widthSpin = nullptr;
    wxSpinCtrlEX* heightSpin = nullptr;
    wxTextCtrl* searchField = nullptr;
    wxRichTextCtrl* editor = nullptr;
    wxTextAttr normalStyle;
    wxTextAttr commentStyle;
    wxTextCtrl* messageBox = nullptr;

private:
    void ColourComments();
    void OnSearchButton(wxCommandEvent& event);
    void OnSearchKey(wxKeyEvent& event);
    void OnEditorText(wxCommandEvent& event);

    bool colouringQueued = false;
    int markedErrorLine = 0;

    wxDECLARE_EVENT_TABLE();
};
