// The preview: the paint arithmetic on its own, then the real panel in a
// frame, painted and driven by mouse events.

#include "GuiTestUtil.h"

#include "frame/Ids.h"
#include "widgets/PreviewGeometry.h"
#include "widgets/PreviewPanel_cls.h"
#include "widgets/ShowBitmap_cls.h"

#include <wx/button.h>
#include <wx/dcmemory.h>
#include <wx/dcscreen.h>
#include <wx/frame.h>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace
{

// ---------------------------------------------------------------------------
// Geometry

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

// ---------------------------------------------------------------------------
// The panel in a frame

const wxColour kBackground(96, 96, 96);
const wxColour kTrack(32, 32, 32);
const wxColour kThumb(192, 192, 192);
const wxColour kThumbLit(255, 255, 255);

// Every pixel tells where it came from: red = x mod 251, green = y mod 241.
wxImage PatternImage(int w, int h)
{
    wxImage image(w, h, false);
    unsigned char* p = image.GetData();
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            *p++ = static_cast<unsigned char>(x % 251);
            *p++ = static_cast<unsigned char>(y % 241);
            *p++ = 7;
        }
    return image;
}

wxColour PatternAt(int x, int y)
{
    return wxColour(x % 251, y % 241, 7);
}

wxColour PixelAt(const wxImage& image, int x, int y)
{
    return wxColour(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y));
}

::testing::AssertionResult SameColour(const wxColour& got, const wxColour& want)
{
    if (got.Red() == want.Red() && got.Green() == want.Green() && got.Blue() == want.Blue())
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got " << got.GetAsString(wxC2S_CSS_SYNTAX).utf8_str() << ", want "
                                         << want.GetAsString(wxC2S_CSS_SYNTAX).utf8_str();
}

class PreviewWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        frame = new wxFrame(nullptr, wxID_ANY, "preview test");
        panel = new PreviewPanel_cls(frame);
        view = panel->bitmapView;
        frame->Bind(wxEVT_MENU, [this](wxCommandEvent& e) {
            if (e.GetId() == ID_REPAINT_PREVIEW)
            {
                ++repaintCommands;
                lastCommandText = e.GetString();
            }
        });
        frame->SetClientSize(600, 500);
        frame->Show();
        Pump(50);
        SizeViewTo(504, 404);
    }

    void TearDown() override
    {
        if (view->HasCapture())
            view->ReleaseMouse();
        view->image = nullptr;
        frame->Destroy();
        Pump(20);
    }

    // Grows or shrinks the frame until the view's client area has this size.
    void SizeViewTo(int w, int h)
    {
        for (int i = 0; i < 3; ++i)
        {
            const wxSize now = view->GetClientSize();
            if (now == wxSize(w, h))
                break;
            const wxSize frameClient = frame->GetClientSize();
            frame->SetClientSize(frameClient.x + w - now.x, frameClient.y + h - now.y);
            frame->Layout();
            Pump(30);
        }
        ASSERT_EQ(view->GetClientSize(), wxSize(w, h));
    }

    void ShowImage(const wxImage& source)
    {
        image = source;
        view->image = &image;
    }

    // A real paint through the window's paint event.
    void PaintNow()
    {
        view->Refresh();
        view->Update();
        Pump(30);
    }

    // What a paint draws, rendered into a bitmap of the client size.
    wxImage Render()
    {
        const wxSize size = view->GetClientSize();
        wxBitmap bitmap(size.x, size.y, 24);
        {
            wxMemoryDC dc(bitmap);
            dc.SetBackground(*wxBLACK_BRUSH);
            dc.Clear();
            view->PaintView(dc);
        }
        return bitmap.ConvertToImage();
    }

    void Mouse(wxEventType type, int x, int y, bool leftDown)
    {
        wxMouseEvent event(type);
        event.SetEventObject(view);
        event.SetId(view->GetId());
        event.SetPosition(wxPoint(x, y));
        event.SetLeftDown(leftDown);
        view->ProcessWindowEvent(event);
    }
    void Press(int x, int y) { Mouse(wxEVT_LEFT_DOWN, x, y, true); }
    void DragTo(int x, int y) { Mouse(wxEVT_MOTION, x, y, true); }
    void MoveTo(int x, int y) { Mouse(wxEVT_MOTION, x, y, false); }
    void Release(int x, int y) { Mouse(wxEVT_LEFT_UP, x, y, false); }
    void Leave()
    {
        wxMouseEvent event(wxEVT_LEAVE_WINDOW);
        event.SetEventObject(view);
        view->ProcessWindowEvent(event);
    }

    void SelectZoom(const wxString& text)
    {
        panel->zoomCombo->SetValue(text);
        wxCommandEvent event(wxEVT_COMBOBOX, ID_ZOOM_COMBO);
        event.SetEventObject(panel->zoomCombo);
        event.SetString(text);
        panel->zoomCombo->ProcessWindowEvent(event);
    }

    wxFrame* frame = nullptr;
    PreviewPanel_cls* panel = nullptr;
    ShowBitmap_cls* view = nullptr;
    wxImage image;
    int repaintCommands = 0;
    wxString lastCommandText = "unset";
};

