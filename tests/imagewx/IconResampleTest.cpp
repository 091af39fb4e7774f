#include "imagewx/IconResample.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{

// A width x height image with alpha whose channels follow simple patterns
// that make every 2 x 2 block sum to a value not divisible by 4.
wxImage RampImage(int width, int height)
{
    wxImage image(width, height);
    image.SetAlpha();
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            image.SetRGB(x, y, static_cast<unsigned char>(x * 7 + y * 3 + x * y), static_cast<unsigned char>(y * 5 + x * 3),
                         static_cast<unsigned char>((x * y * 7) % 256));
            image.SetAlpha(x, y, static_cast<unsigned char>(255 - ((x + 2 * y) % 7) * 30));
        }
    return image;
}

// The 3 x 3 image used for the fractional weights: red 10..90 row by row,
// green 255 minus red, blue 7 everywhere, opaque.
wxImage NineImage()
{
    wxImage image(3, 3);
    image.SetAlpha();
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x)
        {
            const int red = 10 * (y * 3 + x + 1);
            image.SetRGB(x, y, static_cast<unsigned char>(red), static_cast<unsigned char>(255 - red), 7);
            image.SetAlpha(x, y, 255);
        }
    return image;
}

}  // namespace

TEST(IconResample, HalvingAveragesEachTwoByTwoBlockAndTruncates)
{
    const wxImage source = RampImage(48, 48);
    const wxImage result = ResampleIcon(source, 24, 24);
    ASSERT_TRUE(result.IsOk());
    ASSERT_EQ(result.GetWidth(), 24);
    ASSERT_EQ(result.GetHeight(), 24);
    ASSERT_TRUE(result.HasAlpha());
    auto block = [&](int x, int y, unsigned char (wxImage::*channel)(int, int) const)
    {
        return ((source.*channel)(2 * x, 2 * y) + (source.*channel)(2 * x + 1, 2 * y)
                + (source.*channel)(2 * x, 2 * y + 1) + (source.*channel)(2 * x + 1, 2 * y + 1))
               / 4;
    };
    int truncated = 0;
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 24; ++x)
        {
            EXPECT_EQ(result.GetRed(x, y), block(x, y, &wxImage::GetRed)) << x << "," << y;
            EXPECT_EQ(result.GetGreen(x, y), block(x, y, &wxImage::GetGreen)) << x << "," << y;
            EXPECT_EQ(result.GetBlue(x, y), block(x, y, &wxImage::GetBlue)) << x << "," << y;
            EXPECT_EQ(result.GetAlpha(x, y), block(x, y, &wxImage::GetAlpha)) << x << "," << y;
            const int redSum = source.GetRed(2 * x, 2 * y) + source.GetRed(2 * x + 1, 2 * y)
                               + source.GetRed(2 * x, 2 * y + 1) + source.GetRed(2 * x + 1, 2 * y + 1);
            truncated += redSum % 4 != 0;
        }
    // The pattern must actually exercise the truncation.
    EXPECT_GT(truncated, 100);
}

TEST(IconResample, SameSizeIsUnchangedWithAndWithoutAlpha)
{
    const wxImage withAlpha = RampImage(5, 7);
    wxImage withoutAlpha = RampImage(5, 7);
    withoutAlpha.ClearAlpha();
    const wxImage* sources[] = {&withAlpha, &withoutAlpha};
    for (const wxImage* source : sources)
    {
        const wxImage result = ResampleIcon(*source, 5, 7);
        ASSERT_TRUE(result.IsOk());
        ASSERT_EQ(result.GetSize(), source->GetSize());
        EXPECT_EQ(result.HasAlpha(), source->HasAlpha());
        EXPECT_EQ(0, memcmp(result.GetData(), source->GetData(), 5 * 7 * 3));
        if (source->HasAlpha())
        {
            EXPECT_EQ(0, memcmp(result.GetAlpha(), source->GetAlpha(), 5 * 7));
        }
    }
}

