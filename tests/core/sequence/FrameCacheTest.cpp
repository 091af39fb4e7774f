/*
 * Fills a cache that is bounded in bytes and checks what it keeps. Frames are one pixel high, so a
 * width of 10 costs 30 bytes and each bound can be read as a number of frames. Which frame has to
 * go depends on the range set with SetRange and the play position passed to Insert. The last test
 * checks the distance behind that order directly.
 */
#include "core/sequence/FrameCache.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace
{

// A frame of width x 1 pixels (3 * width bytes) whose bytes all read `fill`.
FramePtr Frame(int32_t width, unsigned char fill = 0)
{
    auto buffer = std::make_shared<PixelBuffer>(AllocatePixelBuffer(width, 1));
    std::memset(buffer->data.get(), fill, size_t(width) * 3);
    return buffer;
}

// Lists the held indices from first up to but not including end, in rising order, so they compare
// directly with a written list.
std::vector<int32_t> Held(const FrameCache& cache, int32_t first, int32_t end)
{
    std::vector<int32_t> held;
    for (int32_t i = first; i < end; ++i)
        if (cache.Contains(i))
            held.push_back(i);
    return held;
}

}  // namespace

TEST(FrameCache, HoldsWhatWasInsertedAndCountsItsBytes)
{
    FrameCache cache(1000);
    cache.SetRange(0, 10);
    EXPECT_EQ(cache.Find(3), nullptr);
    ASSERT_TRUE(cache.Insert(3, Frame(10, 7), 0));
    ASSERT_TRUE(cache.Insert(4, Frame(20), 0));
    // 10 and 20 pixels at 3 bytes each: 30 + 60.
    EXPECT_EQ(cache.Bytes(), 90u);
    EXPECT_EQ(cache.Count(), 2u);
    ASSERT_NE(cache.Find(3), nullptr);
    // Byte 29 is the last of the 30, so the whole frame has kept its fill.
    EXPECT_EQ(cache.Find(3)->data.get()[29], 7);
    // Replacing a frame counts only the new one.
    ASSERT_TRUE(cache.Insert(3, Frame(5), 0));
    // The new frame 3 takes 15 bytes beside the 60 of frame 4; adding without taking off the old
    // 30 would give 105.
    EXPECT_EQ(cache.Bytes(), 75u);
    cache.Clear();
    EXPECT_EQ(cache.Bytes(), 0u);
    EXPECT_EQ(cache.Find(4), nullptr);
}

TEST(FrameCache, RefusesEmptyAndOversizedFrames)
{
    FrameCache cache(30);
    EXPECT_FALSE(cache.Insert(0, nullptr, 0));
    EXPECT_FALSE(cache.Insert(0, std::make_shared<PixelBuffer>(), 0));
    // 33 bytes against a bound of 30 is refused even in an empty cache, while the 30 bytes below
    // fit exactly.
    EXPECT_FALSE(cache.Insert(0, Frame(11), 0));
    EXPECT_TRUE(cache.Insert(0, Frame(10), 0));
    EXPECT_EQ(cache.Bytes(), 30u);
}

TEST(FrameCache, EvictsTheFramesFurthestAheadOfThePlayPosition)
{
    // Room for four frames of 30 bytes; range 0..9, playing at 6.
    FrameCache cache(120);
    cache.SetRange(0, 10);
    for (int32_t i : {6, 7, 8, 9})
        ASSERT_TRUE(cache.Insert(i, Frame(10), 6));
    // At 8 the play has passed 6 and 7: they come round last.
    ASSERT_TRUE(cache.Insert(0, Frame(10), 8));
    // Seen from 8, frame 9 is 1 away, 0 is 2, 6 is 8 and 7 is 9, so 7 goes first and 6 follows at
    // the next insert.
    EXPECT_EQ(Held(cache, 0, 10), (std::vector<int32_t>{0, 6, 8, 9}));
    ASSERT_TRUE(cache.Insert(1, Frame(10), 8));
    EXPECT_EQ(Held(cache, 0, 10), (std::vector<int32_t>{0, 1, 8, 9}));
    EXPECT_EQ(cache.Bytes(), 120u);
    // A frame needed after all the held ones is not worth a place.
    EXPECT_FALSE(cache.Insert(5, Frame(10), 8));
    // Frame 5 is 7 away from 8 and the furthest held one, 1, only 3. The refused insert must leave
    // the others in place.
    EXPECT_EQ(Held(cache, 0, 10), (std::vector<int32_t>{0, 1, 8, 9}));
}

TEST(FrameCache, FramesOutsideTheRangeGoFirstOldestFirst)
{
    // Room for three frames, so the fourth insert has to evict 20 and the fifth 15, while 9 stays
    // although it is the furthest inside the range.
    FrameCache cache(90);
    cache.SetRange(0, 10);
    ASSERT_TRUE(cache.Insert(20, Frame(10), 0));  // e.g. scrubbed to the slider's end
    ASSERT_TRUE(cache.Insert(15, Frame(10), 0));
    ASSERT_TRUE(cache.Insert(9, Frame(10), 0));
    ASSERT_TRUE(cache.Insert(1, Frame(10), 0));
    EXPECT_FALSE(cache.Contains(20));
    EXPECT_TRUE(cache.Contains(15));
    ASSERT_TRUE(cache.Insert(2, Frame(10), 0));
    EXPECT_EQ(Held(cache, 0, 30), (std::vector<int32_t>{1, 2, 9}));
}

TEST(FrameCache, ABigFrameEvictsSeveralSmallOnes)
{
    FrameCache cache(90);
    cache.SetRange(0, 5);
    for (int32_t i : {0, 1, 2})
        ASSERT_TRUE(cache.Insert(i, Frame(10), 0));
    ASSERT_TRUE(cache.Insert(3, Frame(20), 3));  // 60 bytes: two must go, 1 and 2 (0 comes soonest)
    EXPECT_EQ(Held(cache, 0, 5), (std::vector<int32_t>{0, 3}));
    EXPECT_EQ(cache.Bytes(), 90u);
}

TEST(FrameCache, DistancesLoopRoundTheRange)
{
    FrameCache cache(1);
    // The end is exclusive: four frames, 5 to 8. From 7 the order is 7, 8, 5, 6, so 6 is 3 away.
    // An index outside gets 4, more than any inside, and a position outside counts from the first
    // frame, so 6 seen from 100 is 1 away.
    cache.SetRange(5, 9);
    const struct
    {
        int32_t index, position;
        int64_t distance;
    } cases[] = {{5, 5, 0}, {8, 5, 3}, {5, 8, 1}, {6, 7, 3}, {4, 5, 4}, {9, 5, 4}, {6, 100, 1}};
    for (const auto& c : cases)
        EXPECT_EQ(cache.Distance(c.index, c.position), c.distance) << c.index << " from " << c.position;
    EXPECT_EQ(cache.FramesThatFit(0), 0u);
    EXPECT_GT(FrameCache::DefaultBound(), 0u);
}
