/*
 * Checks how text becomes a frame index and how an index becomes a time within its range. Parsing
 * never fails, as unusable text gives 0. The time is (cur - min) / (max - min), with differences
 * taken in 32 bits and no clamping, so ranges that are empty, reversed or very wide have defined
 * results too.
 */
#include "core/sequence/SequenceRange.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

namespace
{
const int32_t int32Min = std::numeric_limits<int32_t>::min();
const int32_t int32Max = std::numeric_limits<int32_t>::max();
} // namespace

TEST(SequenceRangeTest, ParseIndexReadsTheLeadingNumber)
{
    struct Case
    {
        const char* text;
        int32_t expected;
    };
    // Leading white space and one sign are accepted, and reading stops at the first character that
    // is no digit, so "0x1A" gives 0. Numbers beyond 32 bits give 0 and not the nearest limit. The
    // longest one would not fit in 64 bits either.
    const Case cases[] = {
        {"0", 0},
        {"100", 100},
        {" 7", 7},
        {"\t\n 42", 42},
        {"12abc", 12},
        {"12 34", 12},
        {"abc", 0},
        {"", 0},
        {"-3", -3},
        {"+4", 4},
        {"- 3", 0},
        {"0x1A", 0},
        {"007", 7},
        {"2147483647", int32Max},
        {"-2147483648", int32Min},
        {"2147483648", 0},
        {"-2147483649", 0},
        {"12345678901", 0},
        {"-12345678901", 0},
        {"99999999999999999999999999", 0},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(ParseIndex(c.text), c.expected) << "\"" << c.text << "\"";
    }
}

TEST(SequenceRangeTest, NormalizedTimeIsNotClamped)
{
    struct Case
    {
        int32_t cur, min, max;
        float expected;
    };
    // For 25 in 10 .. 20 this is 15 / 10 = 1.5. With 5 in 10 .. 0 both differences are negative,
    // -5 / -10, which gives 0.5.
    const Case cases[] = {
        {0, 0, 100, 0.0f},
        {50, 0, 100, 0.5f},
        {100, 0, 100, 1.0f},
        {15, 10, 20, 0.5f},
        {25, 10, 20, 1.5f},
        {5, 10, 20, -0.5f},
        {99, 0, 100, 0.99f},
        // min above max is accepted as it stands.
        {5, 10, 0, 0.5f},
        {int32Max, 0, int32Max, 1.0f},
        {int32Min, int32Min, 0, 0.0f},
    };
    for (const Case& c : cases)
    {
        EXPECT_FLOAT_EQ(NormalizedTime(c.cur, c.min, c.max), c.expected)
            << c.cur << " in " << c.min << " .. " << c.max;
    }
}

TEST(SequenceRangeTest, NormalizedTimeOfAnEmptyRange)
{
    // The division is done in floating point, so 0 / 0 gives NaN, and 1 / 0 and -1 / 0 give
    // infinities with the sign of the distance.
    EXPECT_TRUE(std::isnan(NormalizedTime(5, 5, 5)));
    const float above = NormalizedTime(6, 5, 5);
    EXPECT_TRUE(std::isinf(above) && above > 0);
    const float below = NormalizedTime(4, 5, 5);
    EXPECT_TRUE(std::isinf(below) && below < 0);
}

TEST(SequenceRangeTest, NormalizedTimeWrapsLikeThirtyTwoBitIntegers)
{
    // Differences beyond 32 bits wrap around instead of overflowing.
    // 0 - INT32_MIN wraps to INT32_MIN, so the end of the range still gives 1.
    EXPECT_FLOAT_EQ(NormalizedTime(0, int32Min, 0), 1.0f);
    // INT32_MAX - INT32_MIN wraps to -1 on both sides.
    EXPECT_FLOAT_EQ(NormalizedTime(int32Max, int32Min, int32Max), 1.0f);
    // INT32_MIN - INT32_MAX wraps to 1.
    EXPECT_FLOAT_EQ(NormalizedTime(int32Min, int32Max, int32Max - 1), -1.0f);
    // Here the range itself is the wrapped difference: 1 / 1.
    EXPECT_FLOAT_EQ(NormalizedTime(int32Min, int32Max, int32Min), 1.0f);
}
