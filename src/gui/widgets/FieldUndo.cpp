#include "gui/widgets/FieldUndo.h"

#include "core/editor/EditHistory.h"

#include <wx/spinctrl.h>
#include <wx/textctrl.h>

#include <functional>
#include <memory>

namespace
{

struct FieldHistory
{
    explicit FieldHistory(const wxString& text) : history(text) {}
    EditHistory history;
    // Set while a step is put back, whose change is no new step.
    bool applying = false;
};

// The handlers, and with them the history, go with the control.
void Attach(wxWindow* control, const std::function<wxString()>& get, const std::function<void(const wxString&)>& set)
{
    auto field = std::make_shared<FieldHistory>(get());
    control->Bind(wxEVT_TEXT, [field, get](wxCommandEvent& event) {
        if (!field->applying)
            field->history.Record(get());
        event.Skip();
    });
    auto show = [field, get, set](const wxString& text) {
        if (text == get())
            return;  // nowhere to go: no change to report
        field->applying = true;
        set(text);
        field->applying = false;
    };
    // Not skipped: the command must not travel on to the editor's Undo.
    control->Bind(
        wxEVT_MENU, [field, show](wxCommandEvent&) { show(field->history.Undo()); }, wxID_UNDO);
    control->Bind(
        wxEVT_MENU, [field, show](wxCommandEvent&) { show(field->history.Redo()); }, wxID_REDO);
}

}  // namespace

void AttachFieldUndo(wxTextCtrl* field)
{
    Attach(
        field, [field] { return field->GetValue(); },
        [field](const wxString& text) {
            const long caret = CaretAfterChange(field->GetValue(), text);
            // SetValue, not ChangeValue: whoever follows the field's text
            // (the slider, the generation's inputs) sees the step too.
            field->SetValue(text);
            field->SetInsertionPoint(caret);
        });
}

void AttachFieldUndo(wxSpinCtrl* spin)
{
    Attach(
        spin, [spin] { return spin->GetTextValue(); }, [spin](const wxString& text) { spin->SetValue(text); });
}