TEST_F(PreviewWindow, BuildsTheSelectorAndTheButton)
{
    ASSERT_NE(panel->zoomCombo, nullptr);
    EXPECT_EQ(panel->zoomCombo->GetId(), ID_ZOOM_COMBO);
    EXPECT_EQ(panel->zoomCombo->GetValue(), "100%");
    EXPECT_TRUE(panel->zoomCombo->HasFlag(wxCB_READONLY));
    const char* choices[] = {"12.5%", "25%", "50%", "100%", "200%", "400%"};
    ASSERT_EQ(panel->zoomCombo->GetCount(), 6u);
    for (unsigned i = 0; i < 6; ++i)
        EXPECT_EQ(panel->zoomCombo->GetString(i), choices[i]);

    auto* button = wxDynamicCast(panel->FindWindow(ID_SAVE_IMAGE), wxButton);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->GetLabel(), "Save Image");
    // Selector at the left end, button at the right end, both under the view.
    EXPECT_LT(panel->zoomCombo->GetPosition().x, button->GetPosition().x);
    EXPECT_GE(panel->zoomCombo->GetPosition().y, view->GetSize().y);
    EXPECT_EQ(button->GetRect().GetRight(), panel->GetClientSize().x - 1);

    EXPECT_EQ(view->GetBackgroundStyle(), wxBG_STYLE_PAINT);
    EXPECT_TRUE(SameColour(view->GetBackgroundColour(), kBackground));
    EXPECT_EQ(view->zoom, 1.0f);
    EXPECT_EQ(view->image, nullptr);
}

// The panel leaves the button's click to the main window.
TEST_F(PreviewWindow, SaveButtonClickTravelsToTheTopLevelWindow)
{
    int clicks = 0;
    frame->Bind(wxEVT_BUTTON, [&](wxCommandEvent& e) { clicks += e.GetId() == ID_SAVE_IMAGE; });
    wxWindow* button = panel->FindWindow(ID_SAVE_IMAGE);
    wxCommandEvent click(wxEVT_BUTTON, ID_SAVE_IMAGE);
    click.SetEventObject(button);
    button->ProcessWindowEvent(click);
    EXPECT_EQ(clicks, 1);
}

TEST_F(PreviewWindow, BeforeTheFirstImageTheAreaIsPlainBackground)
{
    const wxImage shot = Render();
    for (const wxPoint p : {wxPoint(0, 0), wxPoint(250, 200), wxPoint(502, 200), wxPoint(250, 402), wxPoint(503, 403)})
        EXPECT_TRUE(SameColour(PixelAt(shot, p.x, p.y), kBackground)) << p.x << "," << p.y;
    PaintNow();
    EXPECT_EQ(view->clientWidth, 0);  // nothing measured until an image is painted
}

