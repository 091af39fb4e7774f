#pragma once
// The preview pane: the bitmap view above a row with the zoom selector and
// the "Save Image" button (whose click goes up to the main window).

#include <wx/combobox.h>
#include <wx/panel.h>

class ShowBitmap_cls;

class PreviewPanel_cls : public wxPanel
{
public:
    explicit PreviewPanel_cls(wxWindow* parent);

    ShowBitmap_cls* bitmapView = nullptr;
    wxComboBox* zoomCombo = nullptr;

private:
    void OnZoom(wxCommandEvent& event);

    wxDECLARE_EVENT_TABLE();
};
