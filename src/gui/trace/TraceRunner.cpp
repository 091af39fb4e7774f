/*
 * Runs one pixel trace at a time on its own thread and hands the result back to the owner. Start
 * copies the settings into a worker and launches it; the worker loads the inputs, traces, raises
 * its finished flag and then calls notify. Collect joins the thread, moves the trace out and frees
 * the slot, and until then Start refuses another trace. The inputs and the cancel flag belong to
 * the runner, so the runner has to outlive the thread.
 */
#include "gui/trace/TraceRunner.h"

#include "core/platform/WorkerThread.h"

class TraceWorker : public WorkerThread
{
public:
    TraceWorker(GenerationInputs& traceInputs, const std::function<void()>& whenDone)
        : inputs(traceInputs), notify(whenDone)
    {
    }
    GenerationSettings settings;
    int32_t x = 0;
    int32_t y = 0;
    PixelTraceOptions options;
    PixelTrace trace;
    std::atomic<bool> finished{false};

protected:
    void Work() override
    {
        // The request a render of these settings is given, inputs and all.
        inputs.RefreshBaseImages(settings.baseImageNames);
        inputs.RefreshTable(settings.tableName);
        RenderRequest request = settings.request;
        request.images[0] = ViewOf(inputs.GetBaseImage(0));
        request.images[1] = ViewOf(inputs.GetBaseImage(1));
        const TableData& table = inputs.GetTableData();
        // The request borrows these arrays from the inputs, so the inputs must not be refreshed
        // again until TracePixel returns.
        request.tableKeys = table.GetKeys().data();
        request.tableValues = table.GetValues().data();
        request.tableSize = table.GetKeys().size();
        trace = TracePixel(request, x, y, options);
        // Stored only after the trace is complete: the release pairs with the acquire in Collect,
        // which makes the whole trace visible there. It also comes before notify, so a Collect
        // prompted by the notification finds the flag set.
        finished.store(true, std::memory_order_release);
        if (notify)
            notify();
    }

private:
    GenerationInputs& inputs;
    const std::function<void()>& notify;
};

TraceRunner::TraceRunner(std::function<void()> whenDone) : notify(std::move(whenDone)), inputs(cache)
{
}

TraceRunner::~TraceRunner()
{
    if (worker == nullptr)
        return;
    cancel.store(true);
    worker->Wait();
}

bool TraceRunner::Start(const GenerationSettings& settings, int32_t x, int32_t y, const PixelTraceOptions& options)
{
    if (worker != nullptr)
        return false;
    auto next = std::make_unique<TraceWorker>(inputs, notify);
    next->settings = settings;
    // The worker polls the runner's own flag, so Cancel and the destructor can reach it whatever
    // flag the caller's settings carried.
    next->settings.request.cancel = &cancel;
    // The window's own hooks belong to its thread.
    next->settings.request.onWait = nullptr;
    next->settings.request.rowsDone = nullptr;
    next->settings.request.yieldToSave = false;
    next->x = x;
    next->y = y;
    next->options = options;
    // Cleared before the thread starts, since a Cancel meant for an earlier trace would otherwise
    // stop this one at once.
    cancel.store(false);
    switch (StartWorker(*next))
    {
    case WorkerStart::Running:
        worker = std::move(next);
        return true;
    case WorkerStart::NotCreated:
        return false;
    case WorkerStart::NotRun:
        static_cast<void>(next.release());  // it never ran and cannot be joined: let it go
        return false;
    }
    return false;
}

bool TraceRunner::Collect(PixelTrace& trace)
{
    if (worker == nullptr || !worker->finished.load(std::memory_order_acquire))
        return false;
    // The flag is raised before notify runs, so the thread may still be inside notify here;
    // joining it keeps the worker alive until that call has returned.
    worker->Wait();
    trace = std::move(worker->trace);
    worker.reset();
    return true;
}

void TraceRunner::WaitForTrace() const
{
    if (worker != nullptr)
        worker->WaitUntilDone(std::chrono::milliseconds(1));
}
