#include "gui/preview/PreviewPanel_cls.h"

#include "gui/Ids.h"
#include "core/view/PreviewGeometry.h"
#include "gui/preview/ShowBitmap_cls.h"

#include <wx/button.h>
#include <wx/intl.h>
#include <wx/sizer.h>

wxBEGIN_EVENT_TABLE(PreviewPanel_cls, wxPanel)
    EVT_COMBOBOX(ID_ZOOM_COMBO, PreviewPanel_cls::OnZoom)
wxEND_EVENT_TABLE()

PreviewPanel_cls::PreviewPanel_cls(wxWindow* parent)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxNO_BORDER, "panel")
{
    wxBoxSizer* mainSizer = new wxBoxSizer(wxVERTICAL);
    wxBoxSizer* row = new wxBoxSizer(wxHORIZONTAL);

    bitmapView = new ShowBitmap_cls(this);
    // Room for some picture between the two scroll bars' hot zones.
    bitmapView->SetMinSize(wxSize(4 * kPreviewHotZone, 4 * kPreviewHotZone));

    wxString choices[kPreviewZoomCount];
    for (int i = 0; i < kPreviewZoomCount; ++i)
        choices[i] = kPreviewZoomTexts[i];
    zoomCombo = new wxComboBox(this, ID_ZOOM_COMBO, "100%", wxDefaultPosition, wxDefaultSize, kPreviewZoomCount,
                               choices, wxCB_READONLY, wxDefaultValidator, "comboBox");

    wxButton* saveButton = new wxButton(this, ID_SAVE_IMAGE, _("Save Image"), wxDefaultPosition, wxDefaultSize, 0,
                                        wxDefaultValidator, "button");

    row->Add(zoomCombo, 0, wxEXPAND, 0);
    row->AddStretchSpacer(1);
    row->Add(saveButton, 0, wxEXPAND, 0);

    bitmapView->Bind(wxEVT_MOUSEWHEEL, &PreviewPanel_cls::OnWheel, this);

    mainSizer->Add(bitmapView, 1, wxEXPAND);
    mainSizer->Add(row, 0, wxEXPAND);
    SetSizer(mainSizer, true);
}

// The scroll fractions stay, so the same relative part stays in view: the
// image point at the same fraction of the image and of the view stays put
// (the top-left corner at the start, the middle when scrolled halfway).
void PreviewPanel_cls::OnZoom(wxCommandEvent&)
{
    bitmapView->zoom = ZoomFromText(zoomCombo->GetValue());
    bitmapView->Refresh();
}

void PreviewPanel_cls::StepZoom(int steps, const wxPoint* about)
{
    int current = zoomCombo->GetSelection();
    if (current == wxNOT_FOUND)
        current = zoomCombo->FindString(zoomCombo->GetValue());
    if (current == wxNOT_FOUND)
        current = 3;  // 100%
    const int next = SteppedZoomIndex(current, steps);
    if (next == current && zoomCombo->GetSelection() == current)
        return;
    zoomCombo->SetSelection(next);
    const float zoom = ZoomFromText(zoomCombo->GetString(next));
    if (about != nullptr)
    {
        bitmapView->ZoomAbout(zoom, about->x, about->y);
        return;
    }
    bitmapView->zoom = zoom;
    bitmapView->Refresh();
}

void PreviewPanel_cls::OnWheel(wxMouseEvent& event)
{
    const int delta = event.GetWheelDelta() > 0 ? event.GetWheelDelta() : 120;
    if (event.GetWheelAxis() != wxMOUSE_WHEEL_VERTICAL)
        return;
    wheelRotation += event.GetWheelRotation();
    const int steps = wheelRotation / delta;
    wheelRotation -= steps * delta;
    if (steps != 0)
    {
        const wxPoint at = event.GetPosition();
        StepZoom(steps, &at);
    }
}