TEST(IconResample, MaskColourBecomesTransparentAlpha)
{
    // Column 0 of a 4 x 2 image is the mask colour: every 2 x 2 block of the
    // left half has two transparent pixels, the right half none.
    wxImage source(4, 2);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x)
            source.SetRGB(x, y, x == 0 ? 255 : 100, x == 0 ? 0 : 100, x == 0 ? 255 : 100);
    source.SetMaskColour(255, 0, 255);
    ASSERT_FALSE(source.HasAlpha());

    const wxImage result = ResampleIcon(source, 2, 1);
    ASSERT_TRUE(result.IsOk());
    EXPECT_FALSE(result.HasMask());
    ASSERT_TRUE(result.HasAlpha());
    EXPECT_EQ(result.GetAlpha(0, 0), 127);  // (0 + 255) / 2
    EXPECT_EQ(result.GetAlpha(1, 0), 255);
    // Colours are averaged over every pixel, masked ones included.
    EXPECT_EQ(result.GetRed(0, 0), 177);
    EXPECT_EQ(result.GetGreen(0, 0), 50);
    // The caller's image keeps its mask.
    EXPECT_TRUE(source.HasMask());
    EXPECT_FALSE(source.HasAlpha());
}

TEST(IconResample, MaskOnTopOfAlphaKeepsHalfTransparency)
{
    // Left column half transparent, right column in the mask colour.
    wxImage source(2, 2);
    source.SetAlpha();
    for (int y = 0; y < 2; ++y)
    {
        source.SetRGB(0, y, 1, 2, 3);
        source.SetAlpha(0, y, 100);
        source.SetRGB(1, y, 4, 5, 6);
        source.SetAlpha(1, y, 200);
    }
    source.SetMaskColour(4, 5, 6);
    const wxImage result = ResampleIcon(source, 1, 1);
    ASSERT_TRUE(result.HasAlpha());
    EXPECT_EQ(result.GetAlpha(0, 0), 50);  // (100 + 0) / 2, not (255 + 0) / 2
}

TEST(IconResample, ThreeToTwoUsesFractionalWeights)
{
    // Target pixel (0, 0) covers source [0, 1.5) x [0, 1.5): weights 1, 0.5,
    // 0.5 and 0.25, total 2.25. Red (0, 0) = (10 + 20/2 + 40/2 + 50/4) / 2.25
    // = 23.33; the others likewise.
    const struct
    {
        int x, y;
        int red, green;
    } cases[] = {
        {0, 0, 23, 231},  // 52.5 / 2.25 = 23.33, green 255 - 23.33
        {1, 0, 36, 218},  // (20/2 + 30 + 50/4 + 60/2) / 2.25 = 36.67
        {0, 1, 63, 191},  // (40/2 + 50/4 + 70 + 80/2) / 2.25 = 63.33
        {1, 1, 76, 178},  // (50/4 + 60/2 + 80/2 + 90) / 2.25 = 76.67
    };
    const wxImage result = ResampleIcon(NineImage(), 2, 2);
    ASSERT_TRUE(result.IsOk());
    ASSERT_EQ(result.GetSize(), wxSize(2, 2));
    for (const auto& c : cases)
    {
        EXPECT_EQ(result.GetRed(c.x, c.y), c.red) << c.x << "," << c.y;
        EXPECT_EQ(result.GetGreen(c.x, c.y), c.green) << c.x << "," << c.y;
        EXPECT_EQ(result.GetBlue(c.x, c.y), 7) << c.x << "," << c.y;
        EXPECT_EQ(result.GetAlpha(c.x, c.y), 255) << c.x << "," << c.y;
    }
}

