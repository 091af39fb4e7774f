/*
 * Computes where a zoomed image lands in its view and how pointer input changes that, one axis at
 * a time. ComputePreviewLayout runs LayoutAxis for width and for height and copies both results
 * into a PreviewLayout, which the point mappings and ZoomAboutPoint then read. Dragging a thumb,
 * panning the picture and zooming about a point each give new scroll fractions, which take effect
 * when they go into the next layout. Nothing is stored here between calls: the caller keeps the
 * fractions, the layout and the hover flags.
 */
#include "core/view/PreviewGeometry.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{

// Truncation toward zero that cannot overflow on absurd inputs.
int32_t TruncToInt(float value)
{
    // NaN fails both range tests below, and converting it to an integer is undefined, so it is
    // caught first.
    if (std::isnan(value))
        return 0;
    const float limit = 2147483520.0f;  // largest float below 2^31
    if (value >= limit)
        return std::numeric_limits<int32_t>::max();
    if (value <= -limit)
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(value);
}

int32_t ClampToInt(int64_t value)
{
    return static_cast<int32_t>(std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}

// src and srcStart are in image pixels; the other lengths are in screen pixels.
struct Axis
{
    int32_t view;
    int32_t scaled;
    int32_t src;
    int32_t srcStart;
    int32_t dst;
    int32_t draw;
    // Kept as passed in, not clamped, unless the image fits, when it becomes 0.
    float scroll;
    int32_t thumb;
    int32_t thumbStart;
    int32_t travel;
};

// One direction of the layout; both directions follow the same rules.
Axis LayoutAxis(int32_t client, int32_t image, float zoom, float scroll)
{
    Axis a{};
    a.view = client - kPreviewBarThickness;
    a.scaled = TruncToInt(static_cast<float>(image) * zoom);
    a.scroll = scroll;
    if (a.view < a.scaled)
    {
        // Rounding down can leave src at 0, for example a view of 3 at zoom 4, and then nothing is
        // drawn.
        a.src = std::min(TruncToInt(static_cast<float>(a.view) / zoom), image);
    }
    else
    {
        a.src = image;
        a.scroll = 0.0f;
    }
    // The scroll position picks the visible part at every zoom, 100% included,
    // so a paint never touches more of the image than the view shows.
    const float within = std::clamp(a.scroll, 0.0f, 1.0f);
    // The inner max keeps the upper bound from falling below 0, which std::clamp requires.
    a.srcStart = std::clamp(TruncToInt(static_cast<float>(image - a.src) * within), 0, std::max(image - a.src, 0));
    a.dst = std::min(a.scaled, a.view);
    a.draw = a.dst < a.view ? (a.view - a.dst) / 2 : 0;

    // The thumb is to the track as the view is to the scaled image. An image that fits gets a
    // thumb longer than its track: view 100 and scaled 50 give 200, so travel is -100. The product
    // is 64-bit because view squared can exceed 32 bits.
    if (a.scaled > 0)
        a.thumb = ClampToInt(static_cast<int64_t>(a.view) * a.view / a.scaled);
    else
        a.thumb = a.view;  // nothing to scroll: the thumb covers the track
    a.travel = ClampToInt(static_cast<int64_t>(a.view) - a.thumb);
    a.thumbStart = TruncToInt(static_cast<float>(a.travel) * a.scroll);
    return a;
}

// One direction of ZoomAboutPoint: at is the view position, start, src, dst
// and draw the present cut-out and where it is drawn.
float ZoomAxisAbout(int32_t client, int32_t image, float newZoom, int32_t at, int32_t start, int32_t src,
                    int32_t dst, int32_t draw, float scroll)
{
    // Only the sizes at the new zoom are needed here, and they don't depend on the scroll, so 0
    // will do.
    const Axis after = LayoutAxis(client, image, newZoom, 0.0f);
    const int32_t hidden = image - after.src;
    if (after.view >= after.scaled || hidden <= 0 || after.dst <= 0)
        return 0.0f;
    // Nothing was drawn before, so there is no image point to hold in place.
    if (src <= 0 || dst <= 0)
        return scroll;
    // The middle of the view pixel, in image pixels before and after; the
    // cut-out starts where the second lands on the first.
    const double centre = static_cast<double>(at - draw) + 0.5;
    // Going from zoom 1 to 2 with view 100, image 400, start 150 and at 50: point is 200.5, wanted
    // 175.25, first 175 of 350 hidden, and the result is 175.5 / 350.
    const double point = start + centre * src / dst;
    const double wanted = point - (static_cast<double>(at - after.draw) + 0.5) * after.src / after.dst;
    // Clamping while still a double keeps the cast in range.
    const int32_t first = static_cast<int32_t>(std::clamp(std::floor(wanted + 0.5), 0.0, static_cast<double>(hidden)));
    if (first <= 0)
        return 0.0f;
    // The formula below would exceed 1 here; exactly 1 makes the layout start at hidden.
    if (first >= hidden)
        return 1.0f;
    // Half a pixel in, so the layout's truncation gives back first exactly.
    return (static_cast<float>(first) + 0.5f) / static_cast<float>(hidden);
}

}  // namespace

