/*
 * Builds a row of controls for each parameter the script declares and keeps the controls in step
 * with the session, which holds the values. User input goes to the session first; when it accepts
 * a change, Changed writes the values back into the controls and asks the host to render. Script
 * text arrives through ScriptChanged or ScriptOpened, and Rebuild replaces the controls when the
 * declarations call for it. Sliders, and callers moving a point, wrap a drag in a gesture, so that
 * it can be undone as one step. Control pointers and row references last only until the next
 * Rebuild.
 */
#include "gui/params/ParamsPanel.h"

#include "core/params/ParamSlider.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/clrpicker.h>
#include <wx/intl.h>
#include <wx/numformatter.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/slider.h>
#include <wx/stattext.h>
#include <wx/generic/stattextg.h>
#include <wx/textctrl.h>
#include <wx/textdlg.h>

#include <algorithm>

namespace
{

// The size is passed along, so a zero byte does not end the text early. Bytes that are not valid
// UTF-8 give an empty string.
wxString U(const std::string& utf8)
{
    return wxString::FromUTF8(utf8.data(), utf8.size());
}

std::string Utf8(const wxString& text)
{
    // The named buffer keeps the converted bytes alive while they are copied into the string.
    const wxScopedCharBuffer bytes = text.utf8_str();
    return std::string(bytes.data(), bytes.length());
}

}  // namespace

// The controls of one parameter. Pointers its type does not use stay null. The windows belong to
// the panel as its children, so a Row never deletes them; event handlers keep references to the
// Row, so it must stay at one address while they exist.
struct ParamsPanel::Row
{
    // The key to both the value and the declaration; the row keeps no pointer to either, but looks
    // them up when needed.
    std::string name;
    ParamType type = ParamType::Number;
    std::unique_ptr<ParamSlider> scale;  // number and int
    wxWindow* label = nullptr;
    wxSlider* slider = nullptr;
    // Also the text of a colour, and a point's first coordinate.
    wxTextCtrl* field = nullptr;
    wxTextCtrl* fieldY = nullptr;  // a point's second coordinate
    wxCheckBox* check = nullptr;
    wxChoice* choice = nullptr;
    wxColourPickerCtrl* colour = nullptr;
};

ParamsPanel::ParamsPanel(wxWindow* parent, ParamsPanelHost panelHost)
    : wxScrolledWindow(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxVSCROLL | wxTAB_TRAVERSAL,
                       "paramsPanel"),
      host(std::move(panelHost))
{
    const wxString separator = wxNumberFormatter::GetDecimalSeparator();
    // Only a single ASCII character fits the later character-for-character replacement. A comma is
    // kept as it is; a longer or non-ASCII separator falls back to the point.
    decimalSeparator = separator.length() == 1 && separator[0] < 128 ? char(separator[0]) : '.';
    SetScrollRate(0, 10);
    SetSizer(new wxBoxSizer(wxVERTICAL));
    // Hidden until Rebuild finds that the script has parameters.
    Hide();
}

ParamsPanel::~ParamsPanel() = default;

int ParamsPanel::MinWidth(wxWindow* window)
{
    return window->GetCharWidth() * 30;
}

// Controls are made anew only when the session returns true. Otherwise they are refreshed in
// place, which keeps the focus and the scroll position.
void ParamsPanel::ScriptChanged(const wxString& text)
{
    if (session.SetScriptText(Utf8(text)))
        Rebuild();
    else
        ShowValues();
}

// Returns the session's messages, one per line, and an empty string when there are none. An empty
// path means a script without a file: the session is detached and nothing is reported.
wxString ParamsPanel::ScriptOpened(const wxString& path, const wxString& text)
{
    std::vector<std::string> messages;
    if (path.empty())
        session.Detach(Utf8(text));
    else
        session.OpenFile(path, Utf8(text), messages);
    Rebuild();
    wxString said;
    for (const std::string& line : messages)
        said += U(line) + "\n";
    return said;
}

