#pragma once
// Start a thread, poll its flag, join: how the render bands, the whole-image
// script, the image saver and playback's frame renderer run in the background.
//
// A worker is a joinable thread whose last touch of shared state is to set
// its done flag (release). The owner polls the flag (acquire) while it does
// other things, so everything the job wrote is visible once the flag reads
// set, and joins only then, so the join returns at once. The owner then
// deletes the worker. (Self-deleting detached threads could still be inside
// the thread library when the program shut it down, which crashed now and
// then at exit.)
//
// Five other threads are plain std::threads on purpose, each joined by its
// owner and never detached:
// - StopSignalWatcher (StopSignals.cpp) and ProcessPipe's error reader
//   (ProcessPipePosix.cpp, ProcessPipeWindows.cpp) spend their life in a
//   blocking read; they end when the owner writes its byte or the child
//   closes its end, not by a flag anyone polls.
// - RenderGuard (cli/RenderGuard.h) sleeps on a condition variable and must
//   still end the process when every other thread is stuck.
// - GifAnimationWriter's SideTask reads the next frame while the caller
//   encodes this one and is joined right after; polling would only add a
//   sleep to every frame.
// - WritePng's strip compressors (imageio/ParallelPngWriter.cpp) are joined
//   before the write returns; the writing thread waits for each strip on a
//   condition variable.
// A new background job whose result an owner collects, or may cancel, is a
// WorkerThread. A std::thread is only for one that waits in a blocking call
// or is joined at once, and it goes on this list.

#include <wx/thread.h>

#include <atomic>
#include <chrono>
#include <functional>

class WorkerThread : public wxThread
{
public:
    WorkerThread();
    ~WorkerThread() override;

    // True once Work has returned (acquire): what the job wrote is visible.
    bool IsDone() const { return done.load(std::memory_order_acquire) != 0; }

    // Blocks until IsDone, sleeping `interval` between looks and calling
    // onWait, when given and not empty, after every sleep.
    void WaitUntilDone(std::chrono::milliseconds interval, const std::function<void()>* onWait = nullptr) const;

protected:
    // The job; runs on the thread.
    virtual void Work() = 0;

private:
    ExitCode Entry() final;

    std::atomic<unsigned char> done{0};
};

enum class WorkerStart
{
    Running,     // the job runs; wait for it, then JoinFinished
    NotCreated,  // no thread exists: the caller deletes the worker
    NotRun,      // created, but it never ran and cannot be joined: the caller
                 // lets go of the worker without deleting it
};

// Creates the worker's thread (through `create` when given, a test hook that
// may fail on purpose; the worker's own Create otherwise) and runs it.
WorkerStart StartWorker(WorkerThread& worker, const std::function<bool()>& create = nullptr);

// Joins a worker whose IsDone has been seen, deletes it and clears the
// pointer; a null pointer is left alone.
template <class Worker>
void JoinFinished(Worker*& worker)
{
    if (worker == nullptr)
        return;
    worker->Wait();
    delete worker;
    worker = nullptr;
}
