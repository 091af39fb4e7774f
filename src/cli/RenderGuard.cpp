/*
 * Runs a watcher thread beside the render that turns a time limit or a stop request first into the
 * cancel flag and then, if the frame goes on, into the end of the process. FrameStarted,
 * FrameEnded and Stop record state under the mutex; Watch reads it, sleeps until the nearer of
 * deadline and forceAt, and calls EndNow when that is due. Each render must lie between
 * FrameStarted and FrameEnded, since outside them only a second stop request ends the process.
 */
#include "cli/RenderGuard.h"

#include "cli/RenderOptions.h"

#include "core/files/ReplaceFile.h"
#include "core/platform/ProcessPipe.h"

#include <cstdio>
#include <cstdlib>

// The thread is the last member declared, so Watch starts only once the mutex and the state it
// reads exist.
RenderGuard::RenderGuard(std::atomic<bool>& cancelFlag, const ImageSaver& imageSaver, int status)
    : cancel(cancelFlag), saver(imageSaver), exitStatus(status), thread([this] { Watch(); })
{
}

RenderGuard::~RenderGuard()
{
    {
        // Set under the lock, so Watch cannot test finished, miss the wake and then sleep for
        // good.
        std::lock_guard<std::mutex> lock(mutex);
        finished = true;
    }
    wake.notify_one();
    thread.join();
}

void RenderGuard::FrameStarted(int32_t frameIndex, double seconds, const std::string& messagePrefix)
{
    std::lock_guard<std::mutex> lock(mutex);
    inFrame = true;
    index = frameIndex;
    limitSeconds = seconds;
    prefix = messagePrefix;
    timedOut.store(false);
    // The deadline is a count of clock ticks: a huge limit would overflow it.
    deadline = seconds > 0 && seconds <= kLongestTimeLimit ? Clock::now()
                                 + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds))
                           : Clock::time_point::max();
    // A stop asked for between frames: this frame ends at once, or is ended.
    if (stopRequests > 0)
        forceAt = Clock::now() + kWindDown;
    wake.notify_one();
}

// Needs no wake: Watch at worst wakes at the old time, sees inFrame false and waits again.
void RenderGuard::FrameEnded()
{
    std::lock_guard<std::mutex> lock(mutex);
    inFrame = false;
    deadline = Clock::time_point::max();
    forceAt = Clock::time_point::max();
    forceMessage.clear();
}

void RenderGuard::Stop(const char* name)
{
    std::lock_guard<std::mutex> lock(mutex);
    cancel.store(true);
    stopName = name;
    if (++stopRequests > 1)
        endAtOnce = true;
    else
    {
        // A wind-down already begun by the time limit keeps its end and its message; a stop does
        // not prolong it.
        if (forceAt == Clock::time_point::max())
            forceAt = Clock::now() + kWindDown;
    }
    wake.notify_one();
}

void RenderGuard::Watch()
{
    std::unique_lock<std::mutex> lock(mutex);
    while (!finished)
    {
        if (endAtOnce)
            EndNow(prefix + "tintlathe-render: cancelled again by " + stopName
                   + (inFrame ? "; nothing was written for the frame at index " + std::to_string(index) : ""));
        const Clock::time_point now = Clock::now();
        if (inFrame && now >= deadline)
        {
            timedOut.store(true);
            cancel.store(true);
            // Disarmed so this branch runs once per frame; with a 2 s limit, the cancel comes at 2
            // s and the forced end at 2.3 s.
            deadline = Clock::time_point::max();
            if (forceAt == Clock::time_point::max())
            {
                forceAt = now + kWindDown;
                char limit[64];
                std::snprintf(limit, sizeof(limit), "%g", limitSeconds);
                forceMessage = "cancelled: the frame at index " + std::to_string(index) + " ran longer than " + limit
                               + " s and did not stop when cancelled; nothing was written for it";
            }
        }
        if (inFrame && now >= forceAt)
            EndNow(prefix + "tintlathe-render: "
                   + (forceMessage.empty() ? "cancelled by " + stopName + ": the frame at index "
                                                 + std::to_string(index) + " did not stop when cancelled"
                                                 + "; nothing was written for it"
                                           : forceMessage));
        const Clock::time_point next = inFrame ? std::min(deadline, forceAt) : Clock::time_point::max();
        if (next == Clock::time_point::max())
            wake.wait(lock);
        else
            wake.wait_until(lock, next);
    }
}

// Called with the mutex held, so a frame that returns meanwhile blocks in FrameEnded and cannot go
// on to write its image.
void RenderGuard::EndNow(const std::string& message)
{
    // While a frame renders the render's thread leaves the saver alone.
    if (inFrame)
    {
        const Clock::time_point saveDeadline = Clock::now() + kSaveFinish;
        while (!saver.IsReady() && Clock::now() < saveDeadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    RemoveTemporariesInProgress();
    // Standard error only: flushing every stream would wait for the lock of
    // one the stuck script is reading.
    std::fprintf(stderr, "%s\n", message.c_str());
    // An animation's ffmpeg and its half-written file go too.
    RunExitCleanup();
    // Runs no destructors, which would wait for threads that may never finish; hence the explicit
    // cleanup above.
    std::_Exit(exitStatus);
}
