#pragma once
// Edit > Auto Refresh: a generation a moment after typing stops, stopped
// when it runs too long. A script that was stopped (by this limit or by
// Escape) is left alone until its text changes. Off at every start.

#include "gui/run/GenerationReason.h"

#include <wx/event.h>
#include <wx/timer.h>

#include <functional>

struct AutoRefreshHost
{
    std::function<wxString()> scriptText;
    // Nothing may start now (a sequence makes its own generations, a modal
    // dialog has disabled the window).
    std::function<bool()> heldBack;
    // Playing: the new script goes to the playback instead.
    std::function<bool(const wxString& script)> playbackTakes;
    std::function<void(GenerationReason)> generate;
};

class AutoRefresh : public wxEvtHandler
{
public:
    explicit AutoRefresh(AutoRefreshHost host);
    ~AutoRefresh() override;
    AutoRefresh(const AutoRefresh&) = delete;
    AutoRefresh& operator=(const AutoRefresh&) = delete;

    bool IsOn() const { return on; }
    void SetOn(bool enable);
    // Each change starts the wait again.
    void TextChanged();
    // The wait is over: generates unless held back or already stopped.
    void TypingStopped();
    // The wait now running ends without a generation.
    void CancelWait() { timer.Stop(); }

    // How long an automatic generation may run before it is stopped.
    long TimeLimitMs() const { return timeLimitMs; }
    void SetTimeLimitMs(long ms) { timeLimitMs = ms; }
    // A generation of script was cancelled or ran out of time; stopped false
    // after one that ran to its end.
    void GenerationStopped(const wxString& script, bool stopped);

    static constexpr int kDelayMs = 500;

private:
    AutoRefreshHost host;
    wxTimer timer;
    bool on = false;
    long timeLimitMs = 3000;
    bool running = false;
    bool hasStoppedScript = false;
    wxString stoppedScriptText;
};
