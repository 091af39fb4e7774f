// The preview panel in a frame, painted and driven by mouse events (its
// arithmetic is tested on its own in the core tests).

#include "GuiTestUtil.h"

#include "gui/Ids.h"
#include "core/view/PreviewGeometry.h"
#include "gui/preview/PreviewPanel_cls.h"
#include "gui/preview/ShowBitmap_cls.h"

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

// The wheel zooms about the pointer: the drawn picture has the same image
// pixel under it after each notch, and the status text says so at once.
TEST_F(PreviewWindow, WheelZoomsAboutThePointer)
{
    ShowImage(PatternImage(4000, 4000));
    view->scrollX = 0.5f;
    view->scrollY = 0.5f;
    PaintNow();
    std::vector<wxString> seen;
    view->onPointerInfo = [&seen](const wxString& info) { seen.push_back(info); };
    const wxPoint at(137, 91);
    auto wheelAt = [this, at](int rotation) {
        wxMouseEvent event(wxEVT_MOUSEWHEEL);
        event.SetEventObject(view);
        event.SetPosition(at);
        event.m_wheelRotation = rotation;
        event.m_wheelDelta = 120;
        event.m_wheelAxis = wxMOUSE_WHEEL_VERTICAL;
        view->ProcessWindowEvent(event);
    };
    MoveTo(at.x, at.y);
    int32_t startX = -1;
    int32_t startY = -1;
    ASSERT_TRUE(PreviewPixelAt(view->layout, at.x, at.y, startX, startY));
    ASSERT_EQ(startX, 1750 + at.x);
    // In to 400% and out to 25%, one notch at a time.
    for (int rotation : {120, 120, -120, -120, -120, -120})
    {
        wheelAt(rotation);
        const wxString reported = seen.back();
        PaintNow();
        int32_t x = -1;
        int32_t y = -1;
        ASSERT_TRUE(PreviewPixelAt(view->layout, at.x, at.y, x, y)) << panel->zoomCombo->GetValue();
        // One screen pixel at 25% is four image pixels.
        const int32_t slack = view->zoom < 1.0f ? static_cast<int32_t>(1.0f / view->zoom) : 1;
        EXPECT_NEAR(x, startX, slack) << panel->zoomCombo->GetValue();
        EXPECT_NEAR(y, startY, slack) << panel->zoomCombo->GetValue();
        // The status bar's text follows at once, not at the next motion.
        EXPECT_EQ(reported, view->PointerInfo(at.x, at.y)) << panel->zoomCombo->GetValue();
    }
    EXPECT_EQ(panel->zoomCombo->GetValue(), "25%");
    // Back in to 100% in one turn of two notches: within a pixel of where
    // it began, though 25% showed only every fourth.
    wheelAt(240);
    PaintNow();
    EXPECT_EQ(panel->zoomCombo->GetValue(), "100%");
    int32_t x = -1;
    int32_t y = -1;
    ASSERT_TRUE(PreviewPixelAt(view->layout, at.x, at.y, x, y));
    EXPECT_NEAR(x, startX, 1);
    EXPECT_NEAR(y, startY, 1);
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
