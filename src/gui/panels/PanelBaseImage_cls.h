#pragma once
// The two base image paths (slot 0 is image A, slot 1 image B). A path may
// carry a sequence number, so every index can read its own file; the field
// is read again at every generation.

#include "gui/widgets/FileDropTarget.h"
#include "gui/widgets/WidgetCommon_cls.h"

#include <wx/button.h>
#include <wx/panel.h>
#include <wx/textctrl.h>

#include <cstdint>
#include <memory>

class ConfItemSTR_cls;
class NumberedPathRow;

class PanelBaseImage_cls : public wxPanel, public WidgetCommon_cls
{
public:
    // Both slots' dialogs start from and store lastBaseImage; null: neither.
    PanelBaseImage_cls(wxWindow* parent, ConfItemSTR_cls* lastBaseImage);
    ~PanelBaseImage_cls() override;

    // Takes the slot's field as the template and returns its name for index.
    wxString GetBaseImageFileName(int slot, int32_t index);
    // As the slot's browse button sets a chosen file.
    void SetPath(int slot, const wxString& path);
    // Files dropped on the slot's row go to handler.
    void AcceptDrops(int slot, const FileDropHandler& handler);

    wxTextCtrl* pathText[2] = {nullptr, nullptr};
    wxButton* browseButtons[2] = {nullptr, nullptr};

private:
    std::unique_ptr<NumberedPathRow> rows[2];
};
