#include "core/sequence/FrameChunks.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

// The whole 32-bit range, more than INT32_MAX frames, splits without overflow.
TEST(FrameChunks, TheWidestRangeSplitsWithoutOverflow)
{
    const int32_t lowest = std::numeric_limits<int32_t>::min();
    const int32_t highest = std::numeric_limits<int32_t>::max();
    int64_t expectedFirst = lowest;
    for (int32_t k = 0; k < 3; ++k)
    {
        const FrameSpan span = ChunkOfRange(lowest, highest, k, 3);
        EXPECT_EQ(span.first, expectedFirst) << k;
        expectedFirst = span.end;
    }
    EXPECT_EQ(expectedFirst, highest);
    // 2^32 - 1 frames in INT32_MAX chunks: the first of three, the rest of two.
    EXPECT_EQ(int64_t(ChunkOfRange(lowest, highest, 0, highest).end) - lowest, 3);
    const FrameSpan last = ChunkOfRange(lowest, highest, highest - 1, highest);
    EXPECT_EQ(int64_t(last.end) - last.first, 2);
    EXPECT_EQ(last.end, highest);
}

TEST(FrameChunks, AnEmptyRangeGivesEmptyChunks)
{
    for (const int32_t k : {0, 1})
    {
        const FrameSpan span = ChunkOfRange(5, 3, k, 2);
        EXPECT_EQ(span.first, span.end);
    }
}
