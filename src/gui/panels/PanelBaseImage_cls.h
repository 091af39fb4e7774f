#pragma once
// The two base image paths (slot 0 is image A, slot 1 image B). A path may
// carry a sequence number, so every index can read its own file; the field
// is read again at every generation.

#include "core/files/NumberedFileName.h"
#include "gui/widgets/WidgetCommon_cls.h"

#include <wx/button.h>
#include <wx/panel.h>
#include <wx/textctrl.h>

#include <cstdint>

class FrameMain_cls;

class PanelBaseImage_cls : public wxPanel, public WidgetCommon_cls
{
public:
    // Without a main window the file dialog neither reads nor stores the
    // remembered base image path.
    PanelBaseImage_cls(wxWindow* parent, FrameMain_cls* mainFrame);
    ~PanelBaseImage_cls() override;

    // Takes the slot's field as the template and returns its name for index.
    wxString GetBaseImageFileName(int slot, int32_t index);

    FrameMain_cls* mainFrame;
    wxTextCtrl* pathText[2] = {nullptr, nullptr};
    wxButton* browseButtons[2] = {nullptr, nullptr};
    NumberedFileName imageNames[2];

private:
    void OnBrowse(wxCommandEvent& event);

    wxDECLARE_EVENT_TABLE();
};
