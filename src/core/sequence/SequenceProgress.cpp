/*
 * Turns frame counts and milliseconds into the translatable texts shown while work runs and after
 * it ends. RemainingMs makes the estimate, and its -1 for an unknown time is what the sequence and
 * export texts test before they mention time left. Every text that shows a time passes it through
 * FormatDuration. Nothing is kept between calls, so the caller supplies all the counts each time.
 */
#include "core/sequence/SequenceProgress.h"

#include <wx/intl.h>

wxString FormatDuration(int64_t ms)
{
    // Rounds down to whole seconds: 1999 ms reads 0:01.
    const int64_t seconds = ms > 0 ? ms / 1000 : 0;
    const long long h = seconds / 3600;
    // 3723000 ms is 3723 s, or 62 full minutes: 2 are left after the hour, then 3 seconds, so
    // 1:02:03.
    const long long m = seconds / 60 % 60;
    const long long s = seconds % 60;
    if (h > 0)
        return wxString::Format("%lld:%02lld:%02lld", h, m, s);
    return wxString::Format("%lld:%02lld", m, s);
}

// 10000 ms for 4 of 10 frames is 2500 ms each, so the 6 left take 15000.
int64_t RemainingMs(int64_t elapsedMs, int64_t framesDone, int64_t framesTotal)
{
    // With no frame done the division below would be by zero.
    if (framesDone <= 0 || elapsedMs < 0)
        return -1;
    // Also covers a total below the frames done, where the formula would go negative and read as
    // unknown.
    if (framesDone >= framesTotal)
        return 0;
    // In double: a long run's elapsed times frames left can pass 2^63.
    return static_cast<int64_t>(static_cast<double>(elapsedMs) / static_cast<double>(framesDone)
                                * static_cast<double>(framesTotal - framesDone));
}

wxString GenerationProgressText(int32_t rowsDone, int32_t height, int64_t elapsedMs)
{
    if (height <= 0)
        return wxString::Format(_("Generating: %s. Esc cancels."), FormatDuration(elapsedMs));
    // Holds the row within 0 to height whatever count comes in.
    const int32_t rows = rowsDone < 0 ? 0 : (rowsDone > height ? height : rowsDone);
    return wxString::Format(_("Generating: row %ld of %ld, %s. Esc cancels."), static_cast<long>(rows),
                            static_cast<long>(height), FormatDuration(elapsedMs));
}

wxString SequenceProgressText(int64_t frame, int64_t total, int64_t elapsedMs, int64_t remainingMs)
{
    // A negative value means no estimate yet, so the text leaves the time left out.
    if (remainingMs < 0)
        return wxString::Format(_("Frame %lld of %lld, %s elapsed. Esc cancels."), static_cast<long long>(frame),
                                static_cast<long long>(total), FormatDuration(elapsedMs));
    return wxString::Format(_("Frame %lld of %lld, %s elapsed, about %s left. Esc cancels."),
                            static_cast<long long>(frame), static_cast<long long>(total), FormatDuration(elapsedMs),
                            FormatDuration(remainingMs));
}

wxString SequenceEndText(int64_t written, const wxString& firstName, const wxString& lastName, bool complete)
{
    const wxString head = complete ? _("Sequence finished") : _("Sequence stopped");
    if (written <= 0)
        return wxString::Format(_("%s: no frame was written."), head);
    // A single frame is named by lastName, so the caller must set that one even here.
    if (written == 1)
        return wxString::Format(_("%s: one frame written to \"%s\"."), head, lastName);
    // With equal names a range would show the same file twice, so it is given once.
    if (firstName == lastName)
        return wxString::Format(_("%s: %lld frames written to \"%s\"."), head, static_cast<long long>(written),
                                lastName);
    return wxString::Format(_("%s: %lld frames written, \"%s\" to \"%s\"."), head, static_cast<long long>(written),
                            firstName, lastName);
}

wxString ExportProgressText(int64_t frame, int64_t total, int64_t elapsedMs, int64_t remainingMs)
{
    const wxString head = wxString::Format(_("Exporting frame %lld of %lld… Esc cancels."),
                                           static_cast<long long>(frame), static_cast<long long>(total));
    if (remainingMs < 0)
        return head + "\n" + wxString::Format(_("%s elapsed."), FormatDuration(elapsedMs));
    return head + "\n"
           + wxString::Format(_("%s elapsed, about %s left."), FormatDuration(elapsedMs), FormatDuration(remainingMs));
}

wxString ExportWritingText(int64_t frame, int64_t total, int64_t elapsedMs)
{
    const wxString head = _("Writing the animation file… Esc cancels.");
    // Only a negative frame counts as unknown; 0 still shows the count.
    if (frame < 0)
        return head + "\n" + wxString::Format(_("%s elapsed."), FormatDuration(elapsedMs));
    return head + "\n"
           + wxString::Format(_("Frame %lld of %lld, %s elapsed."), static_cast<long long>(frame),
                              static_cast<long long>(total), FormatDuration(elapsedMs));
}
