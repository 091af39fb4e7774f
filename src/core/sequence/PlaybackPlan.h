#pragma once
// What a playing sequence does next, as plain arithmetic: the play range and
// its order, which frame to render ahead, the rate actually reached, and the
// status text. The window's clock and threads stay outside.

#include "core/sequence/FrameCache.h"

#include <wx/string.h>

#include <cstdint>
#include <deque>

// Frames first .. end - 1, as a sequence run renders them; a maximum not
// above the minimum plays the one frame at the minimum.
struct PlayRange
{
    int32_t first = 0;
    int32_t end = 1;
    int32_t Count() const { return int32_t(int64_t(end) - first); }
    bool Holds(int32_t index) const { return index >= first && index < end; }
};

PlayRange PlayRangeFor(int32_t min, int32_t max);

// The frame after index, back to the first after the last; an index outside
// the range goes to the first.
int32_t NextPlayIndex(int32_t index, const PlayRange& range);

// The first frame from `from` on, in play order and at most `ahead` frames
// (the whole range at most), that the cache lacks and that is not `busy`;
// -1 when every one of them is there.
int32_t NextFrameToRender(const FrameCache& cache, int32_t from, const PlayRange& range, int64_t ahead,
                          int32_t busy = -1);

// The rate at which frames were really shown, over the last two seconds. A
// wait longer than the frames' usual gap counts, so a stall shows at once.
class FrameRateMeter
{
public:
    void Shown(int64_t nowMs);
    double Rate(int64_t nowMs) const;
    void Reset() { times.clear(); }

    static constexpr int64_t kWindowMs = 2000;

private:
    std::deque<int64_t> times;
};

// "Frame k of N, x.x fps": k counts from 1 at the range's first frame.
wxString PlaybackStatusText(int32_t index, const PlayRange& range, double fps);
