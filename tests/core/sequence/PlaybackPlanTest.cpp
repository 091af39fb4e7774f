#include "core/sequence/PlaybackPlan.h"

#include <gtest/gtest.h>

namespace
{
FramePtr Frame()
{
    return std::make_shared<PixelBuffer>(AllocatePixelBuffer(1, 1));
}
}  // namespace

TEST(PlaybackPlan, RangeIsMinToMaxMinusOneAndLoops)
{
    const PlayRange range = PlayRangeFor(3, 6);
    EXPECT_EQ(range.Count(), 3);
    const struct
    {
        int32_t index, next;
    } cases[] = {{3, 4}, {4, 5}, {5, 3}, {6, 3}, {-1, 3}, {100, 3}};
    for (const auto& c : cases)
        EXPECT_EQ(NextPlayIndex(c.index, range), c.next) << c.index;
    // An empty range plays its minimum alone, as a sequence run writes it.
    for (int32_t max : {5, 4, -10})
    {
        const PlayRange one = PlayRangeFor(5, max);
        EXPECT_EQ(one.first, 5);
        EXPECT_EQ(one.Count(), 1);
        EXPECT_EQ(NextPlayIndex(5, one), 5);
    }
}

TEST(PlaybackPlan, RendersTheFirstMissingFrameAheadWithinTheLookahead)
{
    FrameCache cache(1000);
    const PlayRange range = PlayRangeFor(0, 5);
    cache.SetRange(range.first, range.end);
    for (int32_t i : {2, 3})
        cache.Insert(i, Frame(), 2);
    EXPECT_EQ(NextFrameToRender(cache, 2, range, 5), 4);
    EXPECT_EQ(NextFrameToRender(cache, 2, range, 5, 4), 0);  // 4 is in flight; loop round
    EXPECT_EQ(NextFrameToRender(cache, 2, range, 2), -1);    // only 2 and 3 are wanted yet
    EXPECT_EQ(NextFrameToRender(cache, 9, range, 1), 0);     // outside: from the first
    for (int32_t i : {0, 1, 4})
        cache.Insert(i, Frame(), 2);
    EXPECT_EQ(NextFrameToRender(cache, 2, range, 100), -1);
}

TEST(PlaybackPlan, ReachedRateFollowsTheFramesShown)
{
    FrameRateMeter meter;
    EXPECT_EQ(meter.Rate(0), 0.0);
    for (int64_t t = 0; t <= 1000; t += 40)  // 25 frames a second
        meter.Shown(t);
    EXPECT_NEAR(meter.Rate(1010), 25.0, 0.01);
    // A stall shows at once: half a second since the last frame.
    EXPECT_LT(meter.Rate(1500), 17.0);
    // Old frames leave the window: now one frame every 200 ms.
    for (int64_t t = 1200; t <= 5000; t += 200)
        meter.Shown(t);
    EXPECT_NEAR(meter.Rate(5000), 5.0, 0.01);
    meter.Reset();
    EXPECT_EQ(meter.Rate(5000), 0.0);
}

TEST(PlaybackPlan, StatusTextCountsFromTheFirstFrame)
{
    EXPECT_EQ(PlaybackStatusText(12, PlayRangeFor(10, 20), 23.96), "Frame 3 of 10, 24.0 fps");
    EXPECT_EQ(PlaybackStatusText(0, PlayRangeFor(0, 100), 0.0), "Frame 1 of 100, 0.0 fps");
}
