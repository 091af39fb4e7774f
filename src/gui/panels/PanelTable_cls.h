#pragma once
// The table file path. Like the other paths it may carry a sequence number,
// so every index can read its own table; the field is read again at every
// generation.

#include "gui/widgets/FileDropTarget.h"
#include "gui/widgets/WidgetCommon_cls.h"

#include <wx/button.h>
#include <wx/panel.h>
#include <wx/textctrl.h>

#include <cstdint>
#include <memory>

class ConfItemSTR_cls;
class NumberedPathRow;

class PanelTable_cls : public wxPanel, public WidgetCommon_cls
{
public:
    // The dialog starts from and stores lastTable; null: neither.
    PanelTable_cls(wxWindow* parent, ConfItemSTR_cls* lastTable);
    ~PanelTable_cls() override;

    // Takes the field as the template and returns its name for index.
    wxString GetTableFileName(int32_t index);
    // As the browse button sets a chosen file.
    void SetPath(const wxString& path);
    // Files dropped on the row go to handler.
    void AcceptDrops(const FileDropHandler& handler);

    wxTextCtrl* tableText = nullptr;
    wxButton* browseButton = nullptr;

private:
    std::unique_ptr<NumberedPathRow> row;
};
