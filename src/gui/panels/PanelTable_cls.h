#pragma once
// The table file path. Like the other paths it may carry a sequence number,
// so every index can read its own table; the field is read again at every
// generation.

#include "core/files/NumberedFileName.h"
#include "gui/widgets/WidgetCommon_cls.h"

#include <wx/button.h>
#include <wx/panel.h>
#include <wx/textctrl.h>

#include <cstdint>

class FrameMain_cls;

class PanelTable_cls : public wxPanel, public WidgetCommon_cls
{
public:
    // Without a main window the file dialog neither reads nor stores the
    // remembered table path.
    PanelTable_cls(wxWindow* parent, FrameMain_cls* mainFrame);
    ~PanelTable_cls() override;

    // Takes the field as the template and returns its name for index.
    wxString GetTableFileName(int32_t index);

    FrameMain_cls* mainFrame;
    wxTextCtrl* tableText = nullptr;
    wxButton* browseButton = nullptr;
    NumberedFileName tableName;

private:
    void OnBrowse(wxCommandEvent& event);

    wxDECLARE_EVENT_TABLE();
};