TEST_F(PreviewWindow, FittingImageIsDrawnUnscaledAndCentred)
{
    ShowImage(PatternImage(300, 200));
    const wxImage shot = Render();
    // Picture at (100, 100), 300 x 200, pixel for pixel.
    for (const wxPoint p : {wxPoint(0, 0), wxPoint(299, 199), wxPoint(150, 17), wxPoint(42, 190)})
        EXPECT_TRUE(SameColour(PixelAt(shot, 100 + p.x, 100 + p.y), PatternAt(p.x, p.y))) << p.x << "," << p.y;
    // Background around it.
    for (const wxPoint p : {wxPoint(99, 150), wxPoint(400, 150), wxPoint(250, 99), wxPoint(250, 300), wxPoint(0, 0),
                            wxPoint(499, 399)})
        EXPECT_TRUE(SameColour(PixelAt(shot, p.x, p.y), kBackground)) << p.x << "," << p.y;
    // Both thumbs cover their whole tracks in the plain thumb colour.
    for (int y : {0, 200, 399})
        for (int x : {500, 503})
            EXPECT_TRUE(SameColour(PixelAt(shot, x, y), kThumb)) << x << "," << y;
    for (int x : {0, 250, 499})
        for (int y : {400, 403})
            EXPECT_TRUE(SameColour(PixelAt(shot, x, y), kThumb)) << x << "," << y;
}

TEST_F(PreviewWindow, HoverOverAFittingImageHighlightsNothing)
{
    ShowImage(PatternImage(300, 200));
    PaintNow();
    MoveTo(100, 390);
    EXPECT_TRUE(view->hoverHorizontal);  // the flag is set ...
    const wxImage shot = Render();
    EXPECT_TRUE(SameColour(PixelAt(shot, 250, 401), kThumb));  // ... but the thumb stays plain
}

TEST_F(PreviewWindow, TwoHundredPercentScalesTheCutOutWithNearestSampling)
{
    ShowImage(PatternImage(300, 200));
    view->zoom = 2.0f;
    view->scrollX = 0.5f;
    view->scrollY = 0.6f;
    const wxImage shot = Render();
    EXPECT_EQ(view->scrollY, 0.0f);  // the height fits at 200%
    EXPECT_EQ(view->scrollX, 0.5f);
    // Cut-out starts at image x 25; each image pixel becomes 2 x 2.
    for (const wxPoint p : {wxPoint(0, 0), wxPoint(1, 1), wxPoint(2, 0), wxPoint(499, 399), wxPoint(250, 131)})
        EXPECT_TRUE(SameColour(PixelAt(shot, p.x, p.y), PatternAt(25 + p.x / 2, p.y / 2))) << p.x << "," << p.y;
    // The horizontal thumb: 416 wide at 42 of a travel of 84.
    EXPECT_EQ(view->travelX, 84);
    EXPECT_TRUE(SameColour(PixelAt(shot, 41, 401), kTrack));
    EXPECT_TRUE(SameColour(PixelAt(shot, 42, 401), kThumb));
    EXPECT_TRUE(SameColour(PixelAt(shot, 457, 401), kThumb));
    EXPECT_TRUE(SameColour(PixelAt(shot, 458, 401), kTrack));
}

TEST_F(PreviewWindow, EighthZoomBoxAveragesAndCentres)
{
    // 8 x 8 blocks of one colour each average to exactly that colour.
    wxImage blocks(1000, 1000, false);
    unsigned char* p = blocks.GetData();
    for (int y = 0; y < 1000; ++y)
        for (int x = 0; x < 1000; ++x)
        {
            *p++ = static_cast<unsigned char>((x / 8) * 2);
            *p++ = static_cast<unsigned char>((y / 8) * 2);
            *p++ = 50;
        }
    ShowImage(blocks);
    view->zoom = 0.125f;
    const wxImage shot = Render();
    // 125 x 125 at (187, 137).
    EXPECT_TRUE(SameColour(PixelAt(shot, 187, 137), wxColour(0, 0, 50)));
    EXPECT_TRUE(SameColour(PixelAt(shot, 187 + 124, 137 + 124), wxColour(248, 248, 50)));
    EXPECT_TRUE(SameColour(PixelAt(shot, 187 + 60, 137 + 10), wxColour(120, 20, 50)));
    EXPECT_TRUE(SameColour(PixelAt(shot, 186, 200), kBackground));
    EXPECT_TRUE(SameColour(PixelAt(shot, 187 + 125, 200), kBackground));
    EXPECT_TRUE(SameColour(PixelAt(shot, 250, 136), kBackground));
    EXPECT_TRUE(SameColour(PixelAt(shot, 250, 137 + 125), kBackground));
}

