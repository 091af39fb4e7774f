#include "gui/run/PlaybackController.h"

#include "gui/Ids.h"
#include "gui/panels/TopPanel_cls.h"

#include <algorithm>
#include <cstdint>

namespace
{
// How often the timer looks whether a frame is due; the frames themselves
// keep to the rate on average, whatever the timer's own jitter.
constexpr int kPlaybackTickMs = 5;
constexpr long kStalledStatusMs = 250;
// The fields and the editor are looked at this often, not at every tick.
constexpr long kContentCheckMs = 40;
}  // namespace

PlaybackController::PlaybackController(TopPanel_cls& topPanel, PlaybackHost playbackHost)
    : top(topPanel), host(std::move(playbackHost)), timer(this)
{
    Bind(wxEVT_TIMER, &PlaybackController::OnTimer, this);
    Bind(wxEVT_THREAD, &PlaybackController::OnFrameRendered, this, ID_PLAYBACK_FRAME);
    // The worker only queues an event; the frame is taken on this thread.
    frameRenderer = std::make_unique<PlaybackRenderer>(
        [this] { wxQueueEvent(this, new wxThreadEvent(wxEVT_THREAD, ID_PLAYBACK_FRAME)); });
}

PlaybackController::~PlaybackController()
{
    // A frame in flight is cancelled and its thread joined before anything
    // it could report to goes.
    timer.Stop();
    frameRenderer.reset();
}

bool PlaybackContent::operator==(const PlaybackContent& other) const
{
    return width == other.width && height == other.height && min == other.min && max == other.max
           && script == other.script && baseImages[0] == other.baseImages[0]
           && baseImages[1] == other.baseImages[1] && table == other.table
           && (params == other.params || (params && other.params && *params == *other.params));
}

bool PlaybackController::CheckContent(const PlaybackContent& next)
{
    if (next == content)
        return false;
    content = next;
    playRange = PlayRangeFor(content.min, content.max);
    frameCache.Clear();
    frameCache.SetRange(playRange.first, playRange.end);
    ForgetPendingFrames();
    return true;
}

void PlaybackController::ForgetPendingFrames()
{
    ++frameTag;
    if (frameRenderer && frameRenderer->Busy())
        frameRenderer->Cancel();
}

void PlaybackController::Start()
{
    if (playing || host.previewTaken())
    {
        top.SetPlaying(playing);
        return;
    }
    host.commitTypedSizes();
    playbackScript = host.scriptText();
    CheckContent(host.content(playbackScript));
    const int32_t current = top.GetCurrentIndex();
    playIndex = playRange.Holds(current) ? current : playRange.first;
    scrubTarget = -1;
    playing = true;
    rateMeter.Reset();
    clock.Start();
    frameDueMs = 0.0;
    lastStatusMs = 0;
    lastContentCheckMs = 0;
    top.SetPlaying(true);
    timer.Start(kPlaybackTickMs);
    RenderNextFrame();
    ShowStatus();
}

void PlaybackController::Stop()
{
    if (!playing)
        return;
    playing = false;
    timer.Stop();
    top.SetPlaying(false);
    // Frames ahead are not wanted now; the ones held stay for scrubbing.
    ForgetPendingFrames();
    rateMeter.Reset();
    // The rate is no longer true; a generation or an error writes its own.
    host.setNote(wxString());
}

void PlaybackController::ScrubTo(int32_t index)
{
    // A generation or a sequence run owns the preview meanwhile.
    if (host.previewTaken())
        return;
    if (playing)
    {
        // Carry on from there; the frame in flight is for somewhere else.
        CheckContent(host.content(playbackScript));
        playIndex = index;
        if (frameRenderer->Busy() && frameRenderer->Rendering() != index)
            ForgetPendingFrames();
        frameDueMs = 0.0;
        RenderNextFrame();
        return;
    }
    host.commitTypedSizes();
    CheckContent(host.content(host.scriptText()));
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

void PlaybackController::RenderNextFrame()
{
    if (!frameRenderer || frameRenderer->Busy())
        return;
    int32_t index = -1;
    if (playing)
    {
        // Ahead as far as the cache holds, less one for the frame on show.
        const uint64_t frameBytes = uint64_t(uint32_t(std::max(content.width, 0)))
                                    * uint32_t(std::max(content.height, 0)) * 3;
        const int64_t fit = int64_t(std::min<uint64_t>(frameCache.FramesThatFit(frameBytes), INT32_MAX));
        index = NextFrameToRender(frameCache, playIndex, playRange, std::max<int64_t>(fit - 1, 1));
    }
    else if (scrubTarget >= 0 && !frameCache.Contains(scrubTarget))
        index = scrubTarget;
    if (index < 0)
        return;
    host.keepScript();
    frameRenderer->Start(index, frameTag, host.frameSettings(content, index));
}

void PlaybackController::OnFrameRendered(wxThreadEvent&)
{
    RenderedFrame frame;
    if (!frameRenderer || !frameRenderer->Collect(frame))
        return;
    if (frame.tag == frameTag && !frame.result.cancelled)
    {
        if (frame.result.scriptError || !frame.result.pixels.data)
        {
            // Shown as a generation shows it: message box, image, error mark.
            Stop();
            scrubTarget = -1;
            host.showFailedFrame(content.script, frame);
            top.SetCurrentIndex(frame.index);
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

void PlaybackController::ShowFrame(int32_t index, const FramePtr& frame)
{
    if (!host.showFrame(*frame))
        return;
    shownIndex = index;
    if (top.GetCurrentIndex() != index)
        top.SetCurrentIndex(index);
}

void PlaybackController::ShowStatus()
{
    const long now = clock.Time();
    lastStatusMs = now;
    host.setNote(PlaybackStatusText(shownIndex >= 0 && playRange.Holds(shownIndex) ? shownIndex : playIndex,
                                      playRange, rateMeter.Rate(now)));
}

void PlaybackController::OnTimer(wxTimerEvent&)
{
    if (!playing)
        return;
    const long now = clock.Time();
    if (host.dialogOpen())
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
        if (CheckContent(host.content(playbackScript)) && shownIndex >= 0)
            playIndex = shownIndex;  // the frame on show again, with the new content
    }
    if (!playRange.Holds(playIndex))
        playIndex = playRange.first;
    const double period = 1000.0 / top.GetPlaybackRate();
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
            ShowStatus();
        }
        else if (now - lastStatusMs >= kStalledStatusMs)
            ShowStatus();
    }
    RenderNextFrame();
}


void PlaybackController::Toggle()
{
    if (playing)
        Stop();
    else
        Start();
}

void PlaybackController::YieldPreview()
{
    Stop();
    scrubTarget = -1;
    ForgetPendingFrames();
}

void PlaybackController::ScriptChanged(const wxString& script)
{
    if (playing)
        playbackScript = script;
}

void PlaybackController::RateChanged()
{
    rateMeter.Reset();
}
