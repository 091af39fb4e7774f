// A long sequence in the window while the user keeps clicking the preview and
// changing its zoom: every frame is written and right, the toggle ends up
// off, and once the image cache is full resident memory stays where it is.

#include "imageio/ImageTestUtil.h"
#include "MainFrameFixture.h"
#include "gui/Ids.h"
#include "core/sequence/SequenceRange.h"
#include "imageio/ImageCache.h"
#include "imageio/ImageFiles.h"
#include "gui/panels/LeftPanel_cls.h"
#include "gui/panels/PanelBaseImage_cls.h"
#include "gui/panels/TopPanel_cls.h"
#include "core/platform/Platform.h"
#include "core/engine/ScriptEngine.h"
#include "core/view/PreviewGeometry.h"
#include "gui/preview/PreviewPanel_cls.h"
#include "gui/preview/ShowBitmap_cls.h"
#include "gui/widgets/wxSpinCtrlEX.h"

#include <wx/dir.h>
#include <wx/ribbon/toolbar.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstring>

// Under a sanitizer resident memory is mostly quarantine and shadow memory.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define TINTLATHE_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
#define TINTLATHE_SANITIZED 1
#endif
#endif

namespace
{

constexpr int kFrames = 200;
// Frames large enough that keeping one per frame shows above what painting
// and the toolkit move about.
constexpr int kSize = 256;
constexpr int kBaseSize = 256;
// Clicks are checked from the start of the run to its end, within this many frames.
constexpr int kWarmFrames = 20;
// Frame k reads base images k and k + 1, so the cache is full after frame
// kSlots - 1; memory is first measured a few frames later, so that what the
// cache holds is in the baseline and any growth after it is a leak.
constexpr int kCacheFullFrames = ImageCache::kSlots + 4;
static_assert(kFrames - kCacheFullFrames >= 50, "too few frames after the cache is full to see a leak");

const char* const kScript =
    "local r, g, b = C.GetRGB(0, x * 4, y * 4, 0)\n"
    "local r2, g2 = C.GetRGB(1, x * 4 + 2, y * 4 + 1, 0)\n"
    "return r, (g + g2) % 256, (b * 2 + r2 + seqIndex) % 256\n";

class Soak : public MainFrameFixture
{
protected:
    void SetUp() override
    {
        // Frame k reads base image k as A and k + 1 as B: more files than the cache has slots.
        for (int k = 0; k <= kFrames; ++k)
            ASSERT_TRUE(PatternImage(kBaseSize, kBaseSize, k).SaveFile(BaseName(k), wxBITMAP_TYPE_PNG)) << k;
        const int64_t loadsBefore = TheImageCache().GetFileLoads();
        Start();
        // Before the first generation, so that the default base images are
        // never loaded: their memory, freed later, would hide growth.
        frame->BaseImages()->pathText[0]->SetValue(BaseName(0));
        frame->BaseImages()->pathText[1]->SetValue(BaseName(1));
        frame->Left()->widthSpin->SetValue(kSize);
        frame->Left()->heightSpin->SetValue(kSize);
        frame->Left()->SetScriptText(kScript);
        ASSERT_TRUE(WaitForImage());
        ASSERT_EQ(TheImageCache().GetFileLoads() - loadsBefore, 2);
        frame->Top()->maxText->SetValue(wxString::Format("%d", kFrames));
        frame->Top()->outputText->SetValue(output.File("out0000.png"));
    }

    wxString BaseName(int index) const { return bases.File(wxString::Format("base%04d.png", index)); }

    void Mouse(wxEventType type, const wxPoint& at, bool leftDown)
    {
        ShowBitmap_cls* view = frame->Preview()->bitmapView;
        wxMouseEvent event(type);
        event.SetEventObject(view);
        event.SetId(view->GetId());
        event.SetPosition(at);
        event.SetLeftDown(leftDown);
        view->ProcessWindowEvent(event);
    }

    // A click in the picture, or a short drag on one of the scroll bars.
    void ClickPreview(int round)
    {
        const wxSize client = frame->Preview()->bitmapView->GetClientSize();
        const wxPoint places[] = {
            {client.x / 2, client.y / 2},
            {client.x - 5, client.y / 3},
            {client.x / 3, client.y - 5},
        };
        const wxPoint at = places[round % 3];
        Mouse(wxEVT_LEFT_DOWN, at, true);
        Mouse(wxEVT_MOTION, at + wxPoint(3, 3), true);
        Mouse(wxEVT_LEFT_UP, at + wxPoint(3, 3), false);
    }

    void SelectZoom(int choice)
    {
        wxComboBox* combo = frame->Preview()->zoomCombo;
        combo->SetSelection(choice);
        wxCommandEvent event(wxEVT_COMBOBOX, ID_ZOOM_COMBO);
        event.SetEventObject(combo);
        event.SetInt(choice);
        event.SetString(combo->GetValue());
        combo->ProcessWindowEvent(event);
    }

