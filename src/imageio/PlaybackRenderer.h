#pragma once
// Renders the frames of a playing sequence one at a time on a thread of its
// own, so the window never waits for one. Each frame goes through the same
// GenerationInputs and engine as a generation and the headless renderer, so
// it holds the same bytes they give for its index. The base images are read
// through an image cache of the renderer's own: nothing here is shared with
// the window's thread while a frame renders.

#include "imageio/GenerationInputs.h"
#include "imageio/ImageCache.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

class FrameWorker;

struct RenderedFrame
{
    int32_t index = -1;
    uint64_t tag = 0;  // the caller's, handed back: tells stale frames apart
    RenderResult result;
    long elapsedMs = 0;
};

class PlaybackRenderer
{
public:
    // notify runs on the worker's thread once a frame is ready to Collect;
    // it must only queue something for the owner's thread.
    explicit PlaybackRenderer(std::function<void()> notify);
    // Cancels a frame in flight and waits for its thread.
    ~PlaybackRenderer();
    PlaybackRenderer(const PlaybackRenderer&) = delete;
    PlaybackRenderer& operator=(const PlaybackRenderer&) = delete;

    // Starts rendering one frame; false when one is in flight already or no
    // thread could be started. The settings' cancel flag is replaced by the
    // renderer's own.
    bool Start(int32_t index, uint64_t tag, const GenerationSettings& settings);
    bool Busy() const { return worker != nullptr; }
    // The index in flight, -1 when none.
    int32_t Rendering() const { return worker != nullptr ? renderingIndex : -1; }
    // Asks the frame in flight to stop; it still arrives, marked cancelled.
    void Cancel() { cancel.store(true); }
    // Takes the finished frame and joins its thread; false while none has
    // finished.
    bool Collect(RenderedFrame& frame);
    // Blocks until the frame in flight has finished (then Collect succeeds).
    void WaitForFrame() const;

private:
    std::function<void()> notify;
    ImageCache cache;
    GenerationInputs inputs;
    std::atomic<bool> cancel{false};
    std::unique_ptr<FrameWorker> worker;
    int32_t renderingIndex = -1;
};
