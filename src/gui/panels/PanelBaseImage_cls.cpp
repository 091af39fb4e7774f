/*
 * Shows two base image rows, each made of a path field and a browse button run by a
 * NumberedPathRow. The constructor sets up both rows in one loop, and the other methods hand their
 * work to the row of the given slot. Slots are 0 and 1, and callers must pass no other value.
 */
#include "gui/panels/PanelBaseImage_cls.h"

#include "core/files/DataFolders.h"
#include "gui/Ids.h"
#include "gui/widgets/FileDialogEX.h"
#include "gui/widgets/NumberedPathRow.h"

#include <wx/filedlg.h>
#include <wx/intl.h>
#include <wx/sizer.h>

PanelBaseImage_cls::PanelBaseImage_cls(wxWindow* parent, ConfItemSTR_cls* lastBaseImage)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxNO_BORDER, "panel")
{
    const char* const defaults[2] = {"Samples/DefaultImageA_2K.png", "Samples/DefaultImageB_2K.png"};
    auto* mainSizer = new wxBoxSizer(wxVERTICAL);
    for (int slot = 0; slot < 2; ++slot)
    {
        NumberedPathRowOptions options;
        options.label = _("BaseImage") + "_" + wxString::Format("%d", slot);
        // Slot 1 gets the id right after slot 0's, so the two browse ids must stay consecutive.
        options.buttonId = ID_BASE_IMAGE_BROWSE_0 + slot;
        options.dialogMessage = _("Select Base Image File");
        options.wildcard = kImageWildcard;
        options.dialogStyle = wxFD_OPEN;
        options.initialPath = DataPath(defaults[slot]);
        // Both slots share one remembered path, but in a run each starts
        // from its own last file.
        options.purpose = slot == 0 ? FilePurpose::BaseImageA : FilePurpose::BaseImageB;
        rows[slot] = std::make_unique<NumberedPathRow>(this, options, lastBaseImage);
        // The field and button belong to the row's setup; these are just shortcuts to them by
        // slot.
        pathText[slot] = rows[slot]->Field();
        browseButtons[slot] = rows[slot]->Button();

        auto* row = new wxBoxSizer(wxHORIZONTAL);
        rows[slot]->AddTo(row);
        mainSizer->Add(row, 0, wxEXPAND);
    }
    SetSizer(mainSizer);
}

PanelBaseImage_cls::~PanelBaseImage_cls() = default;

wxString PanelBaseImage_cls::GetBaseImageFileName(int slot, int32_t index)
{
    // The row works out the name for this index from its own path, so the two slots can give
    // different files for the same index.
    return rows[slot]->NameFor(index);
}

void PanelBaseImage_cls::SetPath(int slot, const wxString& path)
{
    rows[slot]->SetChosenPath(path);
}

void PanelBaseImage_cls::AcceptDrops(int slot, const FileDropHandler& handler)
{
    rows[slot]->AcceptDrops(handler);
}
