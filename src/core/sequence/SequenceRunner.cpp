/*
 * Steps through a numbered run, passing over kept frames and counting those handed to the saver.
 * Start finds the first frame to render; after that the caller reports each frame to FrameSaving,
 * which returns the next index or ends the run. Both search with NextToRender before they call
 * Plan, because the search raises kept and Plan subtracts it.
 */
#include "core/sequence/SequenceRunner.h"

#include <wx/intl.h>

void SequenceRunner::Start(int32_t first, int32_t end, const wxString& firstName, const wxString& secondName,
                           std::function<bool(int32_t)> keepFrame)
{
    note.clear();
    firstIndex = first;
    keep = std::move(keepFrame);
    kept = 0;
    written = 0;
    startIndex = NextToRender(first, end);
    Plan(end);
    // An empty range still renders its one frame; a resumed one whose frames are all there, none.
    active = !(keep && int64_t(end) > int64_t(first) && startIndex >= end);
    if (active && int64_t(end) > int64_t(first) + 1 && secondName == firstName)
        note = wxString::Format(_("The output name \"%s\" has no number: every frame overwrites it."), firstName);
}

int32_t SequenceRunner::NextToRender(int64_t index, int32_t end)
{
    if (keep)
        while (index < end && keep(int32_t(index)))
        {
            ++kept;
            ++index;
        }
    return index < end ? int32_t(index) : end;
}

// Kept frames leave the plan only once the search has passed them: for 0 to 9 with 0-2 kept it is
// 7, then 6 when a kept frame 5 is reached.
void SequenceRunner::Plan(int32_t end)
{
    // The user may move the end while the run goes on.
    planned = int64_t(end) > int64_t(firstIndex) ? int64_t(end) - int64_t(firstIndex) - kept : 1;
    // An end moved back must not put the plan below what is already written.
    if (planned < written)
        planned = written;
}

void SequenceRunner::Stop()
{
    active = false;
    note.clear();
}

SequenceRunner::Next SequenceRunner::FrameSaving(int32_t index, int32_t end)
{
    // Stop leaves this alone, so a failed write of the last frame can still be placed.
    savingIndex = index;
    ++written;
    Next next;
    // Compared in 64 bits, since index + 1 would overflow at the largest 32-bit index.
    const int32_t following = int64_t(index) + 1 >= end ? end : NextToRender(int64_t(index) + 1, end);
    Plan(end);
    if (following >= end)
    {
        Stop();
        next.finished = true;
        return next;
    }
    next.index = following;
    return next;
}
