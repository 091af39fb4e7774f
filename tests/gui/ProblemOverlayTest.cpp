// View > Show Problem Pixels: the status bar counts each kind, and the
// overlay marks exactly the problem pixels on the preview at every zoom,
// and goes when it is turned off.

#include "MainFrameFixture.h"
#include "core/engine/ProblemMap.h"
#include "core/view/PreviewGeometry.h"
#include "gui/Ids.h"
#include "gui/panels/LeftPanel_cls.h"
#include "gui/preview/PreviewPanel_cls.h"
#include "gui/preview/ProblemOverlay.h"
#include "gui/preview/ShowBitmap_cls.h"
#include "gui/widgets/wxSpinCtrlEX.h"

#include <wx/dcmemory.h>
#include <wx/menu.h>

#include <gtest/gtest.h>

#include <array>
#include <cmath>

namespace
{

using PaintedRgb = std::array<int, 3>;

class ProblemOverlayTest : public MainFrameFixture
{
protected:
    void SetUp() override
    {
        Start();
        ASSERT_TRUE(WaitForImage());
    }

    void Generate(const wxString& script, int size)
    {
        frame->Left()->SetScriptText(script);
        frame->Left()->widthSpin->SetValue(size);
        frame->Left()->heightSpin->SetValue(size);
        wxRibbonToolBarEvent refresh(wxEVT_RIBBONTOOLBAR_CLICKED, ID_TOOL_REFRESH);
        frame->ProcessWindowEvent(refresh);
    }

    void ShowProblems(bool on)
    {
        wxMenuItem* item = frame->GetMenuBar()->FindItem(ID_MENU_SHOW_PROBLEMS);
        ASSERT_NE(item, nullptr);
        item->Check(on);
        wxCommandEvent event(wxEVT_MENU, ID_MENU_SHOW_PROBLEMS);
        event.SetInt(on ? 1 : 0);
        frame->ProcessWindowEvent(event);
    }

    // The colour painted where image point (x, y) is drawn.
    PaintedRgb PaintedAt(double x, double y)
    {
        ShowBitmap_cls* view = frame->Preview()->bitmapView;
        wxBitmap target(view->GetClientSize());
        wxImage painted;
        {
            wxMemoryDC dc(target);
            view->PaintView(dc);
        }
        painted = target.ConvertToImage();
        double vx = 0;
        double vy = 0;
        PreviewViewPointOf(view->layout, x, y, vx, vy);
        const int px = int(std::floor(vx));
        const int py = int(std::floor(vy));
        return {painted.GetRed(px, py), painted.GetGreen(px, py), painted.GetBlue(px, py)};
    }
};

PaintedRgb ColourOf(ProblemBit kind)
{
    const ProblemColour c = ColourOfProblem(kind);
    return {c.r, c.g, c.b};
}

const char* const kScript = "if x == 37 and y == 21 then return 0 / 0, 20, 30 end\n"
                            "if y == 50 then return 1 / 0, 20, 30 end\n"
                            "return 10, 20, 30";

}  // namespace

TEST_F(ProblemOverlayTest, StatusBarCountsEachKindBesideTheWrappedOnes)
{
    Generate(kScript, 64);
    EXPECT_EQ(frame->GetStatusField(kStatusWrapped), "wrapped: 0, NaN: 1, infinite: 64");
    // x * 10 wraps from x = 26 on: 6 columns of 32.
    Generate("return x * 10, 0, 0", 32);
    EXPECT_EQ(frame->GetStatusField(kStatusWrapped), "wrapped: 192");
    // Large counts are shortened to fit the bar.
    ProblemCounts counts;
    counts.nan = 9999;
    counts.infinite = 10000;
    counts.notNumber = 123456789;
    counts.errors = 4;
    EXPECT_EQ(ProblemCountsText(counts), "wrapped: 0, error: 4, NaN: 9999, infinite: 10k, not a number: 123M");
}

TEST_F(ProblemOverlayTest, MarksExactlyTheProblemPixelsAtEveryZoomWhileShown)
{
    Generate(kScript, 64);
    ProblemOverlay& overlay = frame->Problems();
    EXPECT_TRUE(overlay.IsMarked(37, 21));
    EXPECT_EQ(overlay.ProblemsAt(37, 21), kProblemNaN);
    EXPECT_TRUE(overlay.IsMarked(0, 50));
    EXPECT_FALSE(overlay.IsMarked(38, 21));
    EXPECT_FALSE(overlay.IsMarked(37, 22));
    EXPECT_FALSE(overlay.IsMarked(-1, 0));

    ShowBitmap_cls* view = frame->Preview()->bitmapView;
    const PaintedRgb picture = {10, 20, 30};
    // Off (as the program starts): the picture alone.
    EXPECT_FALSE(overlay.IsShown());
    view->ZoomAbout(1.0f, 0, 0);
    EXPECT_EQ(PaintedAt(37.5, 21.5), (PaintedRgb{0, 20, 30}));

    ShowProblems(true);
    EXPECT_TRUE(overlay.IsShown());
    for (float zoom : {0.125f, 0.5f, 1.0f, 4.0f})
    {
        view->ZoomAbout(zoom, 0, 0);
        // Zoomed out, the screen pixel that holds the marked one is marked.
        EXPECT_EQ(PaintedAt(37.5, 21.5), ColourOf(kProblemNaN)) << zoom;
        EXPECT_EQ(PaintedAt(20.5, 50.5), ColourOf(kProblemInfinite)) << zoom;
        // Far enough for a screen pixel of its own at every zoom.
        EXPECT_EQ(PaintedAt(52.5, 21.5), picture) << zoom;
        EXPECT_EQ(PaintedAt(37.5, 36.5), picture) << zoom;
    }

    // A new render replaces the marks; off again, the picture is back.
    Generate("if x == 3 and y == 3 then return nil, 20, 30 end return 10, 20, 30", 64);
    view->ZoomAbout(1.0f, 0, 0);
    EXPECT_EQ(PaintedAt(37.5, 21.5), picture);
    EXPECT_EQ(PaintedAt(3.5, 3.5), ColourOf(kProblemNotNumber));
    ShowProblems(false);
    EXPECT_EQ(PaintedAt(3.5, 3.5), (PaintedRgb{0, 20, 30}));
}
