/*
 * Checks both sides of each step: a positive input plus 24 is rounded up to a multiple of 40, or
 * of 8 with kStatusFineStep, so 17 gives 41, then 80.
 */
#include "core/view/StatusFields.h"

#include <gtest/gtest.h>

TEST(StatusFieldWidth, GrowsInStepsAndVanishesWhenEmpty)
{
    const int cases[][2] = {{0, 4}, {-3, 4}, {1, 40}, {16, 40}, {17, 80}, {56, 80}, {57, 120}};
    for (const auto& c : cases)
        EXPECT_EQ(StatusFieldWidth(c[0]), c[1]) << c[0];
}

TEST(StatusFieldWidth, FineStepsLeaveLittleOver)
{
    const int cases[][2] = {{0, 4}, {1, 32}, {8, 32}, {9, 40}, {100, 128}};
    for (const auto& c : cases)
        EXPECT_EQ(StatusFieldWidth(c[0], kStatusFineStep), c[1]) << c[0];
}
