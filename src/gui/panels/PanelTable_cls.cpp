#include "gui/panels/PanelTable_cls.h"

#include "gui/frame/FrameMain_cls.h"
#include "gui/Ids.h"
#include "gui/widgets/FileDialogEX.h"

#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include <algorithm>

// clang-format off
wxBEGIN_EVENT_TABLE(PanelTable_cls, wxPanel)
    EVT_BUTTON(ID_TABLE_BROWSE, PanelTable_cls::OnBrowse)
wxEND_EVENT_TABLE()
// clang-format on

PanelTable_cls::PanelTable_cls(wxWindow* parent, FrameMain_cls* frame)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxNO_BORDER, "panel"),
      mainFrame(frame)
{
    tableName.SetTemplate("Samples/table.txt");

    auto* mainSizer = new wxBoxSizer(wxHORIZONTAL);
    auto* labelColumn = new wxBoxSizer(wxVERTICAL);
    auto* label = new wxStaticText(this, wxID_ANY, _("Table"), wxDefaultPosition, wxDefaultSize, 0, "staticText");
    labelColumn->AddStretchSpacer(1);
    labelColumn->Add(label, 0, wxEXPAND);
    labelColumn->AddStretchSpacer(1);

    tableText = new wxTextCtrl(this, wxID_ANY, tableName.GetPattern(), wxDefaultPosition, wxDefaultSize, 0,
                               wxDefaultValidator, "text");
    browseButton = new wxButton(this, ID_TABLE_BROWSE, "..", wxDefaultPosition, wxSize(24, -1), 0,
                                wxDefaultValidator, "button");
    FitButtonToLabel(browseButton, 24);

    mainSizer->Add(labelColumn, 0, wxEXPAND);
    mainSizer->Add(tableText, 1, wxEXPAND);
    mainSizer->Add(browseButton, 0, wxEXPAND);
    SetSizer(mainSizer);
}

PanelTable_cls::~PanelTable_cls() = default;

wxString PanelTable_cls::GetTableFileName(int32_t index)
{
    tableName.SetTemplate(tableText->GetValue());
    return tableName.NameFor(index);
}

void PanelTable_cls::OnBrowse(wxCommandEvent&)
{
    if (theFileDialog == nullptr)
        return;

    theFileDialog->SetMessage(_("Select Table File"));
    theFileDialog->SetWildcard("Text file (*.txt)|*.txt|All file|*");
    // The style first: GTK places the initial file name differently in
    // open and save dialogs.
    theFileDialog->dialog->SetWindowStyle(wxFD_OPEN);
    if (mainFrame != nullptr)
        theFileDialog->SetInitialPath(mainFrame->remembered.table.value);
    if (theFileDialog->ShowModal() != wxID_OK)
        return;

    const wxString chosen = theFileDialog->GetPath();
    // Relative to the working directory, so a project folder can move; a
    // file on another drive keeps its absolute path.
    wxFileName relative(chosen);
    relative.MakeRelativeTo();
    tableName.SetTemplate(relative.GetFullPath());
    tableText->ChangeValue(tableName.GetPattern());
    if (mainFrame != nullptr)
        mainFrame->remembered.table.value = chosen;
}
