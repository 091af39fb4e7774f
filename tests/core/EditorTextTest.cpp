/*
 * Checks two helpers of the script editor: one finds the comments in a script's text, the other
 * works out tab stops from the screen resolution and the width of a space.
 */
#include "core/editor/EditorText.h"

#include <gtest/gtest.h>

TEST(EditorText, RangesRunFromTheFirstHyphenToTheLineEnd)
{
    const struct
    {
        const char* text;
        // The end is one past the last character, without the line feed: seven characters from 12
        // give 19.
        std::vector<std::pair<long, long>> ranges;
    } cases[] = {
        {"local a = 1 -- note\nreturn a", {{12, 19}}},
        {"x --", {{2, 4}}},
        {"---x\ny", {{0, 4}}},
        {"a - b", {}},
        {"-- one\ncode\n-- two\n", {{0, 6}, {12, 18}}},
        {"s = '--' .. x\n", {}},  // inside a string: no comment
        {"s = '--' -- x\n", {{9, 13}}},
        {"--[[ block\nstill block ]]", {{0, 25}}},  // a long comment spans lines
        {"", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CommentRanges(c.text), c.ranges) << c.text;
}

// The last stop is 666, although 9 times 74.08 would round to 667.
TEST(EditorText, TabStopsEveryFourSpaces)
{
    // 25.4 / 96 * 40 * 7 = 74.08 tenths of a millimetre.
    EXPECT_EQ(EditorTabStops(96, 7), (std::vector<int>{0, 74, 148, 222, 296, 370, 444, 518, 592, 666}));
}
