/*
 * Decides which frame a playing sequence shows or renders next and measures the speed reached.
 * PlayRangeFor gives a range that is not empty, NextPlayIndex loops through it, and
 * NextFrameToRender follows that same order to find work the cache lacks.
 */
#include "core/sequence/PlaybackPlan.h"

#include <wx/intl.h>

#include <algorithm>

PlayRange PlayRangeFor(int32_t min, int32_t max)
{
    PlayRange range;
    range.first = min;
    // Equal limits still give one frame: 5 and 5 become 5 .. 6. At INT32_MAX the end cannot move
    // up, so the start moves down below.
    range.end = max > min ? max : min + (min < INT32_MAX ? 1 : 0);
    if (range.end == range.first)  // min at the very top of the range
        range.first = min - 1;
    return range;
}

int32_t NextPlayIndex(int32_t index, const PlayRange& range)
{
    if (!range.Holds(index) || index + 1 >= range.end)
        return range.first;
    return index + 1;
}

int32_t NextFrameToRender(const FrameCache& cache, int32_t from, const PlayRange& range, int64_t ahead,
                          int32_t busy)
{
    int32_t index = range.Holds(from) ? from : range.first;
    // Never more than one loop, or the same frames would be checked again.
    const int64_t steps = std::min<int64_t>(ahead, range.Count());
    for (int64_t i = 0; i < steps; ++i)
    {
        if (index != busy && !cache.Contains(index))
            return index;
        index = NextPlayIndex(index, range);
    }
    return -1;
}

void FrameRateMeter::Shown(int64_t nowMs)
{
    times.push_back(nowMs);
    // Two times always stay, so a slow sequence still has a gap to measure.
    while (times.size() > 2 && times.front() < nowMs - kWindowMs)
        times.pop_front();
}

double FrameRateMeter::Rate(int64_t nowMs) const
{
    if (times.size() < 2)
        return 0.0;
    const double frames = double(times.size() - 1);
    const int64_t span = times.back() - times.front();
    // Waiting for the next frame longer than the usual gap is part of the truth.
    const int64_t waiting = nowMs - times.back();
    // With 10 gaps over 1000 ms, waiting 50 ms leaves 10 fps; waiting 300 ms counts as 1300 ms,
    // about 7.7 fps.
    const int64_t total = waiting * frames > span ? span + waiting : span;
    return total > 0 ? frames * 1000.0 / double(total) : 0.0;
}

wxString PlaybackStatusText(int32_t index, const PlayRange& range, double fps)
{
    return wxString::Format(_("Frame %lld of %lld, %.1f fps"), static_cast<long long>(int64_t(index) - range.first + 1),
                            static_cast<long long>(range.Count()), fps);
}