// The session moves only if it has no parameter file or one that belongs to another path. The move
// comes before storing and before filling the presets, so both work with the session as it stands
// for the new path. Messages go directly to the host here, whereas ScriptOpened returns them.
void ParamsPanel::ScriptSaved(const wxString& path)
{
    const ParamFile* file = session.File();
    if (file == nullptr || file->Path() != ParamFilePathFor(path))
    {
        std::vector<std::string> messages;
        session.MoveTo(path, messages);
        for (const std::string& line : messages)
            host.message(U(line));
    }
    StoreLast();
    FillPresets();
}

void ParamsPanel::StoreLast()
{
    wxString why;
    if (!session.StoreLast(why))
        host.message(wxString::Format(_("The parameter values could not be kept: %s"), why));
}

// Callers must check for null: the declarations are searched by name at each call.
const ParamDeclaration* ParamsPanel::DeclarationOf(const Row& row) const
{
    return session.Declarations().Find(row.name);
}

void ParamsPanel::Rebuild()
{
    // Kept from before the work, because the host is told only if the visibility differs at the
    // end.
    const bool wasShown = IsShown();
    Freeze();
    // Never from one of the panel's own events: the editor or a file asked.
    DestroyChildren();
    // The rows go after the windows, whose handlers hold references into them; an event during
    // destruction still finds its Row. The control pointers that follow would dangle, so they are
    // reset as well.
    rows.clear();
    named.clear();
    resetAllButton = nullptr;
    randomizeButton = nullptr;
    presetChoice = nullptr;
    savePresetButton = nullptr;
    deletePresetButton = nullptr;
    wxSizer* top = GetSizer();
    // The windows are already destroyed, so the sizer drops its remaining items without deleting
    // windows.
    top->Clear(false);

    const ParamDeclarations& declarations = session.Declarations();
    auto* grid = new wxFlexGridSizer(2, FromDIP(4), FromDIP(6));
    grid->AddGrowableCol(1, 1);
    // Groups in the order they first appear; parameters in script order.
    std::vector<std::string> groups;
    // Parameters in groups A, B, A give the headings A and B, with the first and third parameter
    // together under A.
    for (const ParamDeclaration& d : declarations.list)
        if (std::find(groups.begin(), groups.end(), d.group) == groups.end())
            groups.push_back(d.group);
    for (const std::string& group : groups)
    {
        if (!group.empty())
        {
            auto* heading = new wxStaticText(this, wxID_ANY, U(group));
            heading->SetFont(heading->GetFont().Bold());
            grid->Add(heading, 0, wxTOP, FromDIP(4));
            // Fills the second column beside the heading. Without it the next label would land in
            // that column and shift the rest of the grid.
            grid->AddSpacer(0);
        }
        for (const ParamDeclaration& d : declarations.list)
            if (d.group == group)
                BuildRow(this, grid, d);
    }
    top->Add(grid, 0, wxEXPAND | wxALL, FromDIP(6));

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    resetAllButton = new wxButton(this, wxID_ANY, _("Reset all"));
    randomizeButton = new wxButton(this, wxID_ANY, _("Randomize"));
    resetAllButton->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { ResetAll(); });
    randomizeButton->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Randomize(); });
    buttons->Add(resetAllButton, 1, wxRIGHT, FromDIP(4));
    buttons->Add(randomizeButton, 1);
    top->Add(buttons, 0, wxEXPAND | wxLEFT | wxRIGHT, FromDIP(6));

    auto* presetRow = new wxBoxSizer(wxHORIZONTAL);
    presetRow->Add(new wxStaticText(this, wxID_ANY, _("Preset")), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, FromDIP(4));
    presetChoice = new wxChoice(this, wxID_ANY);
    presetChoice->Bind(wxEVT_CHOICE, [this](wxCommandEvent& event) {
        // Entry 0 is the blank one that stands for no preset, so choosing it changes nothing.
        if (event.GetSelection() > 0)
            ApplyPreset(Utf8(presetChoice->GetString(event.GetSelection())));
    });
    presetRow->Add(presetChoice, 1, wxALIGN_CENTER_VERTICAL);
    top->Add(presetRow, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, FromDIP(6));
    auto* presetButtons = new wxBoxSizer(wxHORIZONTAL);
    savePresetButton = new wxButton(this, wxID_ANY, _("Save Preset As…"));
    deletePresetButton = new wxButton(this, wxID_ANY, _("Delete"));
    savePresetButton->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        const wxString name = wxGetTextFromUser(_("Name of the preset:"), _("Save Preset As…"), wxEmptyString, this);
        wxString trimmed = name;
        // A cancelled dialog gives an empty string, which is dropped here just like a name of
        // nothing but spaces.
        if (!trimmed.Trim().Trim(false).empty())
            SavePresetAs(Utf8(trimmed));
    });
    deletePresetButton->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { DeleteSelectedPreset(); });
    presetButtons->Add(savePresetButton, 1, wxRIGHT, FromDIP(4));
    presetButtons->Add(deletePresetButton, 1);
    top->Add(presetButtons, 0, wxEXPAND | wxALL, FromDIP(6));

    for (wxWindow* control : std::initializer_list<wxWindow*>{resetAllButton, randomizeButton, presetChoice,
                                                              savePresetButton, deletePresetButton})
        BindUndo(control);
    named.emplace_back("paramResetAll", resetAllButton);
    named.emplace_back("paramRandomize", randomizeButton);
    named.emplace_back("paramPreset", presetChoice);
    named.emplace_back("paramSavePreset", savePresetButton);
    named.emplace_back("paramDeletePreset", deletePresetButton);

    // Needs the preset list and its two buttons, so it runs after they are made. Both calls come
    // before the width is measured, as the contents can affect it.
    FillPresets();
    ShowValues();
    // As wide as its widest row needs (it scrolls only up and down), and
    // room for the bar.
    const int contentWidth =
        (GetSizer() != nullptr ? GetSizer()->CalcMin().x : 0) + wxSystemSettings::GetMetric(wxSYS_VSCROLL_X, this);
    SetMinSize(wxSize(std::max(MinWidth(this), contentWidth), FromDIP(60)));
    // Sets the scrollable area from the sizer's minimum size, so the bar appears when the rows do
    // not fit the height.
    FitInside();
    Layout();
    Thaw();
    Show(session.HasParams());
    if (wasShown != IsShown() && host.shownChanged)
        host.shownChanged();
}

