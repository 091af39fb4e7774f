#pragma once
// Traces one pixel on a thread of its own, so the window stays free while a
// long script runs under the line hook. The inputs are read through an image
// cache of the runner's own, as a render reads them: nothing is shared with
// the window's thread while the trace runs.

#include "core/trace/PixelTrace.h"
#include "imageio/GenerationInputs.h"
#include "imageio/ImageCache.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

class TraceWorker;

class TraceRunner
{
public:
    // notify runs on the worker's thread once the trace is ready to Collect;
    // it must only queue something for the owner's thread.
    explicit TraceRunner(std::function<void()> notify);
    // Cancels a trace in flight and waits for its thread.
    ~TraceRunner();
    TraceRunner(const TraceRunner&) = delete;
    TraceRunner& operator=(const TraceRunner&) = delete;

    // Starts tracing pixel (x, y) of the render the settings describe; false
    // when a trace is in flight already or no thread could be started. The
    // settings' cancel flag and the window's hooks are replaced.
    bool Start(const GenerationSettings& settings, int32_t x, int32_t y, const PixelTraceOptions& options = {});
    bool Busy() const { return worker != nullptr; }
    // Asks the trace in flight to stop; it still arrives, marked cancelled.
    void Cancel() { cancel.store(true); }
    // Takes the finished trace and joins its thread; false while none has
    // finished.
    bool Collect(PixelTrace& trace);
    // Blocks until the trace in flight has finished (then Collect succeeds).
    void WaitForTrace() const;

private:
    std::function<void()> notify;
    ImageCache cache;
    GenerationInputs inputs;
    std::atomic<bool> cancel{false};
    std::unique_ptr<TraceWorker> worker;
};
