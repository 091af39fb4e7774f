#include "gui/trace/TracePane.h"

#include <wx/button.h>
#include <wx/intl.h>
#include <wx/listctrl.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>

#include <algorithm>

// A trace may hold a hundred thousand steps: the list asks for the rows it
// draws instead of holding them all.
class TraceStepList : public wxListCtrl
{
public:
    // The list keeps a reference to the pane's own trace, not a copy. Assigning a new trace there
    // changes the rows without the list knowing, so the pane must follow it with SetItemCount and
    // Refresh.
    TraceStepList(wxWindow* parent, const PixelTrace& shown)
        : wxListCtrl(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                     wxLC_REPORT | wxLC_VIRTUAL | wxLC_SINGLE_SEL, wxDefaultValidator, "traceSteps"),
          trace(shown)
    {
        problemRow.SetTextColour(wxColour(200, 0, 0));
    }

protected:
    wxString OnGetItemText(long item, long column) const override
    {
        // The pane assigns the trace before it sets the new item count, so for a moment the list's
        // count can be larger than the number of steps; such rows come out blank.
        if (item < 0 || size_t(item) >= trace.steps.size())
            return wxString();
        switch (column)
        {
        case 0:
            // Rows count from 0 but are shown from 1: row 0 reads "1".
            return wxString::Format("%ld", item + 1);
        case 1:
            return wxString::Format("%d", trace.steps[size_t(item)].line);
        default:
            return TracePane::StepText(trace, size_t(item));
        }
    }
    wxItemAttr* OnGetItemAttr(long item) const override
    {
        if (item >= 0 && size_t(item) < trace.steps.size() && trace.steps[size_t(item)].problem)
            return &problemRow;
        return nullptr;
    }

private:
    const PixelTrace& trace;
    // One attribute serves all problem rows and stays owned by the list. It is mutable because the
    // const OnGetItemAttr has to return a non-const pointer to it.
    mutable wxItemAttr problemRow;
};

namespace
{

// An empty name stands for no problem; SummaryText relies on that to leave out the parentheses.
wxString ProblemName(ValueProblem problem)
{
    switch (problem)
    {
    case ValueProblem::Wrapped:
        return _("wrapped");
    case ValueProblem::NaN:
        return _("NaN, counted as 0");
    case ValueProblem::Infinite:
        return _("infinite, counted as 0");
    case ValueProblem::NotNumber:
        return _("not a number, counted as 0");
    case ValueProblem::None:
        break;
    }
    return wxString();
}

}  // namespace

