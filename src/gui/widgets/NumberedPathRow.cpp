#include "gui/widgets/NumberedPathRow.h"

#include "core/files/NoFile.h"
#include "core/settings/ConfItem.h"
#include "gui/widgets/FileDialogEX.h"
#include "gui/widgets/WidgetCommon_cls.h"

#include <wx/button.h>
#include <wx/filename.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

NumberedPathRow::NumberedPathRow(wxWindow* parent, const NumberedPathRowOptions& rowOptions,
                                 ConfItemSTR_cls* rememberedPath)
    : options(rowOptions), remembered(rememberedPath), name(rowOptions.initialPath)
{
    label = new wxStaticText(parent, wxID_ANY, options.label, wxDefaultPosition, wxDefaultSize, 0, "staticText");
    field = new wxTextCtrl(parent, wxID_ANY, name.GetPattern(), wxDefaultPosition, wxDefaultSize, 0,
                           wxDefaultValidator, "text");
    button = new wxButton(parent, options.buttonId, "..", wxDefaultPosition, wxSize(24, -1), 0, wxDefaultValidator,
                          "button");
    // GTK pads buttons beyond 24 pixels: grow to fit the label rather than
    // clip it.
    FitButtonToLabel(button, 24);
    // At the parent, where a click queued under the button's id arrives as
    // well as a real one. Bound to this handler, so it goes with the row.
    parent->Bind(wxEVT_BUTTON, &NumberedPathRow::OnBrowse, this, options.buttonId);
}

NumberedPathRow::~NumberedPathRow() = default;

void NumberedPathRow::AddTo(wxBoxSizer* row)
{
    // Stretch spacers above and below centre the label vertically.
    auto* labelColumn = new wxBoxSizer(wxVERTICAL);
    labelColumn->AddStretchSpacer(1);
    labelColumn->Add(label, 0, wxEXPAND);
    labelColumn->AddStretchSpacer(1);
    row->Add(labelColumn, 0, wxEXPAND);
    row->Add(field, 1, wxEXPAND);
    row->Add(button, 0, wxEXPAND);
}

wxString NumberedPathRow::NameFor(int32_t index)
{
    name.SetTemplate(field->GetValue());
    return name.NameFor(index);
}

void NumberedPathRow::Browse()
{
    if (theFileDialog == nullptr)
        return;
    const bool hasRemembered = remembered != nullptr && !IsNoFile(remembered->value);
    const std::optional<wxString> answer =
        theFileDialog->Ask({options.purpose, options.dialogMessage, options.wildcard, options.dialogStyle,
                            hasRemembered ? remembered->value : FieldStart()});
    if (answer)
        SetChosenPath(*answer);
}

void NumberedPathRow::SetChosenPath(const wxString& chosen)
{
    // Relative to the working directory, so a project folder can move; a
    // path that cannot be made relative (another drive) stays absolute.
    wxFileName relative(chosen);
    relative.MakeRelativeTo();
    name.SetTemplate(relative.GetFullPath());
    // No listener needs a change event from this field: it is read when a
    // name is asked for.
    field->ChangeValue(name.GetPattern());
    if (remembered != nullptr)
        remembered->value = chosen;
}

void NumberedPathRow::AcceptDrops(const FileDropHandler& handler)
{
    for (wxWindow* window : {static_cast<wxWindow*>(label), static_cast<wxWindow*>(field),
                             static_cast<wxWindow*>(button)})
        window->SetDropTarget(new FileDropTarget(handler));
}

wxString NumberedPathRow::FieldStart() const
{
    wxFileName path(field->GetValue());
    if (path.GetFullPath().empty())
        return kNoFile;
    path.MakeAbsolute();
    if (path.FileExists())
        return path.GetFullPath();
    // A numbered pattern names no file; its folder is still the place.
    if (wxFileName::DirExists(path.GetPath()))
        return path.GetPath(wxPATH_GET_VOLUME | wxPATH_GET_SEPARATOR);
    return kNoFile;
}

void NumberedPathRow::OnBrowse(wxCommandEvent&)
{
    Browse();
}
