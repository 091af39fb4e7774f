// File > Export Animation… in the window: the range as one file, Escape and
// script errors leave nothing behind, and the message box says what
// happened.

#include "MainFrameFixture.h"
#include "imageio/AnimationTestUtil.h"
#include "imageio/ImageTestUtil.h"

#include "core/engine/ScriptEngine.h"
#include "core/sequence/SequenceRange.h"
#include "gui/Ids.h"
#include "gui/run/AnimationExporter.h"
#include "gui/panels/LeftPanel_cls.h"
#include "gui/panels/TopPanel_cls.h"
#include "gui/widgets/wxSpinCtrlEX.h"

#include <wx/menu.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

namespace
{

// Each test gets a fresh window and output folder. Tests type into the panels as a user would,
// call ExportAnimation directly, then judge its return value, the message box and the folder's
// contents.
class AnimationExport : public MainFrameFixture
{
protected:
    void SetUp() override
    {
        // A fatal failure here makes the test body be skipped, so no test touches a window that
        // did not start.
        ASSERT_TRUE(StartSmall());
    }

    bool FolderEmpty() const { return std::filesystem::is_empty(output.path); }
    wxString Message() const { return frame->Left()->messageBox->GetValue(); }

    TempDir output;
};

}  // namespace

TEST_F(AnimationExport, TheMenuItemIsInTheFileMenu)
{
    wxMenuBar* bar = frame->GetMenuBar();
    ASSERT_NE(bar, nullptr);
    wxMenu* file = bar->GetMenu(0);
    wxMenuItem* item = file->FindItem(ID_MENU_EXPORT_ANIMATION);
    ASSERT_NE(item, nullptr);
    // GetItemLabelText drops mnemonics and the accelerator, so a change of shortcut does not break
    // the comparison.
    EXPECT_EQ(item->GetItemLabelText(), "Export Animation…");
    EXPECT_EQ(frame->Exporter().FramesPerSecond(), 24);
}

TEST_F(AnimationExport, WritesTheRangeAsTheEngineRendersIt)
{
    // Red takes four values across 32 columns (0, 60, 120, 180), while green and blue are constant
    // within a frame. Four frames therefore need at most 16 colours, well under the 256 a GIF
    // palette holds.
    const wxString script = "return math.floor(x / 8) * 60, seqIndex * 40, math.floor(nt * 200)";
    frame->Left()->SetScriptText(script);
    frame->Top()->minText->SetValue("2");
    // The end is exclusive: 2 to 6 exports indices 2, 3, 4 and 5, hence the four frames expected
    // below.
    frame->Top()->maxText->SetValue("6");
    // The upper-case ending checks that the kind is recognised regardless of case.
    const wxString path = output.File("clip.GIF");
    ASSERT_TRUE(frame->ExportAnimation(path)) << Message();
    EXPECT_NE(Message().Find("Animation written: 4 frames at 24 fps"), wxNOT_FOUND) << Message();
    const std::vector<wxImage> frames = DecodeGif(path);
    ASSERT_EQ(frames.size(), 4u);
    for (int index = 2; index < 6; ++index)
    {
        RenderRequest request;
        request.scriptText = script;
        // This test leaves the size controls alone, so 32 x 24 must stay equal to the size the
        // fixture starts with.
        request.width = 32;
        request.height = 24;
        request.seqIndex = index;
        request.nt = NormalizedTime(index, 2, 6);
        const RenderResult expected = RenderScript(request);
        ASSERT_TRUE(expected.pixels.data);
        // Few colours: the GIF holds them exactly.
        EXPECT_EQ(0, std::memcmp(frames[size_t(index - 2)].GetData(), expected.pixels.data.get(), 32 * 24 * 3))
            << index;
    }
}