TracePane::TracePane(wxWindow* parent)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxNO_BORDER, "tracePane")
{
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    const auto makeButton = [this, buttons](const wxString& label, const char* name) {
        auto* button = new wxButton(this, wxID_ANY, label, wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT,
                                    wxDefaultValidator, name);
        buttons->Add(button, 0, wxRIGHT, 2);
        return button;
    };
    backButton = makeButton(_("Back"), "traceBack");
    forwardButton = makeButton(_("Forward"), "traceForward");
    firstProblemButton = makeButton(_("First problem"), "traceFirstProblem");
    buttons->AddStretchSpacer(1);
    // Made without the helper, because it follows the stretch spacer at the right edge and takes
    // no margin.
    closeButton = new wxButton(this, wxID_ANY, _("Close"), wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT,
                               wxDefaultValidator, "traceClose");
    buttons->Add(closeButton, 0);
    backButton->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Back(); });
    forwardButton->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Forward(); });
    firstProblemButton->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { FirstProblem(); });
    closeButton->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        if (onClose)
            onClose();
    });

    // Three lines, scrolled when there is more: the pane never grows with it.
    summary = new wxTextCtrl(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                             wxTE_MULTILINE | wxTE_READONLY, wxDefaultValidator, "traceSummary");
    // With a character height of 16 this gives 16 * 3 + 8 = 56 pixels.
    summary->SetMinSize(wxSize(-1, summary->GetCharHeight() * 3 + 8));

    stepList = new TraceStepList(this, trace);
    // Both members point at the same control.
    steps = stepList;
    const int digit = GetTextExtent("0").x;
    // Wide enough for the heading and for six digits of steps, four of lines.
    const auto columnWidth = [this, digit](const wxString& heading, int digits) {
        // With digits 7 pixels wide and a heading of 26, the step column is max(26, 42) + 14 = 56
        // pixels wide.
        return std::max(GetTextExtent(heading).x, digit * digits) + digit * 2;
    };
    steps->AppendColumn(_("Step"), wxLIST_FORMAT_RIGHT, columnWidth(_("Step"), 6));
    steps->AppendColumn(_("Line"), wxLIST_FORMAT_RIGHT, columnWidth(_("Line"), 4));
    steps->AppendColumn(_("What it did"), wxLIST_FORMAT_LEFT, digit * 60);
    locals = new wxListCtrl(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxLC_REPORT | wxLC_SINGLE_SEL,
                            wxDefaultValidator, "traceLocals");
    locals->AppendColumn(_("Local"), wxLIST_FORMAT_LEFT, digit * 8);
    locals->AppendColumn(_("Value"), wxLIST_FORMAT_LEFT, digit * 16);
    // A list draws its headers and a row or two at this size; the rest scrolls.
    for (wxListCtrl* list : {steps, locals})
        list->SetMinSize(wxSize(digit * 12, GetCharHeight() * 5));
    // SetItemState in SelectStep raises this event as well. By then selected already holds the new
    // row, so the test keeps SelectStep from being entered again; only a row chosen in the list
    // itself gets through.
    steps->Bind(wxEVT_LIST_ITEM_SELECTED, [this](wxListEvent& event) {
        if (event.GetIndex() != selected)
            SelectStep(static_cast<int>(event.GetIndex()));
    });

    auto* lists = new wxBoxSizer(wxHORIZONTAL);
    lists->Add(steps, 3, wxEXPAND | wxRIGHT, 2);
    lists->Add(locals, 2, wxEXPAND);
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(buttons, 0, wxEXPAND | wxBOTTOM, 2);
    column->Add(summary, 0, wxEXPAND | wxBOTTOM, 2);
    column->Add(lists, 1, wxEXPAND);
    SetSizer(column);

    // Seen before the list's own handling: Left and Right step too.
    Bind(wxEVT_CHAR_HOOK, &TracePane::OnKey, this);
    UpdateButtons();
}

TracePane::~TracePane() = default;

void TracePane::ShowRunning(int32_t x, int32_t y)
{
    // The blank trace keeps just the coordinates, which StatePlaces reports while the trace runs.
    // No steps are left, so the stepping methods do nothing until ShowTrace.
    trace = PixelTrace();
    trace.x = x;
    trace.y = y;
    note.clear();
    running = true;
    selected = -1;
    stepList->SetItemCount(0);
    stepList->Refresh();
    locals->DeleteAllItems();
    summary->SetValue(wxString::Format(_("Tracing pixel (%d, %d)… Escape stops it."), x, y));
    UpdateButtons();
    if (onStepLine)
        onStepLine(0);
}

void TracePane::ShowTrace(PixelTrace shown, const wxString& shownNote)
{
    trace = std::move(shown);
    note = shownNote;
    // Must be cleared before SummaryText is called, which returns the old text for as long as
    // running is set.
    running = false;
    selected = -1;
    stepList->SetItemCount(static_cast<long>(trace.steps.size()));
    stepList->Refresh();
    summary->SetValue(SummaryText());
    // Scrolls back to the top so that the line with the pixel and its colour is in sight.
    summary->ShowPosition(0);
    // SelectStep ignores an index without a step, so the locals, the buttons and the line mark are
    // brought up to date here instead.
    if (trace.steps.empty())
    {
        locals->DeleteAllItems();
        UpdateButtons();
        if (onStepLine)
            onStepLine(0);
        return;
    }
    SelectStep(0);
}

