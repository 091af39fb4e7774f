#include "gui/panels/PanelBaseImage_cls.h"

#include "gui/frame/FrameMain_cls.h"
#include "gui/Ids.h"
#include "gui/widgets/FileDialogEX.h"

#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include <algorithm>

// clang-format off
wxBEGIN_EVENT_TABLE(PanelBaseImage_cls, wxPanel)
    EVT_COMMAND_RANGE(ID_BASE_IMAGE_BROWSE_0, ID_BASE_IMAGE_BROWSE_1, wxEVT_BUTTON, PanelBaseImage_cls::OnBrowse)
wxEND_EVENT_TABLE()
// clang-format on

PanelBaseImage_cls::PanelBaseImage_cls(wxWindow* parent, FrameMain_cls* frame)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxNO_BORDER, "panel"),
      mainFrame(frame)
{
    imageNames[0].SetTemplate("Samples/DefaultImageA_2K.png");
    imageNames[1].SetTemplate("Samples/DefaultImageB_2K.png");

    auto* mainSizer = new wxBoxSizer(wxVERTICAL);
    for (int slot = 0; slot < 2; ++slot)
    {
        auto* row = new wxBoxSizer(wxHORIZONTAL);
        auto* labelColumn = new wxBoxSizer(wxVERTICAL);
        auto* label = new wxStaticText(this, wxID_ANY, _("BaseImage") + "_" + wxString::Format("%d", slot),
                                       wxDefaultPosition, wxDefaultSize, 0, "staticText");
        labelColumn->AddStretchSpacer(1);
        labelColumn->Add(label, 0, wxEXPAND);
        labelColumn->AddStretchSpacer(1);

        pathText[slot] = new wxTextCtrl(this, wxID_ANY, imageNames[slot].GetPattern(), wxDefaultPosition,
                                        wxDefaultSize, 0, wxDefaultValidator, "text");
        browseButtons[slot] = new wxButton(this, ID_BASE_IMAGE_BROWSE_0 + slot, "..", wxDefaultPosition,
                                           wxSize(24, -1), 0, wxDefaultValidator, "button");
        FitButtonToLabel(browseButtons[slot], 24);

        row->Add(labelColumn, 0, wxEXPAND);
        row->Add(pathText[slot], 1, wxEXPAND);
        row->Add(browseButtons[slot], 0, wxEXPAND);
        mainSizer->Add(row, 0, wxEXPAND);
    }
    SetSizer(mainSizer);
}

PanelBaseImage_cls::~PanelBaseImage_cls() = default;

wxString PanelBaseImage_cls::GetBaseImageFileName(int slot, int32_t index)
{
    imageNames[slot].SetTemplate(pathText[slot]->GetValue());
    return imageNames[slot].NameFor(index);
}

void PanelBaseImage_cls::OnBrowse(wxCommandEvent& event)
{
    if (theFileDialog == nullptr)
        return;
    const int slot = event.GetId() - ID_BASE_IMAGE_BROWSE_0;

    theFileDialog->SetMessage(_("Select Base Image File"));
    theFileDialog->SetWildcard("Image file (*.png,*.jpg,*.bmp)|*.png;*.jpg;*.bmp");
    // The style first: GTK places the initial file name differently in
    // open and save dialogs.
    theFileDialog->dialog->SetWindowStyle(wxFD_OPEN);
    if (mainFrame != nullptr)
        theFileDialog->SetInitialPath(mainFrame->remembered.baseImage.value);
    if (theFileDialog->ShowModal() != wxID_OK)
        return;

    const wxString chosen = theFileDialog->GetPath();
    // Relative to the working directory, so a project folder can move; a
    // file on another drive keeps its absolute path.
    wxFileName relative(chosen);
    relative.MakeRelativeTo();
    imageNames[slot].SetTemplate(relative.GetFullPath());
    pathText[slot]->ChangeValue(imageNames[slot].GetPattern());
    if (mainFrame != nullptr)
        mainFrame->remembered.baseImage.value = chosen;
}