// Adds exactly two items to the sizer, the label and a cell with the controls, to match the
// two-column grid. The handlers may capture r by reference because the Row lives on the heap:
// moving its unique_ptr into rows does not move the Row itself. The declaration is not relied on
// after the call, so handlers copy its name or live flag, or look it up again.
void ParamsPanel::BuildRow(wxWindow* parent, wxSizer* sizer, const ParamDeclaration& d)
{
    auto row = std::make_unique<Row>();
    Row& r = *row;
    r.name = d.name;
    r.type = d.type;
    // A number called "size" gets the names "param.size.label", "param.size.slider" and
    // "param.size.field".
    const wxString base = "param." + U(d.name) + ".";
    // A window of its own, so that it gets the double-click that resets.
    auto* label = new wxGenericStaticText(parent, wxID_ANY, U(d.ShownLabel()));
    label->SetToolTip(d.help.empty() ? wxString(_("Double-click to reset")) : U(d.help));
    label->Bind(wxEVT_LEFT_DCLICK, [this, name = d.name](wxMouseEvent&) {
        if (session.Reset(name))
            Changed(true);
    });
    r.label = label;
    sizer->Add(label, 0, wxALIGN_CENTER_VERTICAL);
    named.emplace_back(base + "label", label);

    // Enter and loss of focus both commit. After Enter the later loss of focus commits the same
    // text again, which CommitField recognises as no change, so no second render follows.
    auto makeField = [&](const wxString& suffix) {
        auto* field = new wxTextCtrl(parent, wxID_ANY, wxEmptyString, wxDefaultPosition,
                                     wxSize(parent->GetCharWidth() * 8, -1), wxTE_PROCESS_ENTER);
        if (!d.help.empty())
            field->SetToolTip(U(d.help));
        field->Bind(wxEVT_TEXT_ENTER, [this, &r, field](wxCommandEvent&) { CommitField(r, field); });
        field->Bind(wxEVT_KILL_FOCUS, [this, &r, field](wxFocusEvent& event) {
            CommitField(r, field);
            // The text control needs the focus event for its own work as well.
            event.Skip();
        });
        BindUndo(field);
        named.emplace_back(base + suffix, field);
        return field;
    };

    wxSizer* cell = new wxBoxSizer(wxHORIZONTAL);
    switch (d.type)
    {
    case ParamType::Number:
    case ParamType::Int:
    {
        // wxSlider knows only whole positions, so the scale translates between 0 ... Positions()
        // and the parameter's values.
        r.scale = std::make_unique<ParamSlider>(d);
        r.slider = new wxSlider(parent, wxID_ANY, 0, 0, r.scale->Positions(), wxDefaultPosition,
                                wxSize(parent->GetCharWidth() * 10, -1));
        if (!d.help.empty())
            r.slider->SetToolTip(U(d.help));
        // A press starts one undo step, the release ends it.
        r.slider->Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent& event) {
            session.BeginGesture();
            event.Skip();
        });
        // The two events bound below can both report one release. The first ends the gesture and
        // the second returns at the check. A live parameter has asked for renders during the drag;
        // one that is not live gets its only render here.
        auto release = [this, live = d.live] {
            if (!session.InGesture())
                return;
            session.EndGesture();
            if (!live)
                Changed(true);
        };
        r.slider->Bind(wxEVT_LEFT_UP, [release](wxMouseEvent& event) {
            release();
            event.Skip();
        });
        r.slider->Bind(wxEVT_SCROLL_THUMBRELEASE, [release](wxScrollEvent& event) {
            release();
            event.Skip();
        });
        r.slider->Bind(wxEVT_SLIDER, [this, &r, live = d.live](wxCommandEvent&) {
            std::string error;
            const double value = r.scale->ValueAt(r.slider->GetValue());
            // The value must have the type the parameter is declared with, because readers such as
            // StepRow take it out by that type. The cast to int64_t cuts off any fraction.
            const ParamValue typed = r.type == ParamType::Int ? ParamValue(int64_t(value)) : ParamValue(value);
            // The toolkit repeats the last position on release: no new value,
            // so no second render to cancel the one just started.
            const ParamValue* now = session.Values().Find(r.name);
            if (now != nullptr && *now == typed)
                return;
            if (!session.Set(r.name, typed, error))
                return;
            // Three cases: outside a drag, as with the keyboard, a final render is asked for; in
            // the drag of a live parameter, one that is not final; in any other drag only this row
            // is refreshed and the render waits for the release.
            const bool dragging = session.InGesture();
            if (!dragging || live)
                Changed(!dragging);
            else
                ShowValue(r);
        });
        BindValueKeys(r.slider, r);
        BindUndo(r.slider);
        named.emplace_back(base + "slider", r.slider);
        cell->Add(r.slider, 1, wxALIGN_CENTER_VERTICAL | wxRIGHT, FromDIP(4));
        r.field = makeField("field");
        BindValueKeys(r.field, r);
        cell->Add(r.field, 0, wxALIGN_CENTER_VERTICAL);
        break;
    }
    case ParamType::Bool:
        r.check = new wxCheckBox(parent, wxID_ANY, wxEmptyString);
        r.check->Bind(wxEVT_CHECKBOX, [this, &r](wxCommandEvent& event) {
            std::string error;
            if (session.Set(r.name, event.IsChecked(), error))
                Changed(true);
        });
        BindUndo(r.check);
        named.emplace_back(base + "check", r.check);
        cell->Add(r.check, 0, wxALIGN_CENTER_VERTICAL);
        break;
    case ParamType::Choice:
        r.choice = new wxChoice(parent, wxID_ANY);
        // Entries are added in the order of the values, because the handler turns the chosen index
        // back into values[index]. Labels, if there are any, replace only the shown text.
        for (size_t i = 0; i < d.values.size(); ++i)
            r.choice->Append(U(d.labels.empty() ? d.values[i] : d.labels[i]));
        r.choice->Bind(wxEVT_CHOICE, [this, &r](wxCommandEvent& event) {
            const ParamDeclaration* declaration = DeclarationOf(r);
            std::string error;
            if (declaration != nullptr && event.GetSelection() >= 0
                && session.Set(r.name, declaration->values[size_t(event.GetSelection())], error))
                Changed(true);
        });
        BindUndo(r.choice);
        named.emplace_back(base + "choice", r.choice);
        cell->Add(r.choice, 1, wxALIGN_CENTER_VERTICAL);
        break;
    case ParamType::Color:
        r.colour = new wxColourPickerCtrl(parent, wxID_ANY);
        r.colour->Bind(wxEVT_COLOURPICKER_CHANGED, [this, &r](wxColourPickerEvent& event) {
            const wxColour chosen = event.GetColour();
            std::string error;
            // The colour has three parts, so an alpha from the picker is dropped.
            if (session.Set(r.name, ParamColor{chosen.Red(), chosen.Green(), chosen.Blue()}, error))
                Changed(true);
        });
        BindUndo(r.colour);
        named.emplace_back(base + "swatch", r.colour);
        cell->Add(r.colour, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, FromDIP(4));
        r.field = makeField("field");
        // Room for the widest value, "255,255,255", beside the swatch.
        r.field->SetMinSize(wxSize(r.field->GetSizeFromTextSize(r.field->GetTextExtent("255,255,255").x).x, -1));
        cell->Add(r.field, 1, wxALIGN_CENTER_VERTICAL);
        break;
    case ParamType::Point:
        r.field = makeField("x");
        r.fieldY = makeField("y");
        // A point has no scale: the arrow and page keys step the coordinate of the focused field,
        // while the wheel is left alone.
        BindValueKeys(r.field, r);
        BindValueKeys(r.fieldY, r);
        cell->Add(r.field, 1, wxALIGN_CENTER_VERTICAL | wxRIGHT, FromDIP(4));
        cell->Add(r.fieldY, 1, wxALIGN_CENTER_VERTICAL);
        break;
    }
    sizer->Add(cell, 1, wxEXPAND);
    rows.push_back(std::move(row));
}

