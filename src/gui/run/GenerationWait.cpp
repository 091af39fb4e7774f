/*
 * Keeps a blocked window alive through repeated calls to Poll. Each call checks Escape first,
 * then, once the wait has lasted long enough, sets the busy cursor, shows progress and repaints,
 * the last two at their own intervals. DiscardQueuedInput stands apart and empties the input queue
 * before a question is shown.
 */
#include "gui/run/GenerationWait.h"

#include "core/sequence/SequenceProgress.h"
#include "gui/app/DesktopFocus.h"

#include <wx/evtloop.h>
#include <wx/utils.h>

namespace
{
constexpr long kShowEveryMs = 200;
constexpr long kRepaintEveryMs = 40;
}  // namespace

GenerationWait::GenerationWait(wxTopLevelWindow& topWindow, std::atomic<bool>& cancelFlag)
    : window(topWindow), cancel(cancelFlag), escapeArmed(!wxGetKeyState(WXK_ESCAPE))
{
}

GenerationWait::~GenerationWait()
{
    if (busy)
        wxEndBusyCursor();
}

void GenerationWait::Poll()
{
    if (!wxGetKeyState(WXK_ESCAPE))
        escapeArmed = true;
    else if (escapeArmed && KeyboardFocusIsOurs(window))
        cancel.store(true);

    // Escape was handled above, so a cancel works even in the first 300 ms.
    const long now = watch.Time();
    if (now < kShowAfterMs)
        return;
    if (!busy)
    {
        busy = true;
        wxBeginBusyCursor();
    }
    // lastShown is 0 until the first line, which therefore appears at once: shown at 300 ms, the
    // next comes at 500 or later.
    if (show && (lastShown == 0 || now - lastShown >= kShowEveryMs))
    {
        lastShown = now;
        show(GenerationProgressText(rowsDone.load(std::memory_order_relaxed), height, now));
    }
    if (now - lastRepaint >= kRepaintEveryMs)
    {
        lastRepaint = now;
        // Paint, size and focus only: input stays queued for afterwards, and
        // the window stays drawn while it waits.
        if (wxEventLoopBase* loop = wxEventLoopBase::GetActive())
            loop->YieldFor(wxEVT_CATEGORY_UI);
    }
}

void DiscardQueuedInput(wxTopLevelWindow& window)
{
    wxEventLoopBase* loop = wxEventLoopBase::GetActive();
    if (loop == nullptr)
        return;
    // A disabled window receives its queued input and drops it.
    const bool enabled = window.IsEnabled();
    window.Disable();
    loop->YieldFor(wxEVT_CATEGORY_UI | wxEVT_CATEGORY_USER_INPUT);
    if (enabled)
        window.Enable();
}
