#pragma once
// One blocking render in the window, whoever asked for it: a generation (the
// refresh tool, F5, a sequence frame, auto refresh) or an animation export.
// A GenerationRun on the stack marks the window busy, keeps the recovery copy
// before any script runs, clears the cancel flag and waits as GenerationWait
// does; its end says when the copy could not be kept and closes the window if
// the close box was used meanwhile. Nothing else sets those up or tears them
// down.

#include "gui/run/GenerationWait.h"

#include <wx/string.h>
#include <wx/toplevel.h>

#include <atomic>
#include <chrono>
#include <functional>

class ScriptRecovery;
struct GenerationSettings;

// The window's side of every run: owned by the frame, shared by the runs.
class GenerationGate
{
public:
    struct Hooks
    {
        wxTopLevelWindow* window = nullptr;
        // The unsaved script's copy; may be null (then nothing is kept).
        ScriptRecovery* recovery = nullptr;
        // Below the run's own messages.
        std::function<void(const wxString&)> appendMessage;
        // The user gave up on a script that cancel cannot reach.
        std::function<void()> quitKeepingScript;
    };

    explicit GenerationGate(Hooks hooks) : hooks(std::move(hooks)) {}
    GenerationGate(const GenerationGate&) = delete;
    GenerationGate& operator=(const GenerationGate&) = delete;

    // A run is under way: nothing may start another or close the window
    // beneath its wait.
    bool Busy() const { return busy; }
    // Set by Escape (or the close box) during a run; read by the engine.
    std::atomic<bool>& CancelFlag() { return cancel; }
    // The close box during a run: stop it, and close once it has ended.
    void CancelAndClose()
    {
        cancel.store(true);
        closeAfter = true;
    }
    void SetRecovery(ScriptRecovery* copy) { hooks.recovery = copy; }

    // A cancel that has not stopped the script after this long is a script
    // stuck inside one library call: the window offers to quit.
    static constexpr int kStuckScriptMs = 2000;

private:
    friend class GenerationRun;
    Hooks hooks;
    bool busy = false;
    bool closeAfter = false;
    std::atomic<bool> cancel{false};
};

class GenerationRun
{
public:
    // gate must not be Busy.
    explicit GenerationRun(GenerationGate& gate);
    ~GenerationRun();
    GenerationRun(const GenerationRun&) = delete;
    GenerationRun& operator=(const GenerationRun&) = delete;

    // Hands the engine this run's cancel flag, progress counter and wait;
    // the wait's progress is by rows unless the script is a whole-image
    // one. alsoOnWait runs at every poll after the run's own work.
    void Attach(GenerationSettings& settings, bool wholeImage, std::function<void()> alsoOnWait = {});
    // Repaints, Escape, progress and the stuck-script question; for the
    // stretches of a run the engine does not poll.
    void Poll();
    bool CancelAsked() const { return gate.cancel.load(); }
    void Cancel() { gate.cancel.store(true); }
    long ElapsedMs() const { return wait.ElapsedMs(); }
    // Says now, below the messages shown, that the recovery copy could not
    // be kept (else the end of the run says it).
    void ReportCopyNotKept();
    GenerationWait& Wait() { return wait; }

private:
    // Once a cancel has not taken effect for kStuckScriptMs, says so and
    // offers to quit keeping the script.
    void CheckCancelTakesEffect();

    GenerationGate& gate;
    bool notKept = false;
    bool cancelSeen = false;
    std::chrono::steady_clock::time_point nextStuckOffer;
    GenerationWait wait;
};