    // What the engine gives for index with the two base images of that index.
    RenderResult Expected(int32_t index)
    {
        const RgbImage a = ReadImageFile(BaseName(index));
        const RgbImage b = ReadImageFile(BaseName(index + 1));
        RenderRequest request;
        request.scriptText = kScript;
        request.width = kSize;
        request.height = kSize;
        request.seqIndex = index;
        request.nt = NormalizedTime(index, 0, kFrames);
        request.images[0] = ViewOf(&a);
        request.images[1] = ViewOf(&b);
        return RenderScript(request);
    }

    TempDir bases;
    TempDir output;
};

}  // namespace

TEST_F(Soak, LongSequenceWhileClickingThePreview)
{
    Toggle(ID_TOOL_SEQUENCE, true);
    uint64_t residentFull = 0;
    int interactions = 0;
    int32_t firstRoundAt = -1;
    int32_t lastRoundAt = -1;
    int lastRound = -1;
    wxString lastZoom;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(90);
    while (frame->Sequence().IsActive() && std::chrono::steady_clock::now() < end)
    {
        wxTheApp->ProcessPendingEvents();
        wxTheApp->Yield(true);
        wxMilliSleep(2);
        const int32_t index = frame->Top()->GetCurrentIndex();
        if (residentFull == 0 && index >= kCacheFullFrames)
            residentFull = ResidentMemoryBytes();
        // Every few frames while the sequence runs.
        if (!frame->Sequence().IsActive() || index / 4 == lastRound)
            continue;
        lastRound = index / 4;
        ClickPreview(lastRound);
        SelectZoom(lastRound % 6);
        lastZoom = frame->Preview()->zoomCombo->GetValue();
        ++interactions;
        if (firstRoundAt < 0)
            firstRoundAt = index;
        lastRoundAt = index;
    }
    ASSERT_FALSE(frame->Sequence().IsActive()) << "still running at index " << frame->Top()->GetCurrentIndex();
    frame->Saver().WaitUntilReady();
    Pump(300);  // the closing generation of index 0
    const uint64_t residentEnd = ResidentMemoryBytes();

    // Clicks came all through the run, not just at its ends.
    EXPECT_GE(interactions, kFrames / 8);
    EXPECT_LT(firstRoundAt, kWarmFrames);
    EXPECT_GE(lastRoundAt, kFrames - kWarmFrames);
    EXPECT_EQ(frame->Preview()->bitmapView->zoom, ZoomFromText(lastZoom));
    EXPECT_FALSE(frame->SequenceTools()->GetToolState(ID_TOOL_SEQUENCE));
    EXPECT_EQ(frame->Top()->currentText->GetValue(), "0");
    // The run's closing line stays below the final image, and nothing else is there.
    EXPECT_EQ(frame->Left()->messageBox->GetValue(),
              wxString::Format("Sequence finished: %d frames written, \"%s\" to \"%s\".\n", kFrames,
                               output.File("out0000.png"), output.File(wxString::Format("out%04d.png", kFrames - 1))));

    wxArrayString written;
    wxDir::GetAllFiles(output.Path(), &written, wxEmptyString, wxDIR_FILES);
    EXPECT_EQ(written.size(), static_cast<size_t>(kFrames));  // nothing else, no temporary left over
    for (int index = 0; index < kFrames; ++index)
    {
        wxImage image(output.File(wxString::Format("out%04d.png", index)));
        ASSERT_TRUE(image.IsOk()) << "frame " << index << " missing";
        ASSERT_EQ(image.GetWidth(), kSize);
        ASSERT_EQ(image.GetHeight(), kSize);
        const RenderResult expected = Expected(index);
        ASSERT_TRUE(expected.pixels.data);
        EXPECT_EQ(0, std::memcmp(image.GetData(), expected.pixels.data.get(), kSize * kSize * 3)) << "frame " << index;
    }

    // One frame kept per frame after the baseline would grow memory by
    // this much; half of it is allowed for what the toolkit moves about.
    const uint64_t frameBytes = uint64_t(kSize) * kSize * 3;
    const uint64_t allowance = (kFrames - kCacheFullFrames) * frameBytes / 2;
    const double mib = 1024.0 * 1024.0;
    std::printf("soak: %d frames, %d rounds of clicks and zoom changes; resident after frame %d (cache full): "
                "%.1f MiB, at the end: %.1f MiB; growth %.2f MiB, allowed %.2f MiB\n",
                kFrames, interactions, kCacheFullFrames, residentFull / mib, residentEnd / mib,
                (double(residentEnd) - double(residentFull)) / mib, allowance / mib);
#ifdef TINTLATHE_SANITIZED
    std::printf("soak: memory not checked under a sanitizer\n");
#else
    ASSERT_NE(residentFull, 0u) << "resident memory cannot be measured on this system";
    ASSERT_NE(residentEnd, 0u) << "resident memory cannot be measured on this system";
    EXPECT_LE(residentEnd, residentFull + allowance);
#endif
}
