#pragma once
// A path row: label, path field and a ".." button that opens the shared file
// dialog. The path may carry a sequence number, so every index gets its own
// file; the field is read again whenever a name is asked for, so a typed path
// counts without the dialog.
//
// The row has no window of its own: its three windows are children of the
// parent and go into the parent's sizer, and it takes the button's clicks at
// the parent, so a click queued there under the button's id opens the dialog
// too.

#include "core/files/NumberedFileName.h"
#include "gui/widgets/FileDialogEX.h"
#include "gui/widgets/FileDropTarget.h"

#include <wx/event.h>
#include <wx/filedlg.h>
#include <wx/string.h>

#include <cstdint>

class ConfItemSTR_cls;
class wxBoxSizer;
class wxButton;
class wxStaticText;
class wxTextCtrl;
class wxWindow;

struct NumberedPathRowOptions
{
    wxString label;  // translated
    wxWindowID buttonId = wxID_ANY;
    wxString dialogMessage;  // translated
    wxString wildcard;
    long dialogStyle = wxFD_OPEN;  // or wxFD_SAVE | wxFD_OVERWRITE_PROMPT
    wxString initialPath;
    // Whose last file and filter the dialog starts from.
    FilePurpose purpose = FilePurpose::Other;
};

class NumberedPathRow : public wxEvtHandler
{
public:
    // remembered is the setting the dialog starts from and stores the chosen
    // absolute path in; null: neither.
    NumberedPathRow(wxWindow* parent, const NumberedPathRowOptions& options, ConfItemSTR_cls* remembered);
    ~NumberedPathRow() override;
    NumberedPathRow(const NumberedPathRow&) = delete;
    NumberedPathRow& operator=(const NumberedPathRow&) = delete;

    // Label column, field (stretching) and button, appended to a horizontal
    // sizer.
    void AddTo(wxBoxSizer* row);
    // Takes the field's text as the template and returns its name for index.
    wxString NameFor(int32_t index);
    // Shows the shared file dialog; a confirmed file becomes the field's
    // pattern, relative to the working directory. The dialog starts from the
    // purpose's last file, else the remembered path, else the field's file.
    void Browse();
    // What a confirmed choice of chosen (absolute) does: the field shows it
    // relative to the working directory and the remembered path follows.
    // A dropped file goes this way too.
    void SetChosenPath(const wxString& chosen);
    // Files dropped on the label, the field or the button go to handler.
    void AcceptDrops(const FileDropHandler& handler);

    wxStaticText* Label() const { return label; }
    wxTextCtrl* Field() const { return field; }
    wxButton* Button() const { return button; }

private:
    void OnBrowse(wxCommandEvent& event);
    // The field's file, or its folder when there is no such file; "None"
    // when neither exists.
    wxString FieldStart() const;

    NumberedPathRowOptions options;
    ConfItemSTR_cls* remembered;
    NumberedFileName name;
    wxStaticText* label = nullptr;
    wxTextCtrl* field = nullptr;
    wxButton* button = nullptr;
};