wxString TracePane::SummaryText() const
{
    if (running)
        return summary->GetValue();
    wxString text;
    if (trace.hasColour)
        text = wxString::Format(_("Pixel (%d, %d): %d %d %d"), trace.x, trace.y, trace.rgb[0], trace.rgb[1],
                                trace.rgb[2]);
    else
        text = wxString::Format(_("Pixel (%d, %d): no colour"), trace.x, trace.y);
    if (trace.wholeImage)
        text += " " + _("(the one call of a whole-image script)");
    text += "\n";
    static const char* const channels[] = {"r", "g", "b"};
    wxString returned;
    for (size_t i = 0; i < trace.returns.size(); ++i)
    {
        const TraceReturn& value = trace.returns[i];
        // A first return with value 300, byte 44 and the problem Wrapped reads "r = 300 → 44
        // (wrapped)". A fourth return or later has no channel and is labelled "?".
        wxString part = wxString::Format("%s = %s → %d", i < 3 ? channels[i] : "?", value.value, value.byte);
        const wxString problem = ProblemName(value.problem);
        if (!problem.empty())
            part += " (" + problem + ")";
        returned += (returned.empty() ? "" : ", ") + part;
    }
    if (!returned.empty())
        text += _("Returned:") + " " + returned + "\n";
    if (trace.cancelled)
        text += (trace.steps.empty() ? _("The trace was stopped before it reached this pixel.")
                                     : _("The trace was stopped; these are the steps it ran until then."))
                + "\n";
    // The text may bring its own line end; a second one would leave a blank line before the note.
    if (!trace.messageText.empty())
        text += trace.messageText + (trace.messageText.EndsWith("\n") ? "" : "\n");
    if (!note.empty())
        text += note + "\n";
    // Each part above ends its own line, so the last line end is taken off here.
    text.Trim();
    return text;
}

// Builds the text of one row whenever the list asks for it. A step that set x to 3, called f(1, 2)
// with result 7 and printed hi reads "x = 3; f(1, 2) → 7; print: hi"; a step that did none of
// these gives an empty text.
wxString TracePane::StepText(const PixelTrace& trace, size_t index)
{
    if (index >= trace.steps.size())
        return wxString();
    const TraceStep& step = trace.steps[index];
    wxString text;
    const auto add = [&text](const wxString& part) { text += (text.empty() ? "" : "; ") + part; };
    for (const TraceVariable& v : step.changed)
        add(v.name + " = " + v.value);
    for (const TraceHostCall& call : step.calls)
        add(call.function + "(" + call.arguments + ")" + (call.results.empty() ? "" : " → " + call.results));
    if (!step.printed.empty())
    {
        // A copy, because Trim and Replace change the string in place and the trace is const here.
        // Line breaks become spaces to keep the row on one line.
        wxString printed = step.printed;
        printed.Trim();
        printed.Replace("\n", " ");
        add("print: " + printed);
    }
    if (step.problem)
        text = "[" + _("problem") + "] " + text;
    return text;
}

