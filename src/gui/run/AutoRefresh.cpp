/*
 * Each text change restarts a one-shot timer; when it fires, TypingStopped offers the script to
 * playback first, then generates unless something holds it back. GenerationStopped records which
 * text to skip.
 */
#include "gui/run/AutoRefresh.h"

AutoRefresh::AutoRefresh(AutoRefreshHost refreshHost) : host(std::move(refreshHost)), timer(this)
{
    Bind(wxEVT_TIMER, [this](wxTimerEvent&) { TypingStopped(); });
}

AutoRefresh::~AutoRefresh()
{
    timer.Stop();
}

void AutoRefresh::SetOn(bool enable)
{
    on = enable;
    if (!on)
        timer.Stop();
}

void AutoRefresh::TextChanged()
{
    if (on)
        timer.StartOnce(kDelayMs);
}

void AutoRefresh::TypingStopped()
{
    if (!on)
        return;
    const wxString script = host.scriptText();
    if (host.playbackTakes(script))
        return;
    if (host.heldBack() || running)
        return;
    if (hasStoppedScript && script == stoppedScriptText)
        return;
    // Turns away a second call made while generate is still on the stack.
    running = true;
    host.generate(GenerationReason::AutoRefresh);
    running = false;
}

void AutoRefresh::GenerationStopped(const wxString& script, bool stopped)
{
    hasStoppedScript = stopped;
    if (stopped)
        stoppedScriptText = script;
}
