/*
 * Steps a run through its range: Start sets the counters, then each FrameSaving call counts one
 * frame and returns the next index, calling Stop itself at the end. Stop leaves the counters
 * readable.
 */
#include "core/sequence/SequenceRunner.h"

#include <wx/intl.h>

void SequenceRunner::Start(int32_t first, int32_t end, const wxString& firstName, const wxString& secondName)
{
    active = true;
    note.clear();
    firstIndex = first;
    written = 0;
    planned = int64_t(end) > int64_t(first) ? int64_t(end) - int64_t(first) : 1;
    if (int64_t(end) > int64_t(first) + 1 && secondName == firstName)
        note = wxString::Format(_("The output name \"%s\" has no number: every frame overwrites it."), firstName);
}

void SequenceRunner::Stop()
{
    active = false;
    note.clear();
}

SequenceRunner::Next SequenceRunner::FrameSaving(int32_t index, int32_t end)
{
    savingIndex = index;
    ++written;
    // The user may move the end while the run goes on.
    planned = int64_t(end) > int64_t(firstIndex) ? int64_t(end) - int64_t(firstIndex) : 1;
    // With 5 frames written and the range cut to 3, planned becomes 5, never less than written.
    if (planned < written)
        planned = written;
    Next next;
    if (int64_t(index) + 1 >= end)
    {
        Stop();
        next.finished = true;
        return next;
    }
    next.index = index + 1;
    return next;
}
