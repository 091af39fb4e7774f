#pragma once
// Playing the sequence in the preview, and scrubbing it while stopped. The
// window's thread never waits for a frame: frames are rendered one at a time
// on a thread of their own, arrive as events, wait in the cache, and a timer
// shows them at the chosen rate. The window gives the inputs and shows what
// it is handed; it knows nothing of the cache or the timer.

#include "core/sequence/FrameCache.h"
#include "core/sequence/PlaybackPlan.h"
#include "imageio/PlaybackRenderer.h"

#include <wx/event.h>
#include <wx/stopwatch.h>
#include <wx/timer.h>

#include <cstdint>
#include <functional>
#include <memory>

class TopPanel_cls;

// What the frames are made from; a change throws the cached ones away.
struct PlaybackContent
{
    wxString script;
    wxString baseImages[2];
    wxString table;
    int32_t width = 0;
    int32_t height = 0;
    int32_t min = 0;
    int32_t max = 0;
    // The parameters' values: a change while playing renders anew.
    std::shared_ptr<const ParamSet> params;
    bool operator==(const PlaybackContent& other) const;
};

struct PlaybackHost
{
    // The inputs as the panels hold them now, with this script.
    std::function<PlaybackContent(const wxString& script)> content;
    // A size typed without Enter counts, from here on.
    std::function<void()> commitTypedSizes;
    // The editor's text.
    std::function<wxString()> scriptText;
    // Keeps the unsaved script on disk before a frame of it runs: a script
    // may end or freeze the program.
    std::function<void()> keepScript;
    // What the engine needs for the frame at index of content.
    std::function<GenerationSettings(const PlaybackContent& content, int32_t index)> frameSettings;
    // Puts a frame in the preview (the cache keeps its own); false when it
    // could not.
    std::function<bool(const PixelBuffer& frame)> showFrame;
    // A frame that failed (a script error, no memory): shown as a generation
    // shows it. Playing has stopped by then.
    std::function<void(const wxString& script, RenderedFrame& frame)> showFailedFrame;
    std::function<void(const wxString&)> setNote;
    // A modal dialog is open: the frame on show stays until it closes.
    std::function<bool()> dialogOpen;
    // A generation or a sequence owns the preview.
    std::function<bool()> previewTaken;
};

class PlaybackController : public wxEvtHandler
{
public:
    PlaybackController(TopPanel_cls& top, PlaybackHost host);
    // A frame in flight is cancelled and its thread joined.
    ~PlaybackController() override;
    PlaybackController(const PlaybackController&) = delete;
    PlaybackController& operator=(const PlaybackController&) = delete;

    bool IsPlaying() const { return playing; }
    void Start();
    void Stop();
    void Toggle();
    // Shows the frame for index: from the cache at once, or once rendered.
    void ScrubTo(int32_t index);
    // A generation takes the preview: playing stops, and no frame on its way
    // is shown.
    void YieldPreview();
    // Auto Refresh while playing: the new script takes over from the frame
    // on show.
    void ScriptChanged(const wxString& script);
    // The next frame is due a period of the new rate after the last.
    void RateChanged();

    const FrameCache& Cache() const { return frameCache; }
    bool RendererBusy() const { return frameRenderer && frameRenderer->Busy(); }

private:
    // Drops the frames when the content has changed; true then.
    bool CheckContent(const PlaybackContent& next);
    // Frames in flight or queued are no longer wanted.
    void ForgetPendingFrames();
    void RenderNextFrame();
    void ShowFrame(int32_t index, const FramePtr& frame);
    void ShowStatus();
    void OnTimer(wxTimerEvent& event);
    void OnFrameRendered(wxThreadEvent& event);

    TopPanel_cls& top;
    PlaybackHost host;
    FrameCache frameCache{FrameCache::DefaultBound()};
    std::unique_ptr<PlaybackRenderer> frameRenderer;
    wxTimer timer;

    bool playing = false;
    PlaybackContent content;  // what frameCache holds frames of
    PlayRange playRange;
    wxString playbackScript;   // the script played; Auto Refresh updates it
    int32_t playIndex = 0;     // the frame to show next
    int32_t shownIndex = -1;   // the frame in the preview, -1 when none
    int32_t scrubTarget = -1;  // stopped: the frame to show once rendered
    uint64_t frameTag = 0;     // frames rendered under an older tag are stale
    wxStopWatch clock;
    double frameDueMs = 0.0;
    long lastStatusMs = 0;
    long lastContentCheckMs = 0;
    FrameRateMeter rateMeter;
};