TEST(IconResample, FlatColourStaysExactAtAwkwardRatios)
{
    // Weights like 0.4 are not exact in binary; a uniform area must still
    // come out as its own value, not one less after truncation.
    const struct
    {
        int from, to;
    } cases[] = {{48, 20}, {32, 24}, {7, 3}, {5, 7}, {24, 17}, {3, 16}};
    for (const auto& c : cases)
    {
        wxImage source(c.from, c.from);
        source.SetRGB(wxRect(0, 0, c.from, c.from), 255, 51, 1);
        source.SetAlpha();
        memset(source.GetAlpha(), 255, static_cast<size_t>(c.from) * c.from);
        const wxImage result = ResampleIcon(source, c.to, c.to);
        ASSERT_TRUE(result.IsOk()) << c.from << "->" << c.to;
        for (int y = 0; y < c.to; ++y)
            for (int x = 0; x < c.to; ++x)
            {
                ASSERT_EQ(result.GetRed(x, y), 255) << c.from << "->" << c.to << " at " << x << "," << y;
                ASSERT_EQ(result.GetGreen(x, y), 51) << c.from << "->" << c.to << " at " << x << "," << y;
                ASSERT_EQ(result.GetBlue(x, y), 1) << c.from << "->" << c.to << " at " << x << "," << y;
                ASSERT_EQ(result.GetAlpha(x, y), 255) << c.from << "->" << c.to << " at " << x << "," << y;
            }
    }
}

TEST(IconResample, OtherAspectRatioStretchesRowsAboutTheCentre)
{
    // 4 x 2 to 4 x 1: k = 2, so the one target row covers source rows -1 to
    // 3, half of which lie outside and count as black and transparent.
    const wxImage wide = ResampleIcon(RampImage(4, 2), 4, 1);
    ASSERT_TRUE(wide.IsOk());
    const wxImage source = RampImage(4, 2);
    for (int x = 0; x < 4; ++x)
    {
        EXPECT_EQ(wide.GetRed(x, 0), (source.GetRed(x, 0) + source.GetRed(x, 1)) / 4) << x;
        EXPECT_EQ(wide.GetAlpha(x, 0), (source.GetAlpha(x, 0) + source.GetAlpha(x, 1)) / 4) << x;
    }

    // 4 x 2 to 2 x 2: k = 0.5, the rows shrink to the middle half: target
    // row 0 is source row 0 alone, row 1 source row 1, columns in pairs.
    const wxImage narrow = ResampleIcon(source, 2, 2);
    ASSERT_TRUE(narrow.IsOk());
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x)
            EXPECT_EQ(narrow.GetRed(x, y), (source.GetRed(2 * x, y) + source.GetRed(2 * x + 1, y)) / 2)
                << x << "," << y;

    // 3 x 3 to 3 x 2: k = 1.5, target row 0 covers -0.75 to 1.5: outside
    // 0.75, row 0 1, row 1 0.5. The strip just above row 0 is outside too:
    // alpha 1.5 * 255 / 2.25 = 170, red (10 + 0.5 * 40) / 2.25 = 13.33.
    // Row 1 covers 1.5 to 3.75: red (0.5 * 40 + 70) / 2.25 = 40.
    const wxImage stretched = ResampleIcon(NineImage(), 3, 2);
    ASSERT_TRUE(stretched.IsOk());
    EXPECT_EQ(stretched.GetAlpha(0, 0), 170);
    EXPECT_EQ(stretched.GetRed(0, 0), 13);
    EXPECT_EQ(stretched.GetAlpha(0, 1), 170);
    EXPECT_EQ(stretched.GetRed(0, 1), 40);
}

TEST(IconResample, InvalidSourceOrSizeGivesInvalidImage)
{
    EXPECT_FALSE(ResampleIcon(wxImage(), 24, 24).IsOk());
    EXPECT_FALSE(ResampleIcon(wxNullImage, 1, 1).IsOk());
    const wxImage source = RampImage(4, 4);
    const struct
    {
        int width, height;
    } sizes[] = {{0, 4}, {4, 0}, {-1, -1}, {-1, 24}};
    for (const auto& s : sizes)
        EXPECT_FALSE(ResampleIcon(source, s.width, s.height).IsOk()) << s.width << "x" << s.height;
}

TEST(IconResample, WithoutAlphaTheResultHasNone)
{
    wxImage source = RampImage(6, 6);
    source.ClearAlpha();
    const wxImage result = ResampleIcon(source, 3, 3);
    ASSERT_TRUE(result.IsOk());
    EXPECT_FALSE(result.HasAlpha());
    EXPECT_FALSE(result.HasMask());
}
