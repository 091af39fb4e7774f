#pragma once
// The texts that tell the user how long work is going, and the estimate of
// what is left. Plain arithmetic on counts and milliseconds, so the window
// shows them and tests check them without a clock.

#include <wx/string.h>

#include <cstdint>

// "0:07", "12:05", "1:02:03": minutes and seconds, hours only when needed.
// Negative times read as 0:00.
wxString FormatDuration(int64_t ms);

// What the frames not yet done will take at the pace of those done: elapsed
// / done * (total - done). -1 when nothing is done yet (no pace to go by).
int64_t RemainingMs(int64_t elapsedMs, int64_t framesDone, int64_t framesTotal);

// One generation under way: rows done of height and the time so far; a
// height of 0 or less (a whole-image script, which has no rows to count)
// gives the time alone.
wxString GenerationProgressText(int32_t rowsDone, int32_t height, int64_t elapsedMs);

// A sequence under way: frame `frame` (1-based) of total, the time since the
// start and, when known (remainingMs >= 0), the time left.
wxString SequenceProgressText(int64_t frame, int64_t total, int64_t elapsedMs, int64_t remainingMs);

// An animation export under way: "Exporting frame k of N… Esc cancels.",
// then the time so far and, when known, the time left.
wxString ExportProgressText(int64_t frame, int64_t total, int64_t elapsedMs, int64_t remainingMs);

// The file of an export being written: "Writing the animation file… Esc
// cancels.", then frame k of N when known (k >= 0) and the time so far.
wxString ExportWritingText(int64_t frame, int64_t total, int64_t elapsedMs);

// The message a run leaves behind: how many frames were written and where.
// complete says whether it went to the end of its range.
wxString SequenceEndText(int64_t written, const wxString& firstName, const wxString& lastName, bool complete);
