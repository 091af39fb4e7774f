/*
 * Plays and scrubs through a script's indexes in the main window, using menu commands and slider
 * events, and compares what the preview shows with frames rendered directly by the engine. Frames
 * arrive while events are pumped, so the tests wait for a condition before checking a picture. The
 * window's controls supply the script and the index range to both sides of the comparison. Other
 * tests change the script, the size or the window itself during playback and check whether playing
 * goes on, stops or is cancelled.
 */
#include "MainFrameFixture.h"
#include "core/engine/ScriptEngine.h"
#include "core/sequence/SequenceRange.h"
#include "gui/Ids.h"
#include "gui/panels/LeftPanel_cls.h"
#include "gui/panels/TopPanel_cls.h"
#include "gui/preview/PreviewPanel_cls.h"
#include "gui/preview/ShowBitmap_cls.h"
#include "gui/widgets/wxSpinCtrlEX.h"

#include <wx/menu.h>
#include <wx/stopwatch.h>

#include <gtest/gtest.h>

#include <cstring>

namespace
{

class Playback : public MainFrameFixture
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(StartSmall());
        // Set after StartSmall, which has to provide the frame first. The maximum is not played
        // itself: a range of 2 to 5 plays 2, 3 and 4.
        frame->Top()->maxText->SetValue("10");
    }

    // The event is handled before this returns, so callers can check the playing state at once.
    // The play command is a toggle: sent again, it stops.
    void Menu(int id)
    {
        wxCommandEvent event(wxEVT_MENU, id);
        frame->ProcessWindowEvent(event);
    }

    // Moves the slider as a key step does: its value, then its event.
    void MoveSlider(int position)
    {
        // SetValue raises no scroll event of its own, hence the one sent by hand.
        frame->Top()->slider->SetValue(position);
        wxScrollEvent event(wxEVT_SCROLL_CHANGED, ID_INDEX_SLIDER, position, wxHORIZONTAL);
        event.SetEventObject(frame->Top()->slider);
        frame->Top()->slider->GetEventHandler()->ProcessEvent(event);
    }

    // Whether the preview shows exactly the engine's frame for index.
    bool Shows(int32_t index)
    {
        RenderRequest request;
        request.scriptText = frame->Left()->GetScriptText();
        request.width = 32;
        request.height = 24;
        request.seqIndex = index;
        // Uses the window's own range, so a script that reads nt gets the same value here as in
        // playback.
        request.nt = NormalizedTime(index, frame->Top()->GetMinIndex(), frame->Top()->GetMaxIndex());
        const RenderResult expected = RenderScript(request);
        const wxImage* shown = frame->Preview()->bitmapView->image;
        // The size is compared before the bytes, so memcmp reads 32 * 24 * 3 = 2304 bytes only
        // from an image that has them.
        return shown != nullptr && shown == frame->CurrentImage() && shown->GetWidth() == 32
               && shown->GetHeight() == 24 && std::memcmp(shown->GetData(), expected.pixels.data.get(), 32 * 24 * 3) == 0;
    }
};

}  // namespace

TEST_F(Playback, MenuPlaysLoopingAndStops)
{
    frame->Left()->SetScriptText("return seqIndex * 20, nt * 200, x + y");
    frame->Top()->minText->SetValue("2");
    frame->Top()->maxText->SetValue("5");
    Menu(ID_MENU_PLAY);
    ASSERT_TRUE(frame->Playback().IsPlaying());
    EXPECT_TRUE(frame->Top()->playButton->GetValue());
    EXPECT_EQ(frame->Top()->playButton->GetLabel(), "Stop");
    // Round the loop: 2, 3, 4, then 2 again.
    wxString seen;
    // An index is added only when the text changes, so seen grows as 2, 23, 234, 2342. Should a
    // pump miss an index, the wait goes on until a complete round is seen.
    ASSERT_TRUE(PumpUntil([&] {
        const wxString now = frame->Top()->currentText->GetValue();
        if (!seen.EndsWith(now))
            seen += now;
        return seen.Contains("2342");
    }, 10000)) << seen;
    EXPECT_TRUE(frame->GetStatusField(kStatusNote).StartsWith("Frame ")) << frame->GetStatusField(kStatusNote);
    EXPECT_EQ(frame->Top()->slider->GetValue(), frame->Top()->GetCurrentIndex());
    // The range holds three frames, so further rounds must not add entries.
    EXPECT_LE(frame->Playback().Cache().Count(), 3u);
    Menu(ID_MENU_PLAY);
    EXPECT_FALSE(frame->Playback().IsPlaying());
    EXPECT_FALSE(frame->Top()->playButton->GetValue());
    EXPECT_EQ(frame->Top()->playButton->GetLabel(), "Play");
    EXPECT_TRUE(Shows(frame->Top()->GetCurrentIndex()));
}

TEST_F(Playback, ScrubbedFrameIsTheEnginesFrameForThatIndex)
{
    frame->Left()->SetScriptText("return seqIndex * 20 + x, nt * 255, y * 3");
    MoveSlider(7);
    EXPECT_EQ(frame->Top()->currentText->GetValue(), "7");
    ASSERT_TRUE(PumpUntil([&] { return Shows(7); }, 10000));
    // Back to a frame rendered before: from the cache at once.
    MoveSlider(3);
    ASSERT_TRUE(PumpUntil([&] { return Shows(3); }, 10000));
    MoveSlider(7);
    // No pump comes before this check, so the frame must be shown by the time the slider event has
    // been handled.
    EXPECT_TRUE(Shows(7));
    EXPECT_FALSE(frame->Playback().IsPlaying());
}