PreviewScroll ZoomAboutPoint(const PreviewLayout& before, int32_t clientWidth, int32_t clientHeight,
                             int32_t imageWidth, int32_t imageHeight, float newZoom, int32_t x, int32_t y)
{
    PreviewScroll scroll;
    scroll.x = ZoomAxisAbout(clientWidth, imageWidth, newZoom, x, before.srcX, before.srcWidth, before.dstWidth,
                             before.drawX, before.scrollX);
    scroll.y = ZoomAxisAbout(clientHeight, imageHeight, newZoom, y, before.srcY, before.srcHeight, before.dstHeight,
                             before.drawY, before.scrollY);
    return scroll;
}

PreviewLayout ComputePreviewLayout(int32_t clientWidth, int32_t clientHeight, int32_t imageWidth,
                                   int32_t imageHeight, float zoom, float scrollX, float scrollY)
{
    const Axis h = LayoutAxis(clientWidth, imageWidth, zoom, scrollX);
    const Axis v = LayoutAxis(clientHeight, imageHeight, zoom, scrollY);

    PreviewLayout l;
    l.viewWidth = h.view;
    l.viewHeight = v.view;
    l.scaledWidth = h.scaled;
    l.scaledHeight = v.scaled;
    l.srcX = h.srcStart;
    l.srcY = v.srcStart;
    l.srcWidth = h.src;
    l.srcHeight = v.src;
    l.dstWidth = h.dst;
    l.dstHeight = v.dst;
    l.drawX = h.draw;
    l.drawY = v.draw;
    // PreviewPixelAt divides by both dst sizes and relies on this flag to rule out zero.
    l.drawPicture = h.src > 0 && v.src > 0 && h.dst > 0 && v.dst > 0;
    l.scrollX = h.scroll;
    l.scrollY = v.scroll;
    l.thumbX = h.thumbStart;
    l.thumbWidth = h.thumb;
    l.travelX = h.travel;
    l.thumbY = v.thumbStart;
    l.thumbHeight = v.thumb;
    l.travelY = v.travel;
    return l;
}

bool PreviewScalesWithNearest(float zoom)
{
    return zoom > 1.0f;
}

bool PreviewThumbHighlighted(int32_t thumbLength, int32_t trackLength, bool hovered)
{
    // A thumb at least as long as its track means the image fits, so there is nothing to drag.
    return hovered && thumbLength < trackLength;
}

float DragScrollFraction(float fraction, int32_t delta, int32_t travel)
{
    if (travel <= 0)
        return fraction;
    // With a travel of 75, a drag of 15 pixels adds 0.2.
    float result = fraction + static_cast<float>(delta) / static_cast<float>(travel);
    if (result < 0.0f)
        result = 0.0f;
    if (result > 1.0f)
        result = 1.0f;
    return result;
}

float PanScrollFraction(float fraction, int32_t delta, int32_t imageSize, int32_t srcSize, float zoom)
{
    const int32_t hidden = imageSize - srcSize;
    // Written as a negation so that a NaN zoom is turned away too.
    if (hidden <= 0 || !(zoom > 0.0f))
        return fraction;
    // A drag of 30 at zoom 2 passes 15 image pixels; with 350 hidden, the fraction drops by about
    // 0.043.
    const float moved = static_cast<float>(delta) / zoom / static_cast<float>(hidden);
    return std::clamp(fraction - moved, 0.0f, 1.0f);
}

