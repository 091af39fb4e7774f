// Playing the sequence in the preview. The window's thread never waits for a
// frame: frames are rendered one at a time by frameRenderer, arrive as
// events, wait in frameCache, and a timer shows them at the chosen rate.

#include "core/engine/ScriptDiagnostics.h"
#include "core/sequence/SequenceRange.h"
#include "gui/Ids.h"
#include "gui/frame/FrameMain_cls.h"
#include "gui/panels/LeftPanel_cls.h"
#include "gui/panels/PanelBaseImage_cls.h"
#include "gui/panels/PanelTable_cls.h"
#include "gui/panels/TopPanel_cls.h"
#include "gui/preview/PreviewPanel_cls.h"
#include "gui/preview/ShowBitmap_cls.h"

#include <wx/spinctrl.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace
{
// How often the timer looks whether a frame is due; the frames themselves
// keep to the rate on average, whatever the timer's own jitter.
constexpr int kPlaybackTickMs = 5;
constexpr long kStalledStatusMs = 250;
// The fields and the editor are looked at this often, not at every tick.
constexpr long kContentCheckMs = 40;
}  // namespace

bool FrameMain_cls::PlaybackContent::operator==(const PlaybackContent& other) const
{
    return width == other.width && height == other.height && min == other.min && max == other.max
           && script == other.script && baseImages[0] == other.baseImages[0]
           && baseImages[1] == other.baseImages[1] && table == other.table;
}

FrameMain_cls::PlaybackContent FrameMain_cls::CurrentPlaybackContent(const wxString& script) const
{
    PlaybackContent content;
    content.script = script;
    content.baseImages[0] = baseImagePanel->pathText[0]->GetValue();
    content.baseImages[1] = baseImagePanel->pathText[1]->GetValue();
    content.table = tablePanel->tableText->GetValue();
    content.width = leftPanel->GetImageWidth();
    content.height = leftPanel->GetImageHeight();
    content.min = topPanel->GetMinIndex();
    content.max = topPanel->GetMaxIndex();
    return content;
}

bool FrameMain_cls::CheckPlaybackContent(const PlaybackContent& content)
{
    if (content == playbackContent)
        return false;
    playbackContent = content;
    playRange = PlayRangeFor(content.min, content.max);
    frameCache.Clear();
    frameCache.SetRange(playRange.first, playRange.end);
    ForgetPendingFrames();
    return true;
}

void FrameMain_cls::ForgetPendingFrames()
{
    ++frameTag;
    if (frameRenderer && frameRenderer->Busy())
        frameRenderer->Cancel();
}

GenerationSettings FrameMain_cls::FrameSettings(int32_t index) const
{
    // As a generation and the renderer make the frame for this index.
    GenerationSettings settings;
    settings.request.scriptText = playbackContent.script;
    settings.request.scriptName = ScriptNameForMessages(document.Path());
    settings.request.inSequence = true;
    settings.request.width = playbackContent.width;
    settings.request.height = playbackContent.height;
    settings.request.seqIndex = index;
    settings.request.nt = NormalizedTime(index, playbackContent.min, playbackContent.max);
    for (int slot = 0; slot < 2; ++slot)
        settings.baseImageNames[slot] = baseImagePanel->GetBaseImageFileName(slot, index);
    settings.tableName = tablePanel->GetTableFileName(index);
    // Below normal priority: typing, zooming and the menus come first.
    settings.request.yieldToSave = true;
    return settings;
}

void FrameMain_cls::StartPlayback()
{
    if (playing || generating || sequence.IsActive())
    {
        topPanel->SetPlaying(playing);
        return;
    }
    leftPanel->CommitTypedSizes();
    playbackScript = leftPanel->GetScriptText();
    CheckPlaybackContent(CurrentPlaybackContent(playbackScript));
    const int32_t current = topPanel->GetCurrentIndex();
    playIndex = playRange.Holds(current) ? current : playRange.first;
    scrubTarget = -1;
    playing = true;
    rateMeter.Reset();
    playbackClock.Start();
    frameDueMs = 0.0;
    lastStatusMs = 0;
    lastContentCheckMs = 0;
    topPanel->SetPlaying(true);
    playbackTimer.Start(kPlaybackTickMs);
    RenderNextFrame();
    ShowPlaybackStatus();
}

void FrameMain_cls::StopPlayback()
{
    if (!playing)
        return;
    playing = false;
    playbackTimer.Stop();
    topPanel->SetPlaying(false);
    // Frames ahead are not wanted now; the ones held stay for scrubbing.
    ForgetPendingFrames();
    rateMeter.Reset();
    // The rate is no longer true; a generation or an error writes its own.
    SetStatusField(kStatusNote, wxString());
}

void FrameMain_cls::ScrubTo(int32_t index)
{
    // A generation or a sequence run owns the preview meanwhile.
    if (generating || sequence.IsActive())
        return;
    if (playing)
    {
        // Carry on from there; the frame in flight is for somewhere else.
        CheckPlaybackContent(CurrentPlaybackContent(playbackScript));
        playIndex = index;
        if (frameRenderer->Busy() && frameRenderer->Rendering() != index)
            ForgetPendingFrames();
        frameDueMs = 0.0;
        RenderNextFrame();
        return;
    }
    leftPanel->CommitTypedSizes();
    CheckPlaybackContent(CurrentPlaybackContent(leftPanel->GetScriptText()));
    if (FramePtr frame = frameCache.Find(index))
    {
        scrubTarget = -1;
        ShowFrame(index, frame);
        return;
    }
    scrubTarget = index;
    if (frameRenderer->Busy() && frameRenderer->Rendering() != index)
        ForgetPendingFrames();
    RenderNextFrame();
}

