/*
 * Checks tables of doubles against the integers that LowByte and TruncToInt32 must return. Both
 * drop the fraction toward zero; LowByte then wraps modulo 256, while TruncToInt32 gives 0 for
 * what does not fit.
 */
#include "core/engine/NumberConversion.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

TEST(NumberConversion, LowByteTruncatesAndWraps)
{
    const double inf = std::numeric_limits<double>::infinity();
    // -255.9 becomes -255, and -255 + 256 = 1; 300 - 256 = 44.
    const struct
    {
        double value;
        int expected;
    } cases[] = {
        {0, 0},       {255.9, 255}, {256, 0},   {300, 44},  {-1, 255},
        {-0.5, 0},    {-255.9, 1},  {-256, 0},  {1e15 + 7, 7}, // 1e15 is 0x38D7EA4C68000
        {inf, 0},     {-inf, 0},    {std::nan(""), 0},
        {9223372036854775808.0, 0},  // 2^63 is outside int64
        {-9223372036854775808.0, 0}, // -2^63 itself is inside; its low byte is 0
        {-9223372036854774784.0, 0}, // largest double above -2^63: ...F400, low byte 0
        {1e300, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LowByte(c.value), c.expected) << "value " << c.value;
}

TEST(NumberConversion, TruncToInt32)
{
    // The range counts after truncation: 2147483647.5 still fits, 2147483648.0 does not.
    const struct
    {
        double value;
        int32_t expected;
    } cases[] = {
        {1.9, 1}, {-1.9, -1}, {2147483647.5, 2147483647}, {-2147483648.9, -2147483648},
        {2147483648.0, 0}, {-2147483649.0, 0}, {std::nan(""), 0}, {1e20, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TruncToInt32(c.value), c.expected) << "value " << c.value;
}
