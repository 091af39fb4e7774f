#pragma once
// The trace pane: the steps of one pixel's trace in a list, the locals at the
// selected step, Back and Forward, and "First problem". It only shows a
// trace; TraceController runs them and puts the pane beside the message box.
//
// Keys with the focus in the pane: Up and Down (or Left and Right, or
// Alt+Left and Alt+Right from any of its controls) step back and forward.

#include "core/trace/PixelTrace.h"

#include <wx/panel.h>

#include <functional>
#include <utility>
#include <vector>

class wxButton;
class wxListCtrl;
class wxTextCtrl;
class TraceStepList;

class TracePane : public wxPanel
{
public:
    explicit TracePane(wxWindow* parent);
    ~TracePane() override;

    // Says that pixel (x, y) is being traced; the old trace goes.
    void ShowRunning(int32_t x, int32_t y);
    // Shows the trace with a note below its summary (may be empty) and
    // selects its first step.
    void ShowTrace(PixelTrace trace, const wxString& note);
    const PixelTrace& Trace() const { return trace; }
    // The summary as shown: pixel, colour, returns, messages and the note.
    wxString SummaryText() const;

    // The selected step, -1 when none. Selecting one tells onStepLine its line.
    int SelectedStep() const { return selected; }
    void SelectStep(int index);
    // One step back or forward; false at either end (nothing changes).
    bool Back();
    bool Forward();
    // Selects the first step that produced a problem; false when none did.
    bool FirstProblem();
    // One line of the steps list: what the step changed, called and printed.
    static wxString StepText(const PixelTrace& trace, size_t index);
    // The locals list's rows at the selected step, "name = value".
    wxArrayString LocalsShown() const;

    // For the widget map, while the pane shows: its controls, and places
    // that tell its state by their names ("traceState.done", the pixel as
    // "tracePixel.X.Y", the selected step's row as "traceStep.N" from 0).
    std::vector<std::pair<wxString, wxWindow*>> NamedControls() const;
    std::vector<std::pair<wxString, wxRect>> StatePlaces() const;

    // Told the line of the step selected; 0 when the trace shows none.
    std::function<void(int line)> onStepLine;
    // Asked to close the pane (its Close button).
    std::function<void()> onClose;

    wxButton* backButton = nullptr;
    wxButton* forwardButton = nullptr;
    wxButton* firstProblemButton = nullptr;
    wxButton* closeButton = nullptr;
    wxTextCtrl* summary = nullptr;
    wxListCtrl* steps = nullptr;
    wxListCtrl* locals = nullptr;

private:
    void ShowLocals();
    void UpdateButtons();
    void OnKey(wxKeyEvent& event);

    TraceStepList* stepList = nullptr;
    PixelTrace trace;
    wxString note;
    bool running = false;
    int selected = -1;
};