TEST_F(Playback, ScriptErrorStopsPlayingAndIsShown)
{
    // Only index 3 fails, so playing gets under way on good frames and meets the error later.
    frame->Left()->SetScriptText("if seqIndex == 3 then error(\"boom at three\") end\nreturn seqIndex, 0, 0");
    Menu(ID_MENU_PLAY);
    ASSERT_TRUE(PumpUntil([&] { return !frame->Playback().IsPlaying(); }, 10000));
    EXPECT_TRUE(frame->Left()->messageBox->GetValue().Contains("boom at three"))
        << frame->Left()->messageBox->GetValue();
    EXPECT_EQ(frame->Left()->GetMarkedErrorLine(), 1);
    EXPECT_FALSE(frame->Top()->playButton->GetValue());
}

TEST_F(Playback, GenerationStopsPlaying)
{
    frame->Left()->SetScriptText("return seqIndex, 0, 0");
    Menu(ID_MENU_PLAY);
    // Waits until playback has really advanced, so that Generate interrupts a running sequence.
    ASSERT_TRUE(PumpUntil([&] { return frame->Top()->GetCurrentIndex() >= 2; }, 10000));
    frame->Generate(GenerationReason::Command);
    EXPECT_FALSE(frame->Playback().IsPlaying());
    // Read after Generate and again after the pump: a late tick or frame would move it.
    const int32_t index = frame->Top()->GetCurrentIndex();
    Pump(300);
    EXPECT_EQ(frame->Top()->GetCurrentIndex(), index);
}

TEST_F(Playback, NewSizeDropsTheFramesAndPlayingGoesOn)
{
    frame->Left()->SetScriptText("return seqIndex, 0, 0");
    frame->Top()->rateSpin->SetValue(60);
    Menu(ID_MENU_PLAY);
    // Makes sure frames of the old size are cached before the width changes.
    ASSERT_TRUE(PumpUntil([&] { return frame->Playback().Cache().Count() >= 3; }, 10000));
    frame->Left()->widthSpin->SetValue(40);
    ASSERT_TRUE(PumpUntil([&] { return frame->CurrentImage() && frame->CurrentImage()->GetWidth() == 40; }, 10000));
    EXPECT_TRUE(frame->Playback().IsPlaying());
    const wxString before = frame->Top()->currentText->GetValue();
    // The playing flag alone could stay set on a stalled sequence; a changing index shows that it
    // advances.
    EXPECT_TRUE(PumpUntil([&] { return frame->Top()->currentText->GetValue() != before; }, 10000));
    Menu(ID_MENU_PLAY);
}

TEST_F(Playback, AutoRefreshedScriptTakesOverWhilePlaying)
{
    // Red is constant in each script, so it tells which script made a frame whatever the index is.
    frame->Left()->SetScriptText("return 10, 0, 0");
    SetAutoRefresh(true);
    Menu(ID_MENU_PLAY);
    ASSERT_TRUE(PumpUntil([&] { return frame->Playback().Cache().Count() >= 2; }, 10000));
    frame->Left()->SetScriptText("return 200, seqIndex, 0");
    ASSERT_TRUE(PumpUntil([&] { return frame->CurrentImage() && frame->CurrentImage()->GetRed(0, 0) == 200; }, 10000));
    EXPECT_TRUE(frame->Playback().IsPlaying());
    // Shows renders the editor's present text, so it can hold only once the new script is in use.
    EXPECT_TRUE(PumpUntil([&] { return Shows(frame->Top()->GetCurrentIndex()); }, 10000));
    Menu(ID_MENU_PLAY);
    // Without Auto Refresh a change waits for the next Play.
    SetAutoRefresh(false);
    // Play comes before the edit, since starting to play would take up the changed text.
    Menu(ID_MENU_PLAY);
    frame->Left()->SetScriptText("return 90, 0, 0");
    Pump(1000);
    EXPECT_EQ(frame->CurrentImage()->GetRed(0, 0), 200);
    Menu(ID_MENU_PLAY);
}

TEST_F(Playback, ClosingWithAFrameInFlightEndsAtOnce)
{
    // Each frame would take a minute; the cancel ends it.
    frame->Left()->SetScriptText("local t = os.clock()\nwhile os.clock() - t < 60 do end\nreturn 0, 0, 0");
    Menu(ID_MENU_PLAY);
    // Checked before closing, so the test is known to close the window during a render.
    ASSERT_TRUE(frame->Playback().RendererBusy());
    wxStopWatch watch;
    // Forced, so the close cannot be vetoed. The frame is destroyed later, from the event loop,
    // which is why a pump follows.
    frame->Close(true);
    Pump(100);
    EXPECT_EQ(frame, nullptr);
    // Five seconds is far below the script's sixty, so waiting for the frame to finish would fail
    // here.
    EXPECT_LT(watch.Time(), 5000);
}
