/*
 * Decides step breaks from two flags and the time since the previous edit.
 */
#include "core/editor/TypingUndoSteps.h"

#include <utility>

TypingUndoSteps::TypingUndoSteps(Clock clock) : clock(std::move(clock))
{
}

bool TypingUndoSteps::StartsStep(const wxString& inserted)
{
    const auto now = clock();
    const bool starts = restarted || lineEnded || now - last >= kPause;
    restarted = false;
    // Also set by joined edits, so only gaps between neighbours count.
    last = now;
    lineEnded = !inserted.empty() && inserted.Last() == '\n';
    return starts;
}

void TypingUndoSteps::Restart()
{
    restarted = true;
    lineEnded = false;
}