// Neither handler skips the event, so the command stops at this control and does not climb to a
// parent window, even when there is nothing to undo.
void ParamsPanel::BindUndo(wxWindow* window)
{
    // The window's Undo and Redo come to the focused control (never to the
    // script): here they are the values' own.
    window->Bind(wxEVT_MENU, [this](wxCommandEvent&) { Undo(); }, wxID_UNDO);
    window->Bind(wxEVT_MENU, [this](wxCommandEvent&) { Redo(); }, wxID_REDO);
}

// Up and Down step by 1, the page keys by 10. Left and Right step only on the slider, since in a
// text field they move the caret. The row must outlive the window's handlers.
void ParamsPanel::BindValueKeys(wxWindow* window, Row& row)
{
    window->Bind(wxEVT_KEY_DOWN, [this, &row, window](wxKeyEvent& event) {
        int steps = 0;
        const int key = event.GetKeyCode();
        const bool isField = window != row.slider;
        if (key == WXK_UP || key == WXK_NUMPAD_UP || (!isField && (key == WXK_RIGHT || key == WXK_NUMPAD_RIGHT)))
            steps = 1;
        else if (key == WXK_DOWN || key == WXK_NUMPAD_DOWN
                 || (!isField && (key == WXK_LEFT || key == WXK_NUMPAD_LEFT)))
            steps = -1;
        else if (key == WXK_PAGEUP || key == WXK_NUMPAD_PAGEUP)
            steps = 10;
        else if (key == WXK_PAGEDOWN || key == WXK_NUMPAD_PAGEDOWN)
            steps = -10;
        if (steps == 0 || event.AltDown())
        {
            event.Skip();
            return;
        }
        // A point's field steps its own coordinate.
        if (row.type == ParamType::Point)
        {
            const ParamValue* value = session.Values().Find(row.name);
            if (value == nullptr)
                return;
            ParamPoint point = std::get<ParamPoint>(*value);
            // Shift wins over Control. With steps = 10 and no modifier the coordinate moves by
            // 0.1, with Shift by 1.0, which spans the whole range.
            const double step = (event.ShiftDown() ? 0.1 : event.ControlDown() ? 0.001 : 0.01) * steps;
            double& coordinate = window == row.fieldY ? point.y : point.x;
            // Rounding to four decimals keeps repeated steps from piling up binary error, and the
            // clamp holds the range: 0.995 plus 0.01 gives 1.005, which becomes 1.0.
            coordinate = std::clamp(std::round((coordinate + step) * 10000.0) / 10000.0, 0.0, 1.0);
            std::string error;
            if (session.Set(row.name, point, error))
                Changed(true);
            return;
        }
        StepRow(row, steps, event.ShiftDown(), event.ControlDown());
    });
    window->Bind(wxEVT_MOUSEWHEEL, [this, &row](wxMouseEvent& event) {
        if (event.GetWheelAxis() != wxMOUSE_WHEEL_VERTICAL || event.GetWheelRotation() == 0 || !row.scale)
        {
            event.Skip();
            return;
        }
        // One step for each event, in the direction of the turn; the amount of rotation does not
        // count.
        StepRow(row, event.GetWheelRotation() > 0 ? 1 : -1, event.ShiftDown(), event.ControlDown());
    });
}

