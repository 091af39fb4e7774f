/*
 * Keeps shared frames in a map by index and tracks their total size against a fixed bound. Insert
 * ranks the held frames by Distance, which depends on the range from SetRange and the position
 * passed in, and evicts from the far end until the new frame fits. Callers holding a frame from
 * Find keep it alive after eviction.
 */
#include "core/sequence/FrameCache.h"

#include "core/platform/Platform.h"

#include <algorithm>
#include <utility>
#include <vector>

FrameCache::FrameCache(uint64_t byteBound)
    : bound(byteBound)
{
}

uint64_t FrameCache::DefaultBound()
{
    const uint64_t memory = PhysicalMemoryBytes();
    return memory != 0 ? memory / 4 : uint64_t(1) << 30;
}

void FrameCache::SetRange(int32_t rangeFirst, int32_t rangeEnd)
{
    first = rangeFirst;
    // At least one frame, so that Distance does not divide by zero.
    end = rangeEnd > rangeFirst ? rangeEnd : rangeFirst + 1;
}

uint64_t FrameCache::FrameBytes(const PixelBuffer& frame)
{
    return frame.data ? uint64_t(uint32_t(frame.width)) * uint32_t(frame.height) * 3 : 0;
}

int64_t FrameCache::Distance(int32_t index, int32_t position) const
{
    const int64_t count = int64_t(end) - first;
    if (index < first || index >= end)
        return count;
    if (position < first || position >= end)
        position = first;
    // Wraps negative steps round the loop: in 10 .. 19, from 18 to 12 is -6, which becomes 4.
    return ((int64_t(index) - position) % count + count) % count;
}

bool FrameCache::Insert(int32_t index, FramePtr frame, int32_t position)
{
    const uint64_t size = frame ? FrameBytes(*frame) : 0;
    if (size == 0 || size > bound)
        return false;
    auto old = frames.find(index);
    // A frame being replaced frees its own bytes, so they are not counted.
    uint64_t held = bytes - (old != frames.end() ? old->second.bytes : 0);
    // The others in the order they would go; decided before anything is
    // evicted, so a refused frame costs nothing.
    std::vector<std::pair<int64_t, std::map<int32_t, Entry>::iterator>> order;
    for (auto it = frames.begin(); it != frames.end(); ++it)
        if (it != old)
            order.emplace_back(Distance(it->first, position), it);
    std::sort(order.begin(), order.end(), [](const auto& a, const auto& b) {
        return a.first != b.first ? a.first > b.first : a.second->second.serial < b.second->second.serial;
    });
    const int64_t distance = Distance(index, position);
    size_t evict = 0;
    for (; held + size > bound; ++evict)
    {
        // Frames nearer than the new one are not sacrificed for it; at equal distance the held
        // frame goes.
        if (evict == order.size() || order[evict].first < distance)
            return false;
        held -= order[evict].second->second.bytes;
    }
    // Erasing from a map leaves its other iterators valid, including old.
    for (size_t i = 0; i < evict; ++i)
        frames.erase(order[i].second);
    if (old != frames.end())
        frames.erase(old);
    bytes = held + size;
    frames[index] = Entry{std::move(frame), size, nextSerial++};
    return true;
}

FramePtr FrameCache::Find(int32_t index) const
{
    auto it = frames.find(index);
    return it != frames.end() ? it->second.frame : nullptr;
}

void FrameCache::Clear()
{
    frames.clear();
    bytes = 0;
}

uint64_t FrameCache::FramesThatFit(uint64_t frameBytes) const
{
    return frameBytes != 0 ? bound / frameBytes : 0;
}
