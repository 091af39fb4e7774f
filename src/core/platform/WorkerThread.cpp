/*
 * Runs a job on a joinable thread and lets its owner poll for the end: StartWorker creates and
 * runs the thread, Entry calls Work and then sets the flag that WaitUntilDone watches.
 */
#include "core/platform/WorkerThread.h"

#include <wx/utils.h>

WorkerThread::WorkerThread()
    : wxThread(wxTHREAD_JOINABLE)
{
}

WorkerThread::~WorkerThread() = default;

void WorkerThread::WaitUntilDone(std::chrono::milliseconds interval, const std::function<void()>* onWait) const
{
    while (!IsDone())
    {
        wxMilliSleep(static_cast<unsigned long>(interval.count()));
        if (onWait != nullptr && *onWait)
            (*onWait)();
    }
}

wxThread::ExitCode WorkerThread::Entry()
{
    Work();
    // The last touch of shared state: the owner reads what Work wrote as
    // soon as it sees 1.
    done.store(1, std::memory_order_release);
    return 0;
}

WorkerStart StartWorker(WorkerThread& worker, const std::function<bool()>& create)
{
    // Run is tried only once creation succeeded, so the result tells the caller whether the worker
    // may be deleted.
    const bool created = create ? create() : worker.Create() == wxTHREAD_NO_ERROR;
    if (!created)
        return WorkerStart::NotCreated;
    return worker.Run() == wxTHREAD_NO_ERROR ? WorkerStart::Running : WorkerStart::NotRun;
}
