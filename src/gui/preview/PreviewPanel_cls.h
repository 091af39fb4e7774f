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

    // Moves the zoom selector `steps` entries (positive zooms in) and
    // applies it: about the view position *about when given (the wheel's
    // pointer), else as if chosen in the selector.
    void StepZoom(int steps, const wxPoint* about = nullptr);

private:
    void OnZoom(wxCommandEvent& event);
    void OnWheel(wxMouseEvent& event);

    int wheelRotation = 0;  // what is left of a notch, for fine wheels

    wxDECLARE_EVENT_TABLE();
};
