/*
 * Drives a background renderer that holds one frame at a time through Start, WaitForFrame and
 * Collect, in that order. Frames are compared byte for byte with a direct generation from the same
 * settings. Endless scripts then show that both Cancel and destruction end a running frame, and a
 * failing script shows that errors travel back inside the collected result.
 */
#include "ImageTestUtil.h"
#include "core/sequence/SequenceRange.h"
#include "imageio/PlaybackRenderer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>

namespace
{

GenerationSettings Settings(const wxString& body, int32_t index, const wxString& baseImage = "None")
{
    GenerationSettings settings;
    settings.request.scriptText = body;
    settings.request.width = 17;
    settings.request.height = 9;
    settings.request.seqIndex = index;
    settings.request.nt = NormalizedTime(index, 0, 10);
    settings.baseImageNames[0] = baseImage;
    settings.baseImageNames[1] = "None";
    settings.tableName = "None";
    return settings;
}

// A missing buffer counts as different, so two failed renders never pass as equal. Three bytes a
// pixel are compared.
bool SameBytes(const PixelBuffer& a, const PixelBuffer& b)
{
    return a.width == b.width && a.height == b.height && a.data && b.data
           && std::memcmp(a.data.get(), b.data.get(), size_t(a.width) * a.height * 3) == 0;
}

// The output depends on the base image, seqIndex and nt, so a frame made with another frame's
// settings shows in the pixels.
const char kScript[] = "local r, g, b = C.GetRGB(0, x, y)\n"
                       "return r + seqIndex, g + nt * 255, (x * y + seqIndex) % 256\n";

}  // namespace

TEST(PlaybackRenderer, FramesMatchAGenerationForTheirIndex)
{
    TempFolder folder;
    const wxString image = folder.File("a.png");
    ASSERT_TRUE(PatternImage(20, 10, 3).SaveFile(image, wxBITMAP_TYPE_PNG));
    std::atomic<int> notified{0};
    PlaybackRenderer renderer([&notified] { notified++; });
    ImageCache cache;
    GenerationInputs direct(cache);
    // The order goes back from 7 to 3, so a renderer that relied on rising indices would fail.
    for (int32_t index : {0, 7, 3})
    {
        ASSERT_TRUE(renderer.Start(index, 40 + index, Settings(kScript, index, image)));
        EXPECT_TRUE(renderer.Busy());
        EXPECT_EQ(renderer.Rendering(), index);
        EXPECT_FALSE(renderer.Start(index + 1, 0, Settings(kScript, index + 1)));  // one at a time
        renderer.WaitForFrame();
        RenderedFrame frame;
        ASSERT_TRUE(renderer.Collect(frame));
        EXPECT_FALSE(renderer.Busy());
        EXPECT_EQ(frame.index, index);
        EXPECT_EQ(frame.tag, uint64_t(40 + index));
        ASSERT_TRUE(frame.result.messageText.empty()) << frame.result.messageText;
        const RenderResult expected = direct.Generate(Settings(kScript, index, image));
        EXPECT_TRUE(SameBytes(frame.result.pixels, expected.pixels)) << "index " << index;
    }
    EXPECT_EQ(notified.load(), 3);
    RenderedFrame none;
    // Collect hands each frame over once; with nothing started since, it reports none.
    EXPECT_FALSE(renderer.Collect(none));
}

TEST(PlaybackRenderer, CancelStopsAFrameAndAScriptErrorComesBack)
{
    PlaybackRenderer renderer(nullptr);
    ASSERT_TRUE(renderer.Start(1, 0, Settings("while true do end", 1)));
    // This may land before the script is running and must still take effect, since the script
    // never ends by itself and the wait below would hang.
    renderer.Cancel();
    renderer.WaitForFrame();
    RenderedFrame frame;
    ASSERT_TRUE(renderer.Collect(frame));
    EXPECT_TRUE(frame.result.cancelled);

    // The next frame starts with the flag down again.
    ASSERT_TRUE(renderer.Start(2, 0, Settings("return nil + 1", 2)));
    renderer.WaitForFrame();
    // The same frame object is reused, so Collect has to overwrite the cancelled flag left from
    // the first frame.
    ASSERT_TRUE(renderer.Collect(frame));
    EXPECT_FALSE(frame.result.cancelled);
    EXPECT_TRUE(frame.result.scriptError);
    EXPECT_FALSE(frame.result.errors.empty());
}

TEST(PlaybackRenderer, DestroyedWithAFrameInFlightJoinsIt)
{
    // Declared outside the inner scope because the callback, which holds a reference to it, can
    // still run while the renderer is being destroyed.
    std::atomic<int> notified{0};
    {
        PlaybackRenderer renderer([&notified] { notified++; });
        ASSERT_TRUE(renderer.Start(0, 0, Settings("while true do end", 0)));
    }
    EXPECT_EQ(notified.load(), 1);  // it ran to its (cancelled) end before the renderer went
}
