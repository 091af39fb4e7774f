#pragma once
// The bitmap view's arithmetic, free of any window so that it can be checked
// exactly: where the picture goes, which part of the image it shows, where
// the thumbs sit, how a drag moves the scroll position and how the pointer
// maps to the hot zones.

#include <wx/string.h>

#include <cstdint>

// Width of the right and bottom scroll bar strips.
constexpr int32_t kPreviewBarThickness = 4;
// Distance from the right (bottom) edge within which the pointer reaches a bar.
constexpr int32_t kPreviewHotZone = 30;

struct PreviewLayout
{
    // Image area (client size minus the bar strips).
    int32_t viewWidth = 0;
    int32_t viewHeight = 0;
    // The whole image at the zoom.
    int32_t scaledWidth = 0;
    int32_t scaledHeight = 0;
    // The cut-out of the image that is drawn.
    int32_t srcX = 0;
    int32_t srcY = 0;
    int32_t srcWidth = 0;
    int32_t srcHeight = 0;
    // Size the cut-out is scaled to and where it is drawn.
    int32_t dstWidth = 0;
    int32_t dstHeight = 0;
    int32_t drawX = 0;
    int32_t drawY = 0;
    // False when nothing of the image can be drawn (tiny view or image).
    bool drawPicture = false;
    // The scroll fractions after the paint: 0 in a direction that fits.
    float scrollX = 0.0f;
    float scrollY = 0.0f;
    // Thumbs; a travel of 0 or less means the image fits in that direction.
    int32_t thumbX = 0;
    int32_t thumbWidth = 0;
    int32_t travelX = 0;
    int32_t thumbY = 0;
    int32_t thumbHeight = 0;
    int32_t travelY = 0;
};

// Layout of one paint. scrollX and scrollY are taken as they are stored; a
// value outside [0, 1] is clamped for the cut-out.
PreviewLayout ComputePreviewLayout(int32_t clientWidth, int32_t clientHeight, int32_t imageWidth,
                                   int32_t imageHeight, float zoom, float scrollX, float scrollY);

// Nearest-neighbour when enlarging, box average otherwise.
bool PreviewScalesWithNearest(float zoom);

// A thumb is highlighted only while hovered and shorter than its track.
bool PreviewThumbHighlighted(int32_t thumbLength, int32_t trackLength, bool hovered);

// One drag step: the fraction moves by delta / travel, clamped to [0, 1]. A
// travel of 0 or less (nothing to scroll) leaves the fraction unchanged.
float DragScrollFraction(float fraction, int32_t delta, int32_t travel);

// A drag of the picture itself by delta screen pixels. The picture follows
// the pointer, so the fraction moves against the drag by the image pixels
// passed over, out of the part that does not fit (imageSize - srcSize).
// Unchanged when the image fits.
float PanScrollFraction(float fraction, int32_t delta, int32_t imageSize, int32_t srcSize, float zoom);

struct PreviewScroll
{
    float x = 0.0f;
    float y = 0.0f;
};

// The scroll fractions that keep the image point drawn at view position
// (x, y) in before (the layout at the present zoom) under that position
// once the zoom is newZoom, as far as the image's edges allow: at an edge
// the image stops there. A direction in which the image fits at newZoom is
// centred and gets 0. The other sizes are those before was computed from.
PreviewScroll ZoomAboutPoint(const PreviewLayout& before, int32_t clientWidth, int32_t clientHeight,
                             int32_t imageWidth, int32_t imageHeight, float newZoom, int32_t x, int32_t y);

// The image pixel drawn at view position (x, y); false off the picture.
bool PreviewPixelAt(const PreviewLayout& layout, int32_t x, int32_t y, int32_t& imageX, int32_t& imageY);

// Where image position (imageX, imageY), in image pixels and fractions of
// them, is drawn in the view; outside the cut-out it lies outside the
// picture. Needs a layout that draws the picture.
void PreviewViewPointOf(const PreviewLayout& layout, double imageX, double imageY, double& viewX, double& viewY);
// The image position drawn at view position (viewX, viewY): the inverse.
void PreviewImagePointAt(const PreviewLayout& layout, double viewX, double viewY, double& imageX, double& imageY);

// "12.5%" ... "400%" to the zoom factor; anything else is 1.
float ZoomFromText(const wxString& text);

// The zoom selector's entries, smallest first.
extern const char* const kPreviewZoomTexts[6];
constexpr int kPreviewZoomCount = 6;

// The entry `steps` wheel notches from `current` (positive zooms in), held
// within the list.
int SteppedZoomIndex(int current, int steps);

enum class PreviewPress
{
    VerticalDrag,
    HorizontalDrag,
    Focus,
};

// What a left press at (x, y) does; in the corner the vertical bar wins.
PreviewPress ClassifyPreviewPress(int32_t x, int32_t y, int32_t clientWidth, int32_t clientHeight);

struct PreviewHover
{
    bool horizontal = false;
    bool vertical = false;
};

// Applies the highlight rules for a motion to (x, y) and returns how many
// flags changed (each change asks for a repaint). The zone entered first
// keeps the highlight; entering both at once gives it to the bottom bar.
int UpdatePreviewHover(PreviewHover& hover, int32_t x, int32_t y, int32_t clientWidth, int32_t clientHeight);
