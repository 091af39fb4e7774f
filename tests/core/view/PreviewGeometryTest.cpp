// The preview's paint and scroll arithmetic, without a window.

#include "core/view/PreviewGeometry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace
{

struct LayoutCase
{
    const char* name;
    int32_t clientW, clientH, imageW, imageH;
    float zoom, scrollX, scrollY;
    // expected
    int32_t srcX, srcY, srcW, srcH, dstW, dstH, drawX, drawY;
    float outScrollX, outScrollY;
    int32_t thumbX, thumbW, travelX, thumbY, thumbH, travelY;
};

// Client 504 x 404 leaves an image area of 500 x 400.
const LayoutCase kLayoutCases[] = {
    // Fits at 100%: unscaled, centred, thumbs longer than the tracks.
    {"300x200 at 100%", 504, 404, 300, 200, 1.0f, 0.0f, 0.0f,
     0, 0, 300, 200, 300, 200, 100, 100, 0.0f, 0.0f, 0, 833, -333, 0, 800, -400},
    // A stale scroll position is reset where the image fits.
    {"300x200 at 100%, stale scroll", 504, 404, 300, 200, 1.0f, 0.7f, 0.3f,
     0, 0, 300, 200, 300, 200, 100, 100, 0.0f, 0.0f, 0, 833, -333, 0, 800, -400},
    // 200%: 600 x 400 scaled; a 250-px cut-out fills 500; height fits exactly.
    {"300x200 at 200%", 504, 404, 300, 200, 2.0f, 0.5f, 0.6f,
     25, 0, 250, 200, 500, 400, 0, 0, 0.5f, 0.0f, 42, 416, 84, 0, 400, 0},
    {"300x200 at 200%, right edge", 504, 404, 300, 200, 2.0f, 1.0f, 0.0f,
     50, 0, 250, 200, 500, 400, 0, 0, 1.0f, 0.0f, 84, 416, 84, 0, 400, 0},
    // 12.5%: the whole image shrinks to 125 x 125, centred.
    {"1000x1000 at 12.5%", 504, 404, 1000, 1000, 0.125f, 0.4f, 0.4f,
     0, 0, 1000, 1000, 125, 125, 187, 137, 0.0f, 0.0f, 0, 2000, -1500, 0, 1280, -880},
    // 100% with an image larger than the view: only the visible part, taken
    // at the scroll position.
    {"2000x1000 at 100%", 504, 404, 2000, 1000, 1.0f, 0.5f, 1.0f,
     750, 600, 500, 400, 500, 400, 0, 0, 0.5f, 1.0f, 187, 125, 375, 240, 160, 240},
    {"2000x1000 at 100%, origin", 504, 404, 2000, 1000, 1.0f, 0.0f, 0.0f,
     0, 0, 500, 400, 500, 400, 0, 0, 0.0f, 0.0f, 0, 125, 375, 0, 160, 240},
    // Wide but short at 100%: scrolls horizontally, centred vertically.
    {"2000x100 at 100%", 504, 404, 2000, 100, 1.0f, 0.25f, 0.9f,
     375, 0, 500, 100, 500, 100, 0, 150, 0.25f, 0.0f, 93, 125, 375, 0, 1600, -1200},
    // 50% with a large image: cut-out of twice the view, box-averaged down.
    {"4000x4000 at 50%", 504, 404, 4000, 4000, 0.5f, 0.5f, 0.5f,
     1500, 1600, 1000, 800, 500, 400, 0, 0, 0.5f, 0.5f, 187, 125, 375, 160, 80, 320},
    // 400% of a 256 image: 64 x 64 (odd view sizes truncate).
    {"256x256 at 400%, odd view", 263, 263, 256, 256, 4.0f, 0.5f, 0.25f,
     96, 48, 64, 64, 259, 259, 0, 0, 0.5f, 0.25f, 97, 65, 194, 48, 65, 194},
    // Single precision: (260 - 250) * 0.7f is 7 and 20 * 0.7f is 14 in float
    // (6.99... and 13.99... in double).
    {"single-precision products", 504, 404, 260, 200, 2.0f, 0.7f, 0.0f,
     7, 0, 250, 200, 500, 400, 0, 0, 0.7f, 0.0f, 14, 480, 20, 0, 400, 0},
};

TEST(PreviewGeometry, LayoutTable)
{
    for (const LayoutCase& c : kLayoutCases)
    {
        SCOPED_TRACE(c.name);
        const PreviewLayout l =
            ComputePreviewLayout(c.clientW, c.clientH, c.imageW, c.imageH, c.zoom, c.scrollX, c.scrollY);
        EXPECT_EQ(l.viewWidth, c.clientW - 4);
        EXPECT_EQ(l.viewHeight, c.clientH - 4);
        EXPECT_TRUE(l.drawPicture);
        EXPECT_EQ(l.srcX, c.srcX);
        EXPECT_EQ(l.srcY, c.srcY);
        EXPECT_EQ(l.srcWidth, c.srcW);
        EXPECT_EQ(l.srcHeight, c.srcH);
        EXPECT_EQ(l.dstWidth, c.dstW);
        EXPECT_EQ(l.dstHeight, c.dstH);
        EXPECT_EQ(l.drawX, c.drawX);
        EXPECT_EQ(l.drawY, c.drawY);
        EXPECT_EQ(l.scrollX, c.outScrollX);
        EXPECT_EQ(l.scrollY, c.outScrollY);
        EXPECT_EQ(l.thumbX, c.thumbX);
        EXPECT_EQ(l.thumbWidth, c.thumbW);
        EXPECT_EQ(l.travelX, c.travelX);
        EXPECT_EQ(l.thumbY, c.thumbY);
        EXPECT_EQ(l.thumbHeight, c.thumbH);
        EXPECT_EQ(l.travelY, c.travelY);
        // The cut-out always lies inside the image.
        EXPECT_GE(l.srcX, 0);
        EXPECT_GE(l.srcY, 0);
        EXPECT_LE(l.srcX + l.srcWidth, c.imageW);
        EXPECT_LE(l.srcY + l.srcHeight, c.imageH);
    }
}

TEST(PreviewGeometry, ScaledSizeAtEveryZoom)
{
    const struct
    {
        float zoom;
        int32_t sw, sh;
    } rows[] = {{0.125f, 37, 25}, {0.25f, 75, 50}, {0.5f, 150, 100}, {1.0f, 300, 201}, {2.0f, 600, 402}, {4.0f, 1200, 804}};
    for (const auto& r : rows)
    {
        const PreviewLayout l = ComputePreviewLayout(2000, 2000, 300, 201, r.zoom, 0.0f, 0.0f);
        EXPECT_EQ(l.scaledWidth, r.sw) << r.zoom;
        EXPECT_EQ(l.scaledHeight, r.sh) << r.zoom;
    }
}

// Zooming keeps the fractions; a direction that fits after the change loses
// its fraction at the next paint, so zooming in again starts at that edge.
TEST(PreviewGeometry, ZoomChangeKeepsFractionsUntilADirectionFits)
{
    const PreviewLayout at400 = ComputePreviewLayout(504, 404, 300, 200, 4.0f, 0.25f, 0.75f);
    EXPECT_EQ(at400.scrollX, 0.25f);
    EXPECT_EQ(at400.scrollY, 0.75f);
    // 400% -> 200%: width still overflows (keeps 0.25), height fits (reset).
    const PreviewLayout at200 = ComputePreviewLayout(504, 404, 300, 200, 2.0f, at400.scrollX, at400.scrollY);
    EXPECT_EQ(at200.scrollX, 0.25f);
    EXPECT_EQ(at200.scrollY, 0.0f);
    const PreviewLayout back = ComputePreviewLayout(504, 404, 300, 200, 4.0f, at200.scrollX, at200.scrollY);
    EXPECT_EQ(back.srcY, 0);
    EXPECT_EQ(back.srcX, at400.srcX);
}

// A wheel step zooms about the pointer: the image pixel under it before is
// under it after, to within the one pixel that whole-pixel cut-outs allow
// (one screen pixel when zoomed out, which is 1 / zoom image pixels),
// wherever the image does not run out first.
TEST(PreviewGeometry, ZoomAboutThePointerKeepsThePixelUnderIt)
{
    const float zooms[] = {0.125f, 0.25f, 0.5f, 1.0f, 2.0f, 4.0f};
    const struct
    {
        int32_t clientW, clientH, imageW, imageH;
    } views[] = {{504, 404, 3000, 2000}, {603, 451, 4096, 4096}, {263, 517, 1500, 3333}};
    const float scrolls[] = {0.0f, 0.37f, 0.5f, 1.0f};
    int checked = 0;
    int exact = 0;
    for (const auto& v : views)
        for (int from = 0; from < 6; ++from)
            for (int to : {from - 1, from + 1, from + 2})
            {
                if (to < 0 || to >= 6)
                    continue;
                for (float scroll : scrolls)
                    for (int32_t px = 7; px < v.clientW - 4; px += 61)
                        for (int32_t py = 5; py < v.clientH - 4; py += 83)
                        {
                            const PreviewLayout before = ComputePreviewLayout(v.clientW, v.clientH, v.imageW,
                                                                              v.imageH, zooms[from], scroll, scroll);
                            int32_t bx = 0, by = 0, ax = 0, ay = 0;
                            if (!PreviewPixelAt(before, px, py, bx, by))
                                continue;
                            const PreviewScroll s =
                                ZoomAboutPoint(before, v.clientW, v.clientH, v.imageW, v.imageH, zooms[to], px, py);
                            const PreviewLayout after =
                                ComputePreviewLayout(v.clientW, v.clientH, v.imageW, v.imageH, zooms[to], s.x, s.y);
                            if (!PreviewPixelAt(after, px, py, ax, ay))
                            {
                                // Only beside a picture that now fits the view.
                                EXPECT_TRUE(after.dstWidth < after.viewWidth || after.dstHeight < after.viewHeight);
                                continue;
                            }
                            // Where the image stops at an edge, the pixel may move.
                            const bool edgeX = after.srcX == 0 || after.srcX == v.imageW - after.srcWidth;
                            const bool edgeY = after.srcY == 0 || after.srcY == v.imageH - after.srcHeight;
                            SCOPED_TRACE(testing::Message() << v.imageW << "x" << v.imageH << " " << zooms[from]
                                                            << " -> " << zooms[to] << " scroll " << scroll << " at ("
                                                            << px << ", " << py << ")");
                            const int32_t slack =
                                std::max(1, static_cast<int32_t>(1.0f / std::min(zooms[from], zooms[to])));
                            if (!edgeX)
                            {
                                EXPECT_LE(std::abs(ax - bx), slack) << bx << " became " << ax;
                            }
                            if (!edgeY)
                            {
                                EXPECT_LE(std::abs(ay - by), slack) << by << " became " << ay;
                            }
                            if (!edgeX && !edgeY)
                            {
                                ++checked;
                                exact += std::abs(ax - bx) <= 1 && std::abs(ay - by) <= 1;
                            }
                        }
            }
    // The edges must not have excused most of the table.
    EXPECT_GT(checked, 1000);
    EXPECT_GT(exact, checked * 3 / 4);
}

TEST(PreviewGeometry, ZoomAboutThePointerStopsAtTheEdgesAndCentresWhatFits)
{
    // Image area 500 x 400; a 2000 x 1000 image.
    const struct
    {
        const char* name;
        float zoom, scrollX, scrollY, newZoom;
        int32_t x, y;
        int32_t srcX, srcY;  // of the layout after
        float outX, outY;    // its fractions after the paint
    } rows[] = {
        // From the top-left corner, zooming in about (100, 80): the pixel
        // (100, 80) stays there, so the cut-out starts at (50, 40).
        {"in, from the corner", 1.0f, 0.0f, 0.0f, 2.0f, 100, 80, 50, 40, -1.0f, -1.0f},
        // Zooming out about a point near the top-left: the cut-out would
        // start before the image, and stops at its edge.
        {"out, near the top-left edge", 1.0f, 0.0f, 0.0f, 0.5f, 400, 300, 0, 0, 0.0f, 0.0f},
        // Scrolled to the end, zooming out about the bottom-right: the
        // image's end stays at the view's end.
        {"out, at the far edge", 2.0f, 1.0f, 1.0f, 1.0f, 499, 399, 1500, 600, 1.0f, 1.0f},
        // At 12.5% the image fits both ways: centred, no fraction.
        {"out until it fits", 0.25f, 0.5f, 0.5f, 0.125f, 250, 200, 0, 0, 0.0f, 0.0f},
    };
    for (const auto& r : rows)
    {
        SCOPED_TRACE(r.name);
        const PreviewLayout before = ComputePreviewLayout(504, 404, 2000, 1000, r.zoom, r.scrollX, r.scrollY);
        const PreviewScroll s = ZoomAboutPoint(before, 504, 404, 2000, 1000, r.newZoom, r.x, r.y);
        const PreviewLayout after = ComputePreviewLayout(504, 404, 2000, 1000, r.newZoom, s.x, s.y);
        EXPECT_EQ(after.srcX, r.srcX);
        EXPECT_EQ(after.srcY, r.srcY);
        if (r.outX >= 0.0f)
        {
            EXPECT_EQ(after.scrollX, r.outX);
            EXPECT_EQ(after.scrollY, r.outY);
        }
    }
    // Zooming in from a picture that fits, about a point outside it (the
    // grey around a centred image): the nearest edge of the image.
    const PreviewLayout small = ComputePreviewLayout(504, 404, 300, 200, 1.0f, 0.0f, 0.0f);  // drawn at (100, 100)
    const PreviewScroll s = ZoomAboutPoint(small, 504, 404, 300, 200, 4.0f, 10, 390);
    const PreviewLayout in = ComputePreviewLayout(504, 404, 300, 200, 4.0f, s.x, s.y);
    EXPECT_EQ(in.srcX, 0);
    EXPECT_EQ(in.srcY, 200 - in.srcHeight);
}

TEST(PreviewGeometry, DegenerateSizesNeverFail)
{
    const struct
    {
        const char* name;
        int32_t clientW, clientH, imageW, imageH;
        float zoom;
    } rows[] = {
        {"no client area", 0, 0, 300, 200, 1.0f},
        {"view under one pixel", 3, 3, 300, 200, 2.0f},
        {"view of zero pixels", 4, 4, 300, 200, 0.5f},
        {"one pixel at 400%", 5, 5, 300, 200, 4.0f},
        {"tiny image at 12.5%", 504, 404, 7, 5, 0.125f},
        {"one-pixel image", 504, 404, 1, 1, 0.125f},
        {"tiny view and image", 2, 700, 7, 3000, 0.125f},
    };
    for (const auto& r : rows)
    {
        SCOPED_TRACE(r.name);
        for (const float scroll : {0.0f, 0.5f, 1.0f})
        {
            const PreviewLayout l = ComputePreviewLayout(r.clientW, r.clientH, r.imageW, r.imageH, r.zoom, scroll, scroll);
            EXPECT_TRUE(std::isfinite(l.scrollX) && l.scrollX >= 0.0f && l.scrollX <= 1.0f);
            EXPECT_TRUE(std::isfinite(l.scrollY) && l.scrollY >= 0.0f && l.scrollY <= 1.0f);
            if (l.drawPicture)
            {
                EXPECT_GT(l.srcWidth, 0);
                EXPECT_GT(l.srcHeight, 0);
                EXPECT_GT(l.dstWidth, 0);
                EXPECT_GT(l.dstHeight, 0);
                EXPECT_GE(l.srcX, 0);
                EXPECT_GE(l.srcY, 0);
                EXPECT_LE(l.srcX + l.srcWidth, r.imageW);
                EXPECT_LE(l.srcY + l.srcHeight, r.imageH);
            }
        }
    }
    // A scaled size that truncates to 0 draws nothing and leaves nothing to scroll.
    const PreviewLayout tiny = ComputePreviewLayout(504, 404, 7, 5, 0.125f, 0.0f, 0.0f);
    EXPECT_FALSE(tiny.drawPicture);
    EXPECT_LE(tiny.travelX, 0);
    EXPECT_LE(tiny.travelY, 0);
    // So does a cut-out narrower than one image pixel.
    EXPECT_FALSE(ComputePreviewLayout(5, 5, 300, 200, 4.0f, 0.0f, 0.0f).drawPicture);
}

TEST(PreviewGeometry, DragStep)
{
    const struct
    {
        float fraction;
        int32_t delta, travel;
        float expected;
    } rows[] = {
        {0.5f, 10, 100, 0.6f},
        {0.5f, -10, 100, 0.4f},
        {0.0f, 75, 375, 0.2f},
        {0.5f, 1000, 100, 1.0f},   // past the end of the track
        {0.5f, -1000, 100, 0.0f},  // past the start
        {1.0f, 1, 1, 1.0f},
        {0.0f, -1, 1, 0.0f},
        {0.3f, 5, 0, 0.3f},        // nothing to scroll
        {0.3f, -5, -40, 0.3f},     // the image fits
        {0.0f, 0, 0, 0.0f},        // 0 / 0 must not become NaN
        {1.0f, 100, 0, 1.0f},
    };
    for (const auto& r : rows)
    {
        const float got = DragScrollFraction(r.fraction, r.delta, r.travel);
        EXPECT_EQ(got, r.expected) << r.fraction << " + " << r.delta << " / " << r.travel;
    }
}

// The thumb sits at travel * fraction, so a drag of d pixels moves it d pixels.
TEST(PreviewGeometry, ThumbFollowsThePointer)
{
    const PreviewLayout start = ComputePreviewLayout(504, 404, 2000, 1000, 1.0f, 0.0f, 0.0f);
    ASSERT_EQ(start.travelX, 375);
    float fraction = 0.0f;
    int32_t moved = 0;
    for (const int32_t step : {1, 7, 30, 100, 2, 200, 100})
    {
        fraction = DragScrollFraction(fraction, step, start.travelX);
        moved = std::min(moved + step, start.travelX);
        const PreviewLayout l = ComputePreviewLayout(504, 404, 2000, 1000, 1.0f, fraction, 0.0f);
        EXPECT_NEAR(l.thumbX, moved, 1) << "after " << moved << " px";
    }
    EXPECT_EQ(fraction, 1.0f);
}

TEST(PreviewGeometry, PanMovesAgainstTheDragByImagePixels)
{
    struct Case
    {
        float fraction;
        int32_t delta, image, src;
        float zoom, want;
    };
    const Case cases[] = {
        {0.5f, 100, 1100, 100, 1.0f, 0.4f},     // 100 of 1000 hidden pixels
        {0.5f, -100, 1100, 100, 2.0f, 0.55f},   // at 200% the drag covers half as many
        {0.5f, 30, 1000, 970, 0.5f, 0.0f},      // clamps at the start
        {0.9f, -900, 2000, 1000, 1.0f, 1.0f},   // and at the end
        {0.25f, 50, 500, 500, 1.0f, 0.25f},     // fits: unchanged
        {0.25f, 50, 500, 600, 1.0f, 0.25f},
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(PanScrollFraction(c.fraction, c.delta, c.image, c.src, c.zoom), c.want)
            << c.delta << " " << c.image << " " << c.src << " " << c.zoom;
}

TEST(PreviewGeometry, PixelUnderThePointerInvertsTheLayout)
{
    // A 100 x 80 image centred in a 500 x 400 view at 200%: drawn at (150, 120).
    PreviewLayout l = ComputePreviewLayout(504, 404, 100, 80, 2.0f, 0.0f, 0.0f);
    int32_t x = -1;
    int32_t y = -1;
    ASSERT_TRUE(PreviewPixelAt(l, 150, 120, x, y));
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
    ASSERT_TRUE(PreviewPixelAt(l, 349, 279, x, y));
    EXPECT_EQ(x, 99);
    EXPECT_EQ(y, 79);
    EXPECT_FALSE(PreviewPixelAt(l, 149, 200, x, y));
    EXPECT_FALSE(PreviewPixelAt(l, 350, 200, x, y));
    EXPECT_FALSE(PreviewPixelAt(l, 200, 280, x, y));
    // Scrolled at 12.5%: each drawn pixel covers eight image pixels.
    l = ComputePreviewLayout(104, 104, 4000, 100, 0.125f, 1.0f, 0.0f);
    ASSERT_TRUE(PreviewPixelAt(l, 0, l.drawY, x, y));
    EXPECT_EQ(x, l.srcX);
    ASSERT_TRUE(PreviewPixelAt(l, 99, l.drawY, x, y));
    EXPECT_EQ(x, l.srcX + 99 * l.srcWidth / 100);
    // Nothing drawn, nothing under the pointer.
    l = ComputePreviewLayout(3, 3, 100, 100, 1.0f, 0.0f, 0.0f);
    EXPECT_FALSE(PreviewPixelAt(l, 0, 0, x, y));
}

TEST(PreviewGeometry, WheelStepsStayInTheList)
{
    EXPECT_EQ(SteppedZoomIndex(3, 1), 4);
    EXPECT_EQ(SteppedZoomIndex(3, -3), 0);
    EXPECT_EQ(SteppedZoomIndex(0, -1), 0);
    EXPECT_EQ(SteppedZoomIndex(5, 7), 5);
    for (int i = 0; i < kPreviewZoomCount; ++i)
        EXPECT_EQ(ZoomFromText(kPreviewZoomTexts[i]), 0.125f * static_cast<float>(1 << i));
}

TEST(PreviewGeometry, ZoomText)
{
    const struct
    {
        const char* text;
        float zoom;
    } rows[] = {
        {"12.5%", 0.125f}, {"25%", 0.25f}, {"50%", 0.5f}, {"100%", 1.0f}, {"200%", 2.0f}, {"400%", 4.0f},
        {"", 1.0f},        {"400", 1.0f},  {" 25%", 1.0f}, {"12,5%", 1.0f}, {"800%", 1.0f},
    };
    for (const auto& r : rows)
        EXPECT_EQ(ZoomFromText(r.text), r.zoom) << '"' << r.text << '"';
}

TEST(PreviewGeometry, PressZones)
{
    const struct
    {
        int32_t x, y, w, h;
        PreviewPress expected;
    } rows[] = {
        {484, 100, 504, 404, PreviewPress::VerticalDrag},    // 20 px from the right edge
        {475, 100, 504, 404, PreviewPress::VerticalDrag},
        {474, 100, 504, 404, PreviewPress::Focus},           // on the line x = W - 30
        {100, 375, 504, 404, PreviewPress::HorizontalDrag},
        {100, 374, 504, 404, PreviewPress::Focus},
        {500, 400, 504, 404, PreviewPress::VerticalDrag},    // corner: vertical wins
        {100, 100, 504, 404, PreviewPress::Focus},
        {100, 100, 0, 0, PreviewPress::VerticalDrag},        // size not measured yet
    };
    for (const auto& r : rows)
        EXPECT_EQ(ClassifyPreviewPress(r.x, r.y, r.w, r.h), r.expected) << r.x << "," << r.y;
}

TEST(PreviewGeometry, HoverRules)
{
    const struct
    {
        const char* name;
        PreviewHover before;
        int32_t x, y;
        bool horizontal, vertical;
        int changes;
    } rows[] = {
        {"into the bottom zone", {false, false}, 100, 390, true, false, 1},
        {"into the right zone", {false, false}, 490, 100, false, true, 1},
        {"both zones at once: bottom wins", {false, false}, 490, 390, true, false, 1},
        {"bottom keeps it in the corner", {true, false}, 490, 390, true, false, 0},
        {"right keeps it in the corner", {false, true}, 490, 390, false, true, 0},
        {"bottom to right hands over", {true, false}, 490, 100, false, true, 2},
        {"right straight to bottom clears only", {false, true}, 100, 390, false, false, 1},
        {"out of the bottom zone", {true, false}, 100, 100, false, false, 1},
        {"on the bottom line nothing sets", {false, false}, 100, 374, false, false, 0},
        {"on the bottom line nothing clears", {true, false}, 100, 374, true, false, 0},
        {"on the right line nothing clears", {false, true}, 474, 100, false, true, 0},
        {"image area stays plain", {false, false}, 100, 100, false, false, 0},
    };
    for (const auto& r : rows)
    {
        PreviewHover hover = r.before;
        const int changes = UpdatePreviewHover(hover, r.x, r.y, 504, 404);
        EXPECT_EQ(hover.horizontal, r.horizontal) << r.name;
        EXPECT_EQ(hover.vertical, r.vertical) << r.name;
        EXPECT_EQ(changes, r.changes) << r.name;
    }
}

TEST(PreviewGeometry, HighlightOnlyWhenTheThumbIsShorterThanTheTrack)
{
    EXPECT_TRUE(PreviewThumbHighlighted(125, 500, true));
    EXPECT_FALSE(PreviewThumbHighlighted(125, 500, false));
    EXPECT_FALSE(PreviewThumbHighlighted(500, 500, true));
    EXPECT_FALSE(PreviewThumbHighlighted(833, 500, true));
}

}  // namespace

TEST(PreviewGeometry, ImagePositionsMapBothWaysAtEveryZoomAndScroll)
{
    for (float zoom : {0.125f, 0.5f, 1.0f, 2.0f, 4.0f})
        for (float scroll : {0.0f, 0.3f, 1.0f})
        {
            const PreviewLayout l = ComputePreviewLayout(304, 204, 640, 480, zoom, scroll, scroll);
            ASSERT_TRUE(l.drawPicture);
            // The image position at a view pixel's corner lies in the pixel
            // PreviewPixelAt names there.
            for (int32_t vx : {l.drawX, l.drawX + l.dstWidth / 2, l.drawX + l.dstWidth - 1})
            {
                double ix = 0;
                double iy = 0;
                PreviewImagePointAt(l, vx, l.drawY, ix, iy);
                int32_t px = 0;
                int32_t py = 0;
                ASSERT_TRUE(PreviewPixelAt(l, vx, l.drawY, px, py));
                EXPECT_EQ(int32_t(ix), px) << zoom << " " << scroll << " " << vx;
                double backX = 0;
                double backY = 0;
                PreviewViewPointOf(l, ix, iy, backX, backY);
                EXPECT_NEAR(backX, vx, 1e-9);
                EXPECT_NEAR(backY, l.drawY, 1e-9);
            }
        }
}
