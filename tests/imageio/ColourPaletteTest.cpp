// The palette's histogram and the nearest-colour search behind dithering.

#include "imageio/ColourPalette.h"

#include <gtest/gtest.h>

#include <climits>
#include <random>
#include <vector>

TEST(PaletteMapper, FindsTheEntryTryingEveryOneWouldFind)
{
    // The first pixel of a frame carries no diffused error, so a frame of
    // one pixel shows the search's answer for that pixel's cell (judged
    // from the cell's centre): the closest entry, the lowest index among
    // equals. Duplicates and a tight cluster make ties and near ties.
    std::mt19937 random(11);
    for (int round = 0; round < 4; ++round)
    {
        ColourPalette palette;
        for (int i = 0; i < 256; ++i)
        {
            if (i % 16 == 15)
                palette.colours.push_back(palette.colours[size_t(i) - 7]);
            else if (round == 3 && i < 128)
                palette.colours.push_back({uint8_t(100 + random() % 24), uint8_t(random() % 256), 60});
            else
                palette.colours.push_back({uint8_t(random()), uint8_t(random()), uint8_t(random())});
        }
        PaletteMapper mapper(palette);
        for (int n = 0; n < 20000; ++n)
        {
            const uint8_t rgb[3] = {uint8_t(random()), uint8_t(random()), uint8_t(random())};
            uint8_t index = 0;
            mapper.Map(rgb, 1, 1, &index);
            const int centre[3] = {(rgb[0] & ~3) + 2, (rgb[1] & ~3) + 2, (rgb[2] & ~3) + 2};
            int best = 0, bestDistance = INT_MAX;
            for (size_t i = 0; i < palette.colours.size(); ++i)
            {
                int distance = 0;
                for (int c = 0; c < 3; ++c)
                    distance += (palette.colours[i][size_t(c)] - centre[c]) * (palette.colours[i][size_t(c)] - centre[c]);
                if (distance < bestDistance)
                {
                    bestDistance = distance;
                    best = int(i);
                }
            }
            ASSERT_EQ(int(index), best) << "round " << round << ", colour " << int(rgb[0]) << " " << int(rgb[1]) << " "
                                        << int(rgb[2]);
        }
    }
}

TEST(PaletteBuilder, ClearedItBuildsAsIfNew)
{
    std::mt19937 random(5);
    std::vector<uint8_t> first(3000 * 3), second(2000 * 3);
    for (uint8_t& value : first)
        value = uint8_t(random());
    for (size_t i = 0; i < second.size(); ++i)
        second[i] = uint8_t(i % 3 == 0 ? random() % 64 : random());
    PaletteBuilder reused;
    reused.AddPixels(first.data(), first.size() / 3);
    reused.Clear();
    reused.AddPixels(second.data(), second.size() / 3);
    PaletteBuilder fresh;
    fresh.AddPixels(second.data(), second.size() / 3);
    const ColourPalette a = reused.Build(), b = fresh.Build();
    EXPECT_EQ(a.colours, b.colours);
    EXPECT_FALSE(a.exact);
    // Few colours after many: exact again.
    reused.Clear();
    const uint8_t two[6] = {1, 2, 3, 200, 100, 0};
    reused.AddPixels(two, 2);
    const ColourPalette exact = reused.Build();
    EXPECT_TRUE(exact.exact);
    EXPECT_EQ(exact.colours, (std::vector<PaletteColour>{{1, 2, 3}, {200, 100, 0}}));
    EXPECT_EQ(PaletteMapper(exact).QuantisationError(reused), 0u);
}