TEST_F(AnimationExport, EveryFrameOfAGradientComesBackClose)
{
    // A gradient whose colours drift apart from frame to frame, where one
    // palette for all measured 0.047 to 0.068, and one scrolled across,
    // whose frames share their colours: the shared palette serves there
    // and no frame carries a table of its own.
    const struct
    {
        const char* script;
        // The number of frames expected to carry a local colour table: all ten for the drifting
        // gradient, none for the scrolling one.
        int ownTables;
    } cases[] = {
        {"return 255 * nx, 255 * ny, 255 * (1 - nx) * nt + 128 * (1 - nt)", 10},
        {"local u = ((x + 4 * seqIndex) % 64) / 63\nreturn 255 * u, 255 * ny, 255 * (1 - u) * 0.5 + 64 * ny", 0},
    };
    // The width equals the second script's modulus of 64, so scrolling only rotates the columns: x
    // = 0 at index 1 has the same u, 4/63, as x = 4 at index 0.
    frame->Left()->widthSpin->SetValue(64);
    frame->Left()->heightSpin->SetValue(48);
    frame->Top()->minText->SetValue("0");
    frame->Top()->maxText->SetValue("10");
    for (const auto& c : cases)
    {
        frame->Left()->SetScriptText(c.script);
        const wxString path = output.File("gradient.gif");
        ASSERT_TRUE(frame->ExportAnimation(path)) << Message();
        EXPECT_EQ(ReadGifLayout(ReadBytes(path.ToStdString())).localTables, c.ownTables) << c.script;
        const std::vector<wxImage> frames = DecodeGif(path);
        ASSERT_EQ(frames.size(), 10u);
        for (int index = 0; index < 10; ++index)
        {
            RenderRequest request;
            request.scriptText = c.script;
            request.width = 64;
            request.height = 48;
            request.seqIndex = index;
            request.nt = NormalizedTime(index, 0, 10);
            const RenderResult expected = RenderScript(request);
            ASSERT_TRUE(expected.pixels.data);
            const Frame source(expected.pixels.data.get(), expected.pixels.data.get() + 64 * 48 * 3);
            // The limit lies below the 0.047 measured with a single palette, so falling back to
            // one for the drifting gradient would fail here.
            EXPECT_LE(Rmse(source, frames[size_t(index)]), 0.03) << c.script << ", index " << index;
        }
    }
}

TEST_F(AnimationExport, EscapeCancelsAndLeavesNoFile)
{
    // Index 0 renders normally and index 1 never returns, so the export can end only by being
    // cancelled, and it has to interrupt a running script.
    frame->Left()->SetScriptText("if seqIndex == 1 then while true do end end\nreturn x, y, 0");
    frame->Top()->minText->SetValue("0");
    frame->Top()->maxText->SetValue("3");
    for (const char* name : {"esc.gif", "esc.mp4"})
    {
        // The trailing & lets system return at once, so the key arrives while ExportAnimation is
        // blocking this thread. The delay gives the export time to reach the endless loop.
        ASSERT_EQ(std::system("(sleep 1.5; xdotool keydown Escape; sleep 0.3; xdotool keyup Escape) &"), 0);
        EXPECT_FALSE(frame->ExportAnimation(output.File(name)));
        EXPECT_EQ(Message(), "cancelled\nExport cancelled; nothing was written.");
        EXPECT_TRUE(FolderEmpty()) << name;
        Pump(600);  // let the key go up again
    }
}

TEST_F(AnimationExport, AScriptErrorStopsItAndIsShownAsAGenerationShowsIt)
{
    // The error comes at index 1, so the message must name the failing index as well as carry the
    // script's own text.
    frame->Left()->SetScriptText("if seqIndex == 1 then error('no frame one') end\nreturn 1, 2, 3");
    frame->Top()->maxText->SetValue("3");
    EXPECT_FALSE(frame->ExportAnimation(output.File("err.gif")));
    EXPECT_NE(Message().Find("no frame one"), wxNOT_FOUND) << Message();
    EXPECT_TRUE(Message().EndsWith("The export stopped at index 1; nothing was written.")) << Message();
    EXPECT_TRUE(FolderEmpty());
}

TEST_F(AnimationExport, UnknownKindsAndMissingFoldersAreSaid)
{
    frame->Left()->SetScriptText("return 1, 2, 3");
    frame->Top()->maxText->SetValue("2");
    EXPECT_FALSE(frame->ExportAnimation(output.File("clip.avi")));
    EXPECT_NE(Message().Find(".gif, .mp4 or .webm"), wxNOT_FOUND) << Message();
    // The folder gone does not exist. The empty-folder check at the end also shows that the export
    // did not create it.
    EXPECT_FALSE(frame->ExportAnimation(output.File("gone/clip.gif")));
    EXPECT_TRUE(Message().StartsWith("Cannot write the animation \"" + output.File("gone/clip.gif") + "\"")) << Message();
    EXPECT_TRUE(FolderEmpty());
}
