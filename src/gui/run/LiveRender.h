#pragma once
// Renders while the window stays free, for values that change under the
// user's hand (a slider being dragged): a render runs on a thread of its
// own, a newer request cancels the one in flight, and only the newest waits,
// so a drag never queues renders. The result is shown as any render is.

#include "imageio/PlaybackRenderer.h"

#include <wx/event.h>

#include <cstdint>
#include <functional>
#include <memory>

struct LiveRenderHost
{
    // The inputs as they stand when the render starts (the newest values).
    std::function<GenerationSettings()> settings;
    // Keeps the unsaved script on disk before it runs.
    std::function<void()> keepScript;
    std::function<void(const wxString& script, RenderResult& result, long elapsedMs)> show;
};

class LiveRender : public wxEvtHandler
{
public:
    explicit LiveRender(LiveRenderHost host);
    // A render in flight is cancelled and its thread joined.
    ~LiveRender() override;
    LiveRender(const LiveRender&) = delete;
    LiveRender& operator=(const LiveRender&) = delete;

    // Renders the inputs as they stand, as soon as the render in flight (if
    // any) has stopped.
    void Request();
    // Nothing in flight or waiting is wanted any more (a blocking generation
    // takes over).
    void Drop();
    bool Busy() const { return renderer && renderer->Busy(); }

    // For the reader of a benchmark.
    struct Counts
    {
        uint64_t started = 0;
        uint64_t cancelled = 0;
        uint64_t shown = 0;
    };
    const Counts& GetCounts() const { return counts; }

private:
    void StartNewest();
    void OnRendered(wxThreadEvent& event);

    LiveRenderHost host;
    std::unique_ptr<PlaybackRenderer> renderer;
    bool waiting = false;  // a request came while one was in flight
    uint64_t tag = 0;      // renders started under an older tag are stale
    wxString renderingScript;
    Counts counts;
};