// At 100% a larger image shows the part at the scroll position, unscaled.
TEST_F(PreviewWindow, HundredPercentShowsTheVisiblePartAtTheScrollPosition)
{
    ShowImage(PatternImage(2000, 1000));
    view->scrollX = 0.5f;
    view->scrollY = 1.0f;
    const wxImage shot = Render();
    for (const wxPoint p : {wxPoint(0, 0), wxPoint(499, 399), wxPoint(123, 321)})
        EXPECT_TRUE(SameColour(PixelAt(shot, p.x, p.y), PatternAt(750 + p.x, 600 + p.y))) << p.x << "," << p.y;
    // Vertical thumb 160 high at the bottom of its 240 travel.
    EXPECT_TRUE(SameColour(PixelAt(shot, 501, 239), kTrack));
    EXPECT_TRUE(SameColour(PixelAt(shot, 501, 240), kThumb));
    EXPECT_TRUE(SameColour(PixelAt(shot, 501, 399), kThumb));
}

TEST_F(PreviewWindow, PaintEventMeasuresAndResetsFittingDirections)
{
    ShowImage(PatternImage(300, 200));
    view->zoom = 2.0f;
    view->scrollX = 0.5f;
    view->scrollY = 0.6f;
    PaintNow();
    EXPECT_EQ(view->clientWidth, 504);
    EXPECT_EQ(view->clientHeight, 404);
    EXPECT_EQ(view->travelX, 84);
    EXPECT_EQ(view->travelY, 0);
    EXPECT_EQ(view->scrollX, 0.5f);
    EXPECT_EQ(view->scrollY, 0.0f);
}

// What reaches the screen: read back through a screen device context.
TEST_F(PreviewWindow, PaintReachesTheScreen)
{
    ShowImage(PatternImage(300, 200));
    frame->Raise();
    PaintNow();
    const wxPoint origin = view->ClientToScreen(wxPoint(0, 0));
    wxBitmap grab(504, 404, 24);
    {
        wxMemoryDC mem(grab);
        wxScreenDC screen;
        mem.Blit(0, 0, 504, 404, &screen, origin.x, origin.y);
    }
    const wxImage shot = grab.ConvertToImage();
    EXPECT_TRUE(SameColour(PixelAt(shot, 100, 100), PatternAt(0, 0)));
    EXPECT_TRUE(SameColour(PixelAt(shot, 399, 299), PatternAt(299, 199)));
    EXPECT_TRUE(SameColour(PixelAt(shot, 99, 100), kBackground));
    EXPECT_TRUE(SameColour(PixelAt(shot, 400, 300), kBackground));
    EXPECT_TRUE(SameColour(PixelAt(shot, 502, 10), kThumb));
}

TEST_F(PreviewWindow, ZoomSelectorSetsTheZoomAndKeepsTheScrollPosition)
{
    ShowImage(PatternImage(2000, 1000));
    const struct
    {
        const char* text;
        float zoom;
    } rows[] = {{"400%", 4.0f}, {"12.5%", 0.125f}, {"25%", 0.25f}, {"50%", 0.5f}, {"200%", 2.0f}, {"100%", 1.0f}};
    for (const auto& r : rows)
    {
        view->scrollX = 0.25f;
        view->scrollY = 0.75f;
        SelectZoom(r.text);
        EXPECT_EQ(view->zoom, r.zoom) << r.text;
        EXPECT_EQ(view->scrollX, 0.25f) << r.text;
        EXPECT_EQ(view->scrollY, 0.75f) << r.text;
    }
    // After 12.5% the whole image fits: the next paint starts at the edges.
    SelectZoom("12.5%");
    PaintNow();
    EXPECT_EQ(view->scrollX, 0.0f);
    EXPECT_EQ(view->scrollY, 0.0f);
}

TEST_F(PreviewWindow, PressInTheHotZonesStartsDrags)
{
    ShowImage(PatternImage(2000, 1000));
    PaintNow();
    const struct
    {
        int x, y;
        bool vertical, horizontal;
    } rows[] = {
        {484, 100, true, false},  // 20 px from the right edge
        {100, 384, false, true},  // 20 px from the bottom
        {490, 390, true, false},  // the corner goes to the vertical bar
    };
    for (const auto& r : rows)
    {
        Press(r.x, r.y);
        EXPECT_EQ(view->dragVertical, r.vertical) << r.x << "," << r.y;
        EXPECT_EQ(view->dragHorizontal, r.horizontal) << r.x << "," << r.y;
        EXPECT_EQ(view->lastMouseX, r.x);
        EXPECT_EQ(view->lastMouseY, r.y);
        Release(r.x, r.y);
        EXPECT_FALSE(view->dragVertical || view->dragHorizontal);
    }
}

