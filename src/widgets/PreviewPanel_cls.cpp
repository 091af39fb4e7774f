/*
 * Lays out the image view above a row with the zoom list and the save button. Choosing a zoom
 * turns the list's text into a factor, stores it in the view and repaints it.
 */
#include "widgets/PreviewPanel_cls.h"

#include "frame/Ids.h"
#include "widgets/PreviewGeometry.h"
#include "widgets/ShowBitmap_cls.h"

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

    const wxString choices[] = {"12.5%", "25%", "50%", "100%", "200%", "400%"};
    // Read-only, so ZoomFromText only ever gets one of the six texts above from this list.
    zoomCombo = new wxComboBox(this, ID_ZOOM_COMBO, "100%", wxDefaultPosition, wxDefaultSize, WXSIZEOF(choices),
                               choices, wxCB_READONLY, wxDefaultValidator, "comboBox");

    wxButton* saveButton = new wxButton(this, ID_SAVE_IMAGE, _("Save Image"), wxDefaultPosition, wxDefaultSize, 0,
                                        wxDefaultValidator, "button");

    row->Add(zoomCombo, 0, wxEXPAND, 0);
    // Takes up the spare width, which pushes the save button to the right edge.
    row->AddStretchSpacer(1);
    row->Add(saveButton, 0, wxEXPAND, 0);

    // The view has the only non-zero proportion, so it gets all the height the row leaves.
    mainSizer->Add(bitmapView, 1, wxEXPAND);
    mainSizer->Add(row, 0, wxEXPAND);
    SetSizer(mainSizer, true);
}

// The scroll fractions stay, so the same relative part stays in view.
void PreviewPanel_cls::OnZoom(wxCommandEvent&)
{
    bitmapView->zoom = ZoomFromText(zoomCombo->GetValue());
    bitmapView->Refresh();
}
