/*
 * Holds one NumberedPathRow set up for the table file and passes name lookups, chosen paths and
 * drops straight to it. The constructor has to run first, since it makes the row the other methods
 * use.
 */
#include "gui/panels/PanelTable_cls.h"

#include "core/files/DataFolders.h"

#include "gui/Ids.h"
#include "gui/widgets/NumberedPathRow.h"

#include <wx/filedlg.h>
#include <wx/intl.h>
#include <wx/sizer.h>

PanelTable_cls::PanelTable_cls(wxWindow* parent, ConfItemSTR_cls* lastTable)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxNO_BORDER, "panel")
{
    NumberedPathRowOptions options;
    options.label = _("Table");
    options.buttonId = ID_TABLE_BROWSE;
    options.dialogMessage = _("Select Table File");
    options.wildcard = "Text file (*.txt)|*.txt|All file|*";
    options.dialogStyle = wxFD_OPEN;
    options.initialPath = DataPath("Samples/table.txt");
    options.purpose = FilePurpose::Table;
    // The row makes the text field and the button; the two members filled from it are only
    // shortcuts.
    row = std::make_unique<NumberedPathRow>(this, options, lastTable);
    tableText = row->Field();
    browseButton = row->Button();

    auto* mainSizer = new wxBoxSizer(wxHORIZONTAL);
    row->AddTo(mainSizer);
    SetSizer(mainSizer);
}

// Defined here because unique_ptr needs the complete NumberedPathRow to delete it.
PanelTable_cls::~PanelTable_cls() = default;

wxString PanelTable_cls::GetTableFileName(int32_t index)
{
    return row->NameFor(index);
}

void PanelTable_cls::SetPath(const wxString& path)
{
    row->SetChosenPath(path);
}

void PanelTable_cls::AcceptDrops(const FileDropHandler& handler)
{
    row->AcceptDrops(handler);
}
