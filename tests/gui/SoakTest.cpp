// A long sequence in the window while the user keeps clicking the preview and
// changing its zoom: every frame is written and right, the toggle ends up
// off, and resident memory grows no more than the image cache may hold.

#include "imageio/ImageTestUtil.h"
#include "MainFrameFixture.h"
#include "gui/Ids.h"
#include "core/sequence/SequenceRange.h"
#include "imageio/ImageCache.h"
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
constexpr int kSize = 64;
// Base images larger than the frames, so that the cache's share of memory
// stands well above what painting and the toolkit move about.
constexpr int kBaseSize = 256;
// Memory is first measured once this many frames are done.
constexpr int kWarmFrames = 20;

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
        frame->baseImagePanel->pathText[0]->SetValue(BaseName(0));
        frame->baseImagePanel->pathText[1]->SetValue(BaseName(1));
        frame->leftPanel->widthSpin->SetValue(kSize);
        frame->leftPanel->heightSpin->SetValue(kSize);
        frame->leftPanel->SetScriptText(kScript);
        ASSERT_TRUE(WaitForImage());
        ASSERT_EQ(TheImageCache().GetFileLoads() - loadsBefore, 2);
        frame->topPanel->maxText->SetValue(wxString::Format("%d", kFrames));
        frame->topPanel->outputText->SetValue(output.File("out0000.png"));
    }

    wxString BaseName(int index) const { return bases.File(wxString::Format("base%04d.png", index)); }

    void Mouse(wxEventType type, const wxPoint& at, bool leftDown)
    {
        ShowBitmap_cls* view = frame->previewPanel->bitmapView;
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
        const wxSize client = frame->previewPanel->bitmapView->GetClientSize();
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
        wxComboBox* combo = frame->previewPanel->zoomCombo;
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
        const wxImage a(BaseName(index));
        const wxImage b(BaseName(index + 1));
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
    uint64_t residentWarm = 0;
    int interactions = 0;
    int32_t firstRoundAt = -1;
    int32_t lastRoundAt = -1;
    int lastRound = -1;
    wxString lastZoom;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(90);
    while (frame->sequence.IsActive() && std::chrono::steady_clock::now() < end)
    {
        wxTheApp->ProcessPendingEvents();
        wxTheApp->Yield(true);
        wxMilliSleep(2);
        const int32_t index = frame->topPanel->GetCurrentIndex();
        if (residentWarm == 0 && index >= kWarmFrames)
            residentWarm = ResidentMemoryBytes();
        // Every few frames while the sequence runs.
        if (!frame->sequence.IsActive() || index / 4 == lastRound)
            continue;
        lastRound = index / 4;
        ClickPreview(lastRound);
        SelectZoom(lastRound % 6);
        lastZoom = frame->previewPanel->zoomCombo->GetValue();
        ++interactions;
        if (firstRoundAt < 0)
            firstRoundAt = index;
        lastRoundAt = index;
    }
    ASSERT_FALSE(frame->sequence.IsActive()) << "still running at index " << frame->topPanel->GetCurrentIndex();
    frame->imageSaver.WaitUntilReady();
    Pump(300);  // the closing generation of index 0
    const uint64_t residentEnd = ResidentMemoryBytes();

    // Clicks came all through the run, not just at its ends.
    EXPECT_GE(interactions, kFrames / 8);
    EXPECT_LT(firstRoundAt, kWarmFrames);
    EXPECT_GE(lastRoundAt, kFrames - kWarmFrames);
    EXPECT_EQ(frame->previewPanel->bitmapView->zoom, ZoomFromText(lastZoom));
    EXPECT_FALSE(frame->sequenceToolBar->GetToolState(ID_TOOL_SEQUENCE));
    EXPECT_EQ(frame->topPanel->currentText->GetValue(), "0");
    EXPECT_EQ(frame->leftPanel->messageBox->GetValue(), "");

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

    const uint64_t bound = uint64_t(ImageCache::kSlots) * kBaseSize * kBaseSize * 3;
    const double mib = 1024.0 * 1024.0;
    std::printf("soak: %d frames, %d rounds of clicks and zoom changes; resident after frame %d: %.1f MiB, "
                "at the end: %.1f MiB; growth %.1f MiB, bound %.1f MiB\n",
                kFrames, interactions, kWarmFrames, residentWarm / mib, residentEnd / mib,
                (double(residentEnd) - double(residentWarm)) / mib, bound / mib);
#ifdef TINTLATHE_SANITIZED
    std::printf("soak: memory not checked under a sanitizer\n");
#else
    if (residentWarm == 0 || residentEnd == 0)
    {
        std::printf("soak: resident memory cannot be told on this system\n");
        return;
    }
    EXPECT_LE(residentEnd, residentWarm + bound);
#endif
}