// Starts from the stored value, not from the slider, whose whole positions may only come near it.
// Rows without a scale are left alone. The scale works in double, so an int is converted on the
// way in and back again before it is set.
void ParamsPanel::StepRow(Row& row, int steps, bool coarse, bool fine)
{
    if (!row.scale)
        return;
    const ParamValue* value = session.Values().Find(row.name);
    if (value == nullptr)
        return;
    const double now = row.type == ParamType::Int ? double(std::get<int64_t>(*value)) : std::get<double>(*value);
    const double next = row.scale->Stepped(now, steps, coarse, fine);
    std::string error;
    const ParamValue typed = row.type == ParamType::Int ? ParamValue(int64_t(next)) : ParamValue(next);
    if (session.Set(row.name, typed, error))
        Changed(true);
}

// Takes the field's text into the session. Refused text is reported and the field goes back to the
// stored value, so a field does not keep showing something that was not accepted.
void ParamsPanel::CommitField(Row& row, wxTextCtrl* field)
{
    std::string text = Utf8(field->GetValue());
    if (row.type == ParamType::Point)
    {
        const ParamValue* value = session.Values().Find(row.name);
        if (value == nullptr)
            return;
        const ParamPoint point = std::get<ParamPoint>(*value);
        // One coordinate per field, in the user's spelling of numbers.
        std::replace(text.begin(), text.end(), decimalSeparator, '.');
        double x = point.x;
        double y = point.y;
        // Picks the coordinate this field stands for; the other keeps its stored value. With the
        // point at 0.25, 0.75 and a comma as separator, "0,5" in the first field sets x to 0.5 and
        // leaves y at 0.75.
        double& typed = field == row.fieldY ? y : x;
        if (!ReadNumber(text, typed))
        {
            host.message(wxString::Format(_("parameter '%s': %s is no number from 0 to 1"), U(row.name),
                                          field->GetValue()));
            ShowValue(row);
            return;
        }
        text = FormatNumber(x) + "," + FormatNumber(y);
    }
    std::string error;
    // A copy from before the change, because SetFromText also succeeds when the value stays the
    // same. Comparing the two means that merely leaving a field does not start a render.
    const ParamSet old = session.Values();
    if (!session.SetFromText(row.name, text, decimalSeparator, error))
    {
        Report(error);
        ShowValue(row);
        return;
    }
    if (!(old == session.Values()))
        Changed(true);
    else
        ShowValue(row);
}

