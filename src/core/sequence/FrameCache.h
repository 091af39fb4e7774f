#pragma once
// Rendered frames of a playing sequence, kept in memory up to a byte bound.
// When a new frame does not fit, the frames the playback needs last go
// first: those furthest ahead of the play position in play order (the frame
// just shown is needed again only after a whole loop), the oldest first
// among equals. Frames outside the play range count as furthest of all.

#include "core/engine/RenderRequest.h"

#include <cstdint>
#include <map>
#include <memory>

using FramePtr = std::shared_ptr<const PixelBuffer>;

class FrameCache
{
public:
    explicit FrameCache(uint64_t byteBound);

    // A quarter of physical memory; 1 GiB when that cannot be told.
    static uint64_t DefaultBound();

    // The play order the distances are counted in: first .. end - 1, looping.
    void SetRange(int32_t first, int32_t end);

    // Stores the frame for index (replacing one held for it), evicting as
    // above. False, and nothing changes, when the frame is empty, larger than
    // the bound, or itself the one the playback would need last.
    bool Insert(int32_t index, FramePtr frame, int32_t position);
    // Null when not held.
    FramePtr Find(int32_t index) const;
    bool Contains(int32_t index) const { return frames.count(index) != 0; }
    void Clear();

    uint64_t Bytes() const { return bytes; }
    size_t Count() const { return frames.size(); }
    uint64_t Bound() const { return bound; }
    // How many frames of this size the bound holds.
    uint64_t FramesThatFit(uint64_t frameBytes) const;

    // Steps from position to index in play order.
    int64_t Distance(int32_t index, int32_t position) const;

    static uint64_t FrameBytes(const PixelBuffer& frame);

private:
    struct Entry
    {
        FramePtr frame;
        uint64_t bytes = 0;
        uint64_t serial = 0;
    };
    uint64_t bound;
    uint64_t bytes = 0;
    uint64_t nextSerial = 0;
    int32_t first = 0;
    int32_t end = 1;
    std::map<int32_t, Entry> frames;
};