void TracePane::SelectStep(int index)
{
    if (index < 0 || size_t(index) >= trace.steps.size())
        return;
    if (selected >= 0 && selected != index)
        steps->SetItemState(selected, 0, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
    // Set before the row's state changes: the selection handler compares against it.
    selected = index;
    steps->SetItemState(index, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED,
                        wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
    steps->EnsureVisible(index);
    ShowLocals();
    UpdateButtons();
    if (onStepLine)
        onStepLine(trace.steps[size_t(index)].line);
}

bool TracePane::Back()
{
    // Covers both the first step and -1, when none is selected.
    if (selected <= 0)
        return false;
    SelectStep(selected - 1);
    return true;
}

bool TracePane::Forward()
{
    // The sign is tested first: -1 cast to size_t and raised by one wraps to 0, which would pass
    // for a step that exists.
    if (selected < 0 || size_t(selected) + 1 >= trace.steps.size())
        return false;
    SelectStep(selected + 1);
    return true;
}

bool TracePane::FirstProblem()
{
    // A negative index means that the trace has no problem step.
    if (trace.firstProblemStep < 0 || size_t(trace.firstProblemStep) >= trace.steps.size())
        return false;
    SelectStep(trace.firstProblemStep);
    return true;
}

// Reads the rows back from the control rather than from the trace, so it gives what is on display.
wxArrayString TracePane::LocalsShown() const
{
    wxArrayString rows;
    for (long i = 0; i < locals->GetItemCount(); ++i)
        rows.Add(locals->GetItemText(i, 0) + " = " + locals->GetItemText(i, 1));
    return rows;
}

void TracePane::ShowLocals()
{
    // Freeze needs its matching Thaw at the end, so nothing in between may return early.
    locals->Freeze();
    locals->DeleteAllItems();
    if (selected >= 0)
    {
        const TraceStep& step = trace.steps[size_t(selected)];
        wxFont changedFont = locals->GetFont();
        changedFont.MakeBold();
        for (const TraceVariable& v : step.locals)
        {
            const long row = locals->InsertItem(locals->GetItemCount(), v.name);
            locals->SetItem(row, 1, v.value);
            // What this step changed stands out.
            const bool changed = std::any_of(step.changed.begin(), step.changed.end(),
                                             [&v](const TraceVariable& c) { return c.name == v.name; });
            // Matched by name: with locals a and b and only b among the changed ones, b's row
            // alone turns bold. A changed variable that is not among the step's locals gets no row
            // here.
            if (changed)
                locals->SetItemFont(row, changedFont);
        }
    }
    locals->Thaw();
}

void TracePane::UpdateButtons()
{
    const bool any = !running && selected >= 0;
    backButton->Enable(any && selected > 0);
    // With three steps and the last selected, 2 + 1 < 3 fails and the button is off. Testing any
    // first keeps -1 out of the cast.
    forwardButton->Enable(any && size_t(selected) + 1 < trace.steps.size());
    // Also off while that step is the selected one, when pressing it would change nothing.
    firstProblemButton->Enable(!running && trace.firstProblemStep >= 0
                               && size_t(trace.firstProblemStep) < trace.steps.size()
                               && trace.firstProblemStep != selected);
}

void TracePane::OnKey(wxKeyEvent& event)
{
    const int key = event.GetKeyCode();
    const int modifiers = event.GetModifiers();
    const bool inList = FindFocus() == steps;
    // Plain arrows step only while the list has the focus, so in the summary they still move the
    // caret; with Alt they step from anywhere in the pane. The modifiers must match exactly, so
    // Ctrl+Alt+Left is passed on.
    const bool plain = modifiers == wxMOD_NONE && inList;
    if ((key == WXK_LEFT || key == WXK_NUMPAD_LEFT) && (plain || modifiers == wxMOD_ALT))
    {
        // The key is used up even at the first step, where Back does nothing.
        Back();
        return;
    }
    if ((key == WXK_RIGHT || key == WXK_NUMPAD_RIGHT) && (plain || modifiers == wxMOD_ALT))
    {
        Forward();
        return;
    }
    event.Skip();
}

// The keys repeat the window names given in the constructor, and a hidden pane yields an empty
// list. The const_cast is needed because the method is const while the result holds plain window
// pointers.
std::vector<std::pair<wxString, wxWindow*>> TracePane::NamedControls() const
{
    if (!IsShownOnScreen())
        return {};
    return {{"tracePane", const_cast<TracePane*>(this)},
            {"traceBack", backButton},
            {"traceForward", forwardButton},
            {"traceFirstProblem", firstProblemButton},
            {"traceClose", closeButton},
            {"traceSummary", summary},
            {"traceSteps", steps},
            {"traceLocals", locals}};
}

std::vector<std::pair<wxString, wxRect>> TracePane::StatePlaces() const
{
    if (!IsShownOnScreen())
        return {};
    const wxRect whole = GetScreenRect();
    // running is tested first, so cancelled is reported only for a trace that has come back.
    const char* state = running ? "running" : trace.cancelled ? "cancelled" : "done";
    std::vector<std::pair<wxString, wxRect>> places = {
        {wxString("traceState.") + state, whole},
        {wxString::Format("tracePixel.%d.%d", trace.x, trace.y), summary->GetScreenRect()}};
    if (selected >= 0)
    {
        wxRect row;
        // The part of the row in sight; a row scrolled out of it stands at
        // the list.
        const wxRect client(steps->GetClientSize());
        // Item rectangles are relative to the list's client area, hence the comparison with client
        // and the conversion to screen coordinates below.
        if (!steps->GetItemRect(selected, row) || !client.Intersects(row))
            row = client;
        // Cuts off what is out of sight: a row from 90 to 110 in a client area 100 high leaves a
        // strip 10 high. The index in the name counts from 0, so "traceStep.4" is the row shown as
        // 5.
        row.Intersect(client);
        places.emplace_back(wxString::Format("traceStep.%d", selected),
                            wxRect(steps->ClientToScreen(row.GetPosition()), row.GetSize()));
    }
    return places;
}