void ParamsPanel::Report(const std::string& error)
{
    host.message(U(error));
}

// Goes through the whole panel, because an undo, a preset or a reset can change several parameters
// at once.
void ParamsPanel::ShowValues()
{
    for (auto& row : rows)
        ShowValue(*row);
}

// Moves the stored value into the row's controls without setting it again. The value must hold the
// type named by row.type, as std::get throws on a mismatch.
void ParamsPanel::ShowValue(Row& row)
{
    const ParamValue* value = session.Values().Find(row.name);
    if (value == nullptr)
        return;
    // Numbers are formatted with a point; this puts the user's separator in its place, as
    // CommitField does the other way round for points.
    auto localText = [this](std::string text) {
        if (decimalSeparator != '.')
            std::replace(text.begin(), text.end(), '.', decimalSeparator);
        return U(text);
    };
    auto setText = [](wxTextCtrl* field, const wxString& text) {
        // Equal text is not written again, which leaves the caret and selection alone.
        // ChangeValue, unlike SetValue, sends no text event.
        if (field != nullptr && field->GetValue() != text)
            field->ChangeValue(text);
    };
    switch (row.type)
    {
    case ParamType::Number:
    case ParamType::Int:
    {
        const double number =
            row.type == ParamType::Int ? double(std::get<int64_t>(*value)) : std::get<double>(*value);
        const int position = row.scale->PositionOf(number);
        // The slider is left where the hand put it when that shows the value.
        if (row.slider->GetValue() != position && row.scale->ValueAt(row.slider->GetValue()) != number)
            row.slider->SetValue(position);
        setText(row.field, localText(row.scale->Text(number)));
        break;
    }
    case ParamType::Bool:
        // Setting the box from code sends no wxEVT_CHECKBOX, so the handler does not run and set
        // the value again.
        row.check->SetValue(std::get<bool>(*value));
        break;
    case ParamType::Choice:
    {
        const ParamDeclaration* declaration = DeclarationOf(row);
        if (declaration == nullptr)
            break;
        const auto found = std::find(declaration->values.begin(), declaration->values.end(), std::get<std::string>(*value));
        // A value that is not among the declared ones leaves the list without a selection.
        row.choice->SetSelection(found == declaration->values.end() ? wxNOT_FOUND
                                                                    : int(found - declaration->values.begin()));
        break;
    }
    case ParamType::Color:
    {
        const ParamColor color = std::get<ParamColor>(*value);
        row.colour->SetColour(wxColour(color.r, color.g, color.b));
        // No localText here: the parts are whole numbers, and the commas separate them.
        setText(row.field, U(FormatParamValue(*value)));
        break;
    }
    case ParamType::Point:
    {
        const ParamPoint point = std::get<ParamPoint>(*value);
        setText(row.field, localText(FormatNumber(point.x)));
        setText(row.fieldY, localText(FormatNumber(point.y)));
        break;
    }
    }
}