bool PreviewPixelAt(const PreviewLayout& layout, int32_t x, int32_t y, int32_t& imageX, int32_t& imageY)
{
    // On a false return imageX and imageY are left untouched.
    if (!layout.drawPicture)
        return false;
    // 64-bit, so that neither the subtraction nor the multiplication by the src size below can
    // overflow.
    const int64_t dx = static_cast<int64_t>(x) - layout.drawX;
    const int64_t dy = static_cast<int64_t>(y) - layout.drawY;
    if (dx < 0 || dy < 0 || dx >= layout.dstWidth || dy >= layout.dstHeight)
        return false;
    // The cut-out is scaled from src to dst pixels; invert that.
    imageX = layout.srcX + static_cast<int32_t>(dx * layout.srcWidth / layout.dstWidth);
    // The offset is below dst, so the quotient stays below src: with src 25 and dst 100, offset 99
    // gives 24.
    imageY = layout.srcY + static_cast<int32_t>(dy * layout.srcHeight / layout.dstHeight);
    return true;
}

void PreviewViewPointOf(const PreviewLayout& layout, double imageX, double imageY, double& viewX, double& viewY)
{
    // Positions are continuous, with no half-pixel shift: a whole number is a pixel's left or top
    // edge. With srcX 175, src 50, dst 100 and drawX 0, image position 200 is drawn at 50. The max
    // only prevents a division by zero.
    viewX = layout.drawX + (imageX - layout.srcX) * layout.dstWidth / std::max(1, layout.srcWidth);
    viewY = layout.drawY + (imageY - layout.srcY) * layout.dstHeight / std::max(1, layout.srcHeight);
}

void PreviewImagePointAt(const PreviewLayout& layout, double viewX, double viewY, double& imageX, double& imageY)
{
    imageX = layout.srcX + (viewX - layout.drawX) * layout.srcWidth / std::max(1, layout.dstWidth);
    imageY = layout.srcY + (viewY - layout.drawY) * layout.srcHeight / std::max(1, layout.dstHeight);
}

// ZoomFromText compares these spellings exactly, so a new or changed entry needs a matching branch
// there and the right kPreviewZoomCount.
const char* const kPreviewZoomTexts[6] = {"12.5%", "25%", "50%", "100%", "200%", "400%"};

int SteppedZoomIndex(int current, int steps)
{
    return std::clamp(current + steps, 0, kPreviewZoomCount - 1);
}

float ZoomFromText(const wxString& text)
{
    if (text == "12.5%")
        return 0.125f;
    if (text == "25%")
        return 0.25f;
    if (text == "50%")
        return 0.5f;
    if (text == "200%")
        return 2.0f;
    if (text == "400%")
        return 4.0f;
    // "100%" has no branch of its own and ends here with unknown text.
    return 1.0f;
}

PreviewPress ClassifyPreviewPress(int32_t x, int32_t y, int32_t clientWidth, int32_t clientHeight)
{
    // The test is strict: with a width of 200, x 171 starts a vertical drag and 170 does not.
    if (x > clientWidth - kPreviewHotZone)
        return PreviewPress::VerticalDrag;
    if (y > clientHeight - kPreviewHotZone)
        return PreviewPress::HorizontalDrag;
    return PreviewPress::Focus;
}

int UpdatePreviewHover(PreviewHover& hover, int32_t x, int32_t y, int32_t clientWidth, int32_t clientHeight)
{
    const int32_t bottomEdge = clientHeight - kPreviewHotZone;
    const int32_t rightEdge = clientWidth - kPreviewHotZone;
    int changes = 0;
    // On the edge itself a flag neither sets nor clears: with the edge at 170, y 171 sets it, 170
    // keeps it and 169 clears it.
    if (!hover.horizontal && !hover.vertical && y > bottomEdge)
    {
        hover.horizontal = true;
        ++changes;
    }
    if (hover.horizontal && y < bottomEdge)
    {
        hover.horizontal = false;
        ++changes;
    }
    // Runs after the bottom flag may have been cleared, so one motion from the bottom zone into
    // the right one changes two flags and returns 2.
    if (!hover.horizontal && !hover.vertical && x > rightEdge)
    {
        hover.vertical = true;
        ++changes;
    }
    if (hover.vertical && x < rightEdge)
    {
        hover.vertical = false;
        ++changes;
    }
    return changes;
}