TEST_F(PreviewWindow, PressInTheImageAreaFocusesAndADragPansThePicture)
{
    ShowImage(PatternImage(2000, 1000));
    view->scrollX = 0.3f;
    view->scrollY = 0.5f;
    PaintNow();
    panel->zoomCombo->SetFocus();
    Pump(30);
    ASSERT_NE(wxWindow::FindFocus(), view);
    int32_t grabbedX = 0;
    int32_t grabbedY = 0;
    ASSERT_TRUE(PreviewPixelAt(view->layout, 260, 250, grabbedX, grabbedY));

    Press(200, 200);
    EXPECT_FALSE(view->dragVertical);
    EXPECT_FALSE(view->dragHorizontal);
    DragTo(260, 250);  // first step: takes the capture, moves nothing
    EXPECT_EQ(view->scrollX, 0.3f);
    DragTo(300, 270);
    // 40 and 20 image pixels at 100%, of 1500 and 600 out of view.
    EXPECT_FLOAT_EQ(view->scrollX, 0.3f - 40.0f / 1500.0f);
    EXPECT_FLOAT_EQ(view->scrollY, 0.5f - 20.0f / 600.0f);
    Release(300, 270);
    Pump(30);
    EXPECT_GT(repaintCommands, 0);
    EXPECT_FALSE(view->panning);
    EXPECT_EQ(wxWindow::FindFocus(), view);

    // The grabbed pixel is still under the pointer (to truncation).
    PaintNow();
    int32_t nowX = 0;
    int32_t nowY = 0;
    ASSERT_TRUE(PreviewPixelAt(view->layout, 300, 270, nowX, nowY));
    EXPECT_NEAR(nowX, grabbedX, 1);
    EXPECT_NEAR(nowY, grabbedY, 1);
}

TEST_F(PreviewWindow, PanningAFittingImageMovesNothing)
{
    ShowImage(PatternImage(300, 200));
    PaintNow();
    Press(100, 100);
    DragTo(110, 110);
    DragTo(200, 190);
    Release(200, 190);
    EXPECT_EQ(view->scrollX, 0.0f);
    EXPECT_EQ(view->scrollY, 0.0f);
}

TEST_F(PreviewWindow, WheelStepsThroughTheZoomsAndTheSelectorFollows)
{
    ShowImage(PatternImage(256, 256));
    PaintNow();
    auto wheel = [this](int rotation) {
        wxMouseEvent event(wxEVT_MOUSEWHEEL);
        event.SetEventObject(view);
        event.m_wheelRotation = rotation;
        event.m_wheelDelta = 120;
        event.m_wheelAxis = wxMOUSE_WHEEL_VERTICAL;
        view->ProcessWindowEvent(event);
    };
    struct Step
    {
        int rotation;
        const char* text;
        float zoom;
    };
    const Step steps[] = {
        {120, "200%", 2.0f},   {120, "400%", 4.0f},  {120, "400%", 4.0f},  // held at the end
        {-240, "100%", 1.0f},  {60, "100%", 1.0f},   {60, "200%", 2.0f},   // half notches add up
        {-600, "12.5%", 0.125f}, {-120, "12.5%", 0.125f},
    };
    for (const Step& step : steps)
    {
        wheel(step.rotation);
        EXPECT_EQ(panel->zoomCombo->GetValue(), step.text) << step.rotation;
        EXPECT_EQ(view->zoom, step.zoom) << step.text;
    }
}

TEST_F(PreviewWindow, PointerInfoNamesThePixelAndItsColour)
{
    ShowImage(PatternImage(2000, 1000));
    SelectZoom("200%");
    view->scrollX = 0.5f;
    PaintNow();
    std::vector<wxString> seen;
    view->onPointerInfo = [&seen](const wxString& info) { seen.push_back(info); };
    MoveTo(11, 21);
    ASSERT_EQ(seen.size(), 1u);
    int32_t x = 0;
    int32_t y = 0;
    ASSERT_TRUE(PreviewPixelAt(view->layout, 11, 21, x, y));
    EXPECT_EQ(x, view->layout.srcX + 5);
    EXPECT_EQ(y, 10);
    const wxColour c = PixelAt(image, x, y);
    EXPECT_EQ(seen.back(), wxString::Format("(%d, %d)  %d %d %d", x, y, c.Red(), c.Green(), c.Blue()));
    // Over the scroll bars there is no pixel; leaving clears the field.
    MoveTo(502, 100);
    EXPECT_EQ(seen.back(), "");
    MoveTo(11, 21);
    Leave();
    EXPECT_EQ(seen.back(), "");
}