void ParamsPanel::FillPresets()
{
    // ScriptSaved can get here before a first Rebuild has made the controls.
    if (presetChoice == nullptr)
        return;
    wxArrayString entries;
    // The blank entry keeps index 0 free for "no preset", which the choice handler and
    // DeleteSelectedPreset both count on.
    entries.Add(wxString());
    for (const std::string& name : session.PresetNames())
        entries.Add(U(name));
    // Filled again only when the names changed: GTK takes the focus from a
    // drop-down whose list is replaced (Ctrl+S there would lose it).
    if (presetChoice->GetStrings() != entries)
    {
        presetChoice->Clear();
        presetChoice->Append(entries);
    }
    presetChoice->SetSelection(0);
    // Without a parameter file there is nowhere to keep presets, so both buttons are off; deleting
    // also needs at least one preset.
    const bool writable = session.File() != nullptr && session.File()->Writable();
    savePresetButton->Enable(writable);
    deletePresetButton->Enable(writable && !session.PresetNames().empty());
}

// Called after the session has accepted a change. The controls are refreshed before the host is
// asked to render; final is false only for steps within a drag.
void ParamsPanel::Changed(bool final)
{
    ShowValues();
    if (host.render)
        host.render(final);
}

// Opens a drag made by the caller: SetPoint may follow many times, and EndGesture closes it.
void ParamsPanel::BeginGesture()
{
    session.BeginGesture();
}

