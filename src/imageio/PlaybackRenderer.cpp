/*
 * Runs one frame at a time on a worker thread and hands the result back through a flag. Start
 * creates the worker, Work fills its frame and sets finished, and Collect joins the thread, moves
 * the frame out and makes room for the next Start. The worker uses the renderer's inputs, notify
 * and cancel by reference.
 */
#include "imageio/PlaybackRenderer.h"

#include "core/platform/WorkerThread.h"

#include <chrono>

class FrameWorker : public WorkerThread
{
public:
    FrameWorker(GenerationInputs& frameInputs, const std::function<void()>& whenDone)
        : inputs(frameInputs), notify(whenDone)
    {
    }
    GenerationSettings settings;
    RenderedFrame frame;
    std::atomic<bool> finished{false};

protected:
    void Work() override
    {
        const auto start = std::chrono::steady_clock::now();
        frame.result = inputs.Generate(settings);
        frame.elapsedMs = static_cast<long>(
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count());
        // Pairs with the acquire load in Collect: whoever sees the flag also sees the whole frame.
        // It is set before notify, so a Collect prompted by that call finds the frame ready.
        finished.store(true, std::memory_order_release);
        if (notify)
            notify();
    }

private:
    GenerationInputs& inputs;
    const std::function<void()>& notify;
};

PlaybackRenderer::PlaybackRenderer(std::function<void()> whenDone)
    : notify(std::move(whenDone)), inputs(cache)
{
}

PlaybackRenderer::~PlaybackRenderer()
{
    if (worker == nullptr)
        return;
    // The thread must end before the members it refers to are destroyed; cancelling first shortens
    // the wait.
    cancel.store(true);
    worker->Wait();
}

bool PlaybackRenderer::Start(int32_t index, uint64_t tag, const GenerationSettings& settings)
{
    if (worker != nullptr)
        return false;
    auto next = std::make_unique<FrameWorker>(inputs, notify);
    next->settings = settings;
    next->settings.request.cancel = &cancel;
    // The window's own hooks belong to its thread.
    next->settings.request.onWait = nullptr;
    next->settings.request.rowsDone = nullptr;
    next->frame.index = index;
    next->frame.tag = tag;
    // Cleared before the thread starts, or a Cancel meant for an earlier frame would stop this
    // one.
    cancel.store(false);
    switch (StartWorker(*next))
    {
    case WorkerStart::Running:
        worker = std::move(next);
        renderingIndex = index;
        return true;
    case WorkerStart::NotCreated:
        return false;
    case WorkerStart::NotRun:
        static_cast<void>(next.release());  // it never ran and cannot be joined: let it go
        return false;
    }
    return false;
}

bool PlaybackRenderer::Collect(RenderedFrame& frame)
{
    if (worker == nullptr || !worker->finished.load(std::memory_order_acquire))
        return false;
    // Work has returned its result; the thread ends a moment later.
    worker->Wait();
    frame = std::move(worker->frame);
    worker.reset();
    renderingIndex = -1;
    return true;
}

void PlaybackRenderer::WaitForFrame() const
{
    if (worker != nullptr)
        worker->WaitUntilDone(std::chrono::milliseconds(1));
}