TEST_F(PreviewWindow, DragMovesTheScrollPositionAndClamps)
{
    ShowImage(PatternImage(2000, 1000));
    PaintNow();
    ASSERT_EQ(view->travelX, 375);
    Press(100, 390);
    ASSERT_TRUE(view->dragHorizontal);
    DragTo(110, 390);  // first step: takes the capture, moves nothing
    EXPECT_TRUE(view->HasCapture());
    EXPECT_EQ(view->scrollX, 0.0f);
    DragTo(185, 390);  // 75 of 375 pixels
    EXPECT_FLOAT_EQ(view->scrollX, 0.2f);
    DragTo(9000, 390);
    EXPECT_EQ(view->scrollX, 1.0f);
    DragTo(8990, 390);
    EXPECT_LT(view->scrollX, 1.0f);
    DragTo(-9000, 390);
    EXPECT_EQ(view->scrollX, 0.0f);
    EXPECT_EQ(view->scrollY, 0.0f);
    Release(-9000, 390);
    EXPECT_FALSE(view->HasCapture());
    EXPECT_FALSE(view->dragHorizontal);
}

TEST_F(PreviewWindow, VerticalDragFollowsThePointer)
{
    ShowImage(PatternImage(2000, 1000));
    PaintNow();
    ASSERT_EQ(view->travelY, 240);
    Press(490, 50);
    DragTo(490, 50);
    DragTo(490, 110);  // 60 of 240
    EXPECT_FLOAT_EQ(view->scrollY, 0.25f);
    EXPECT_EQ(view->scrollX, 0.0f);
    ASSERT_TRUE(view->hoverVertical);
    const wxImage shot = Render();
    // The thumb moved 60 px; the picture shows rows from 150 on.
    EXPECT_TRUE(SameColour(PixelAt(shot, 501, 59), kTrack));
    EXPECT_TRUE(SameColour(PixelAt(shot, 501, 60), kThumbLit));
    EXPECT_TRUE(SameColour(PixelAt(shot, 0, 0), PatternAt(0, 150)));
    Release(490, 110);
}

TEST_F(PreviewWindow, DragPostsTheRepaintCommandToTheTopLevelWindow)
{
    ShowImage(PatternImage(2000, 1000));
    PaintNow();
    Press(100, 390);
    DragTo(100, 390);
    DragTo(120, 390);
    DragTo(140, 390);
    // Queued, not sent during the handler.
    EXPECT_EQ(repaintCommands, 0);
    PumpUntil([&] { return repaintCommands >= 3; }, 2000);
    EXPECT_EQ(repaintCommands, 3);
    EXPECT_EQ(lastCommandText, "");
    Release(140, 390);
}

// A press 20 px from the right edge starts a vertical drag even when the image
// fits; with nothing to scroll the position stays at the top.
TEST_F(PreviewWindow, VerticalDragOverAFittingImageStaysInRange)
{
    ShowImage(PatternImage(300, 200));
    PaintNow();
    Press(484, 100);
    EXPECT_TRUE(view->dragVertical);
    DragTo(484, 100);
    DragTo(484, 300);
    DragTo(484, -300);
    EXPECT_EQ(view->scrollY, 0.0f);
    Pump(30);
    EXPECT_GT(repaintCommands, 0);
    Release(484, -300);
}

// Before any image was painted the stored size is 0: every press starts a
// drag whose travel is 0; the fractions must stay numbers in [0, 1].
TEST_F(PreviewWindow, DragBeforeTheFirstPaintKeepsFractionsInRange)
{
    Press(10, 10);
    EXPECT_TRUE(view->dragVertical);
    DragTo(10, 10);
    DragTo(50, 80);
    DragTo(-50, -80);
    EXPECT_EQ(view->scrollX, 0.0f);
    EXPECT_EQ(view->scrollY, 0.0f);
    Release(-50, -80);
}

