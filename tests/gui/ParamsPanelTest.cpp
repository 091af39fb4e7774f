// The Parameters panel in the window: there for a script with parameters,
// gone without; every render of the window uses its values; a value change
// neither touches nor marks the script; playback frames follow the values.

#include "MainFrameFixture.h"

#include "gui/params/ParamsPanel.h"
#include "gui/params/PointHandles.h"
#include "gui/preview/PreviewPanel_cls.h"
#include "gui/preview/ShowBitmap_cls.h"
#include "gui/run/LiveRender.h"

#include <wx/dcmemory.h>
#include <wx/slider.h>
#include <wx/textctrl.h>

namespace
{

// Red is the level itself and green follows the spot's x, so one red value read from the image
// tells which level was rendered: 10 by default.
const char kScript[] = "--@param { \"level\", 10, min = 0, max = 255 }\n"
                       "--@param { \"spot\", type = \"point\", default = {0.5, 0.5} }\n"
                       "return P.level, P.spot[1] * 255, 0\n";

class ParamsPanelTest : public MainFrameFixture
{
protected:
    void OpenScript(const std::string& text)
    {
        const wxString path = files.File("s.txt");
        // The unnamed stream closes at the end of this statement, so the whole text is on disk
        // before OpenScriptFile reads it.
        std::ofstream(path.ToStdString()) << text;
        ASSERT_TRUE(frame->OpenScriptFile(path, false));
    }
    // Needs a rendered image; the script gives each pixel the same red, so the corner stands for
    // the whole picture.
    int RedAt00() const { return frame->CurrentImage()->GetRed(0, 0); }
    ParamSession& Session() { return frame->Params()->Session(); }
    TempDir files;
};

}  // namespace

TEST_F(ParamsPanelTest, ShownForParametersAndGenerateUsesTheirValues)
{
    ASSERT_TRUE(StartSmall());
    EXPECT_FALSE(frame->Params()->IsShown());
    OpenScript(kScript);
    EXPECT_TRUE(frame->Params()->IsShown());
    ASSERT_NE(frame->Params()->FindControl("param.level.slider"), nullptr);

    std::string error;
    ASSERT_TRUE(Session().Set("level", 200.0, error));
    frame->Generate(GenerationReason::Command);
    // Nothing is pumped after Generate, so the new image must be in place when it returns.
    EXPECT_EQ(RedAt00(), 200);
    EXPECT_FALSE(frame->IsScriptModified());

    // Declarations edited in the editor: the value stays.
    frame->Left()->SetScriptText(wxString("-- a line above\n") + kScript);
    // A session that fell back to the declared default on this edit would render 10 here.
    frame->Generate(GenerationReason::Command);
    EXPECT_EQ(RedAt00(), 200);

    frame->Left()->SetScriptText("return 1, 2, 3\n");
    Pump(20);
    EXPECT_FALSE(frame->Params()->IsShown());
}

TEST_F(ParamsPanelTest, TypedValueRendersLiveAndUndoesOnItsOwn)
{
    ASSERT_TRUE(StartSmall());
    OpenScript(kScript);
    frame->Generate(GenerationReason::Command);
    ASSERT_EQ(RedAt00(), 10);
    auto* field = static_cast<wxTextCtrl*>(frame->Params()->FindControl("param.level.field"));
    ASSERT_NE(field, nullptr);
    // ChangeValue sends no text event, so the Enter event below is what commits the 77.
    field->ChangeValue("77");
    wxCommandEvent enter(wxEVT_TEXT_ENTER, field->GetId());
    enter.SetEventObject(field);
    field->GetEventHandler()->ProcessEvent(enter);
    ASSERT_TRUE(PumpUntil([this] { return RedAt00() == 77; }, 10000));
    // One Enter gives one live picture; the Generate above does not count as one.
    EXPECT_EQ(frame->Live().GetCounts().shown, 1u);
    EXPECT_FALSE(frame->IsScriptModified());

    // The window's Undo, sent to the field, takes the value back.
    const wxString script = frame->Left()->GetScriptText();
    field->SetFocus();
    wxCommandEvent undo(wxEVT_MENU, wxID_UNDO);
    // A menu event is a command event, so it can travel from the field up through its parents to
    // the window.
    field->GetEventHandler()->ProcessEvent(undo);
    ASSERT_TRUE(PumpUntil([this] { return RedAt00() == 10; }, 10000));
    EXPECT_EQ(frame->Left()->GetScriptText(), script);
    EXPECT_FALSE(frame->IsScriptModified());
}

TEST_F(ParamsPanelTest, PlaybackContentHoldsTheValues)
{
    ASSERT_TRUE(StartSmall());
    OpenScript(kScript);
    PlaybackContent before;
    before.params = Session().Snapshot();
    PlaybackContent same = before;
    std::string error;
    ASSERT_TRUE(Session().Set("level", 3.0, error));
    // Starts as a copy, so the two contents differ in their parameters alone; the untouched copy
    // shows that equal values do compare equal.
    PlaybackContent after = before;
    after.params = Session().Snapshot();
    EXPECT_TRUE(before == same);
    EXPECT_FALSE(before == after);
}

TEST_F(ParamsPanelTest, HandleSitsOnThePointAtEveryZoom)
{
    ASSERT_TRUE(StartSmall());
    OpenScript(kScript);
    frame->Generate(GenerationReason::Command);
    ShowBitmap_cls* view = frame->Preview()->bitmapView;
    // One zoom shrinks the picture, one leaves it and one enlarges it.
    for (float zoom : {0.5f, 1.0f, 4.0f})
    {
        view->ZoomAbout(zoom, 0, 0);
        wxBitmap target(view->GetClientSize());
        wxMemoryDC dc(target);
        // Painting comes before the reads below, so the handle position and the layout both belong
        // to this zoom.
        view->PaintView(dc);
        int x = 0;
        int y = 0;
        ASSERT_TRUE(frame->Handles().HandlePosition("spot", x, y));
        // The image pixel under the handle is the middle one.
        int32_t ix = 0;
        int32_t iy = 0;
        ASSERT_TRUE(PreviewPixelAt(view->layout, x, y, ix, iy)) << zoom;
        // The spot's default of 0.5 falls on half the size: pixel (16, 12) in a 32 x 24 image.
        EXPECT_EQ(ix, frame->CurrentImage()->GetWidth() / 2) << zoom;
        EXPECT_EQ(iy, frame->CurrentImage()->GetHeight() / 2) << zoom;
    }
}