// An unknown name or a refused value changes nothing. Outside a gesture the render is final;
// within one a live point renders without being final, and any other point only updates the
// controls.
void ParamsPanel::SetPoint(const std::string& name, const ParamPoint& point)
{
    const ParamDeclaration* declaration = session.Declarations().Find(name);
    std::string error;
    if (declaration == nullptr || !session.Set(name, point, error))
        return;
    if (declaration->live || !session.InGesture())
        Changed(!session.InGesture());
    else
        ShowValues();
}

// Does nothing without an open gesture, so an extra call is harmless. Unlike a slider's release,
// it asks for a final render for live parameters too.
void ParamsPanel::EndGesture()
{
    if (!session.InGesture())
        return;
    session.EndGesture();
    Changed(true);
}

void ParamsPanel::ResetAll()
{
    session.ResetAll();
    Changed(true);
}

void ParamsPanel::Randomize()
{
    // A host without nextSeed gives seed 0. The seed is shown in the message below so that the
    // user can see which one was used.
    const uint64_t seed = host.nextSeed ? host.nextSeed() : 0;
    session.Randomize(seed);
    host.message(wxString::Format(_("Randomized with seed %llu"), static_cast<unsigned long long>(seed)));
    Changed(true);
}

// False means there was nothing to undo, and then no render is asked for; Redo works the same way.
bool ParamsPanel::Undo()
{
    if (!session.Undo())
        return false;
    Changed(true);
    return true;
}

bool ParamsPanel::Redo()
{
    if (!session.Redo())
        return false;
    Changed(true);
    return true;
}

void ParamsPanel::ApplyPreset(const std::string& name)
{
    std::vector<std::string> notes;
    const bool applied = session.ApplyPreset(name, notes);
    // The notes are passed on whether or not the preset was applied, so a failure is explained
    // too.
    for (const std::string& note : notes)
        host.message(U(note));
    if (applied)
        Changed(true);
}

bool ParamsPanel::SavePresetAs(const std::string& name)
{
    wxString why;
    if (!session.SavePreset(name, why))
    {
        host.message(wxString::Format(_("The preset could not be saved: %s"), why));
        return false;
    }
    // Filling the list resets the selection to the blank entry, so the new preset is selected
    // afterwards. The search respects case, so "Soft" does not find "soft". Selecting from code
    // sends no wxEVT_CHOICE and does not apply the preset again.
    FillPresets();
    const int index = presetChoice->FindString(U(name), true);
    if (index != wxNOT_FOUND)
        presetChoice->SetSelection(index);
    return true;
}

bool ParamsPanel::DeleteSelectedPreset()
{
    const int index = presetChoice->GetSelection();
    // Covers both the blank entry at 0 and wxNOT_FOUND, which is -1.
    if (index <= 0)
        return false;
    wxString why;
    if (!session.DeletePreset(Utf8(presetChoice->GetString(index)), why))
    {
        host.message(wxString::Format(_("The preset could not be deleted: %s"), why));
        return false;
    }
    FillPresets();
    return true;
}

// The list is a copy, but the windows are still the panel's own: the next Rebuild destroys them,
// so callers must not keep the pointers.
std::vector<std::pair<wxString, wxWindow*>> ParamsPanel::NamedControls() const
{
    return named;
}

// Needs the full name, such as "param.size.field" or "paramPreset". Gives null when no control has
// it, which includes the time before the first Rebuild.
wxWindow* ParamsPanel::FindControl(const wxString& name) const
{
    for (const auto& entry : named)
        if (entry.first == name)
            return entry.second;
    return nullptr;
}