TEST_F(PreviewWindow, HoverHighlightsTheBarThatWasEnteredFirst)
{
    ShowImage(PatternImage(2000, 1000));
    PaintNow();
    MoveTo(100, 390);  // bottom zone
    EXPECT_TRUE(view->hoverHorizontal);
    EXPECT_TRUE(SameColour(PixelAt(Render(), 10, 401), kThumbLit));
    MoveTo(490, 390);  // into the corner: the bottom bar keeps it
    EXPECT_TRUE(view->hoverHorizontal);
    EXPECT_FALSE(view->hoverVertical);
    MoveTo(490, 100);  // up the right edge: handed over
    EXPECT_FALSE(view->hoverHorizontal);
    EXPECT_TRUE(view->hoverVertical);
    const wxImage shot = Render();
    EXPECT_TRUE(SameColour(PixelAt(shot, 501, 10), kThumbLit));
    EXPECT_TRUE(SameColour(PixelAt(shot, 10, 401), kThumb));
    MoveTo(200, 200);
    EXPECT_FALSE(view->hoverVertical);
    // One motion into both zones: the bottom bar wins.
    MoveTo(495, 395);
    EXPECT_TRUE(view->hoverHorizontal);
    EXPECT_FALSE(view->hoverVertical);
}

TEST_F(PreviewWindow, LeavingClearsTheHighlightButNotTheDrag)
{
    ShowImage(PatternImage(2000, 1000));
    PaintNow();
    Press(100, 390);
    DragTo(100, 390);
    EXPECT_TRUE(view->hoverHorizontal);
    Leave();
    EXPECT_FALSE(view->hoverHorizontal);
    EXPECT_FALSE(view->hoverVertical);
    EXPECT_TRUE(view->dragHorizontal);
    // Outside the window the drag goes on, and the release ends it there.
    DragTo(175, 600);
    EXPECT_FLOAT_EQ(view->scrollX, 0.2f);
    Release(175, 600);
    EXPECT_FALSE(view->dragHorizontal);
    EXPECT_FALSE(view->HasCapture());
}

TEST_F(PreviewWindow, ReleaseClearsDragsAndHighlights)
{
    ShowImage(PatternImage(2000, 1000));
    PaintNow();
    Press(490, 100);
    DragTo(490, 100);
    EXPECT_TRUE(view->hoverVertical);
    Release(490, 100);
    EXPECT_FALSE(view->dragVertical);
    EXPECT_FALSE(view->hoverVertical);
    EXPECT_FALSE(view->hoverHorizontal);
}

// Losing the capture to someone else ends the drag like a release; the
// toolkit requires a handler for it.
TEST_F(PreviewWindow, CaptureLossEndsTheDrag)
{
    ShowImage(PatternImage(2000, 1000));
    PaintNow();
    Press(100, 390);
    DragTo(100, 390);
    ASSERT_TRUE(view->dragHorizontal);
    wxMouseCaptureLostEvent lost(view->GetId());
    lost.SetEventObject(view);
    EXPECT_TRUE(view->ProcessWindowEvent(lost));
    EXPECT_FALSE(view->dragHorizontal);
    EXPECT_FALSE(view->hoverHorizontal);
    const float before = view->scrollX;
    DragTo(300, 390);
    EXPECT_EQ(view->scrollX, before);
}

TEST_F(PreviewWindow, TinyViewPaintsWithoutFailing)
{
    ShowImage(PatternImage(300, 200));
    for (const wxSize size : {wxSize(504, 3), wxSize(3, 404), wxSize(5, 5)})
    {
        for (const char* zoom : {"12.5%", "100%", "400%"})
        {
            SelectZoom(zoom);
            view->SetSize(size);
            PaintNow();
            ASSERT_EQ(view->GetClientSize(), size);
            EXPECT_EQ(view->clientWidth, size.x);  // the paint handler ran
            EXPECT_EQ(view->clientHeight, size.y);
            (void)Render();
            EXPECT_TRUE(view->scrollX >= 0.0f && view->scrollX <= 1.0f);
            EXPECT_TRUE(view->scrollY >= 0.0f && view->scrollY <= 1.0f);
        }
    }
}

}  // namespace