void FrameMain_cls::RenderNextFrame()
{
    if (!frameRenderer || frameRenderer->Busy())
        return;
    int32_t index = -1;
    if (playing)
    {
        // Ahead as far as the cache holds, less one for the frame on show.
        const uint64_t frameBytes = uint64_t(uint32_t(std::max(playbackContent.width, 0)))
                                    * uint32_t(std::max(playbackContent.height, 0)) * 3;
        const int64_t fit = int64_t(std::min<uint64_t>(frameCache.FramesThatFit(frameBytes), INT32_MAX));
        index = NextFrameToRender(frameCache, playIndex, playRange, std::max<int64_t>(fit - 1, 1));
    }
    else if (scrubTarget >= 0 && !frameCache.Contains(scrubTarget))
        index = scrubTarget;
    if (index < 0)
        return;
    frameRenderer->Start(index, frameTag, FrameSettings(index));
}

void FrameMain_cls::OnFrameRendered(wxThreadEvent&)
{
    RenderedFrame frame;
    if (!frameRenderer || !frameRenderer->Collect(frame))
        return;
    if (frame.tag == frameTag && !frame.result.cancelled)
    {
        if (frame.result.scriptError || !frame.result.pixels.data)
        {
            // Shown as a generation shows it: message box, image, error mark.
            StopPlayback();
            scrubTarget = -1;
            generatedScript = playbackContent.script;
            ShowResult(frame.result);
            ReportGeneration(frame.result, frame.elapsedMs, false);
            topPanel->SetCurrentIndex(frame.index);
            shownIndex = frame.index;
            return;
        }
        auto pixels = std::make_shared<PixelBuffer>(std::move(frame.result.pixels));
        frameCache.Insert(frame.index, pixels, playing ? playIndex : frame.index);
        if (!playing && frame.index == scrubTarget)
        {
            scrubTarget = -1;
            ShowFrame(frame.index, pixels);
        }
    }
    RenderNextFrame();
}

void FrameMain_cls::ShowFrame(int32_t index, const FramePtr& frame)
{
    const size_t bytes = size_t(FrameCache::FrameBytes(*frame));
    // The cache keeps its own; the image takes over a copy (malloc'd, as
    // wxImage frees it).
    auto* copy = static_cast<unsigned char*>(std::malloc(bytes != 0 ? bytes : 1));
    if (copy == nullptr)
        return;
    std::memcpy(copy, frame->data.get(), bytes);
    const bool sameSize = currentImage && currentImage->IsOk() && currentImage->GetWidth() == frame->width
                          && currentImage->GetHeight() == frame->height;
    currentImage = std::make_unique<wxImage>(frame->width, frame->height, copy, false);
    previewPanel->bitmapView->image = currentImage.get();
    previewPanel->bitmapView->Refresh(!sameSize);
    if (!sameSize)
        SetStatusField(kStatusSize, wxString::Format("%d x %d", frame->width, frame->height));
    shownIndex = index;
    if (topPanel->GetCurrentIndex() != index)
        topPanel->SetCurrentIndex(index);
}

void FrameMain_cls::ShowPlaybackStatus()
{
    const long now = playbackClock.Time();
    lastStatusMs = now;
    SetStatusField(kStatusNote,
                   PlaybackStatusText(shownIndex >= 0 && playRange.Holds(shownIndex) ? shownIndex : playIndex,
                                      playRange, rateMeter.Rate(now)));
}

void FrameMain_cls::OnPlaybackTimer(wxTimerEvent&)
{
    if (!playing)
        return;
    const long now = playbackClock.Time();
    if (modalDialogs.AnyOpen())
    {
        // Held on the frame on show while a dialog is open (Save Image
        // saves what the user saw); the next frame follows when it closes.
        frameDueMs = now;
        rateMeter.Reset();
        RenderNextFrame();
        return;
    }
    if (now - lastContentCheckMs >= kContentCheckMs || now < lastContentCheckMs)
    {
        lastContentCheckMs = now;
        if (CheckPlaybackContent(CurrentPlaybackContent(playbackScript)) && shownIndex >= 0)
            playIndex = shownIndex;  // the frame on show again, with the new content
    }
    if (!playRange.Holds(playIndex))
        playIndex = playRange.first;
    const double period = 1000.0 / topPanel->GetPlaybackRate();
    if (now >= frameDueMs)
    {
        if (FramePtr frame = frameCache.Find(playIndex))
        {
            ShowFrame(playIndex, frame);
            rateMeter.Shown(now);
            // Behind (a slow frame): the next one a whole period from now.
            if (now - frameDueMs > period)
                frameDueMs = now;
            frameDueMs += period;
            playIndex = NextPlayIndex(playIndex, playRange);
            ShowPlaybackStatus();
        }
        else if (now - lastStatusMs >= kStalledStatusMs)
            ShowPlaybackStatus();
    }
    RenderNextFrame();
}

void FrameMain_cls::OnPlayMenu(wxCommandEvent&)
{
    if (playing)
        StopPlayback();
    else
        StartPlayback();
}

void FrameMain_cls::OnPlayToggle(wxCommandEvent& event)
{
    if (event.IsChecked())
        StartPlayback();
    else
        StopPlayback();
}

void FrameMain_cls::OnPlayRate(wxSpinEvent&)
{
    // The next frame is due a period of the new rate after the last.
    rateMeter.Reset();
}
