#pragma once
// Ends a render whose script does not stop when cancelled. A cancel sets the
// flag the script's hook looks at, but a script stuck inside one library
// call (a pattern search that backtracks, a command it started, a read from
// a silent pipe) never sees it: when the frame still runs kWindDown after
// the cancel, the process ends at once with the given status, after at most
// kSaveFinish for a save under way, and removes the temporary of a save that
// did not finish. Nothing is written for the frame; frames saved before stay.
//
// The cancels come from the frame's time limit and from requests to stop
// (signals). A second request ends the process at once.

#include "imageio/SaveImage.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>

class RenderGuard
{
public:
    static constexpr std::chrono::milliseconds kWindDown{300};
    static constexpr std::chrono::milliseconds kSaveFinish{300};

    // The saver is only looked at while a frame renders, when the render's
    // own thread leaves it alone.
    RenderGuard(std::atomic<bool>& cancel, const ImageSaver& saver, int exitStatus);
    ~RenderGuard();
    RenderGuard(const RenderGuard&) = delete;
    RenderGuard& operator=(const RenderGuard&) = delete;

    // Around each frame's render. A frame running longer than seconds is
    // cancelled (0: no limit). The forced end's message starts with prefix
    // (a new line after a progress line).
    void FrameStarted(int32_t index, double seconds, const std::string& prefix);
    void FrameEnded();
    // Whether the time limit cancelled the last frame.
    bool TimedOut() const { return timedOut.load(); }

    // A request to stop from outside, named as in the message ("SIGTERM");
    // from any thread.
    void Stop(const char* name);

private:
    using Clock = std::chrono::steady_clock;

    void Watch();
    [[noreturn]] void EndNow(const std::string& message);

    std::atomic<bool>& cancel;
    const ImageSaver& saver;
    const int exitStatus;
    std::atomic<bool> timedOut{false};

    std::mutex mutex;
    std::condition_variable wake;
    bool finished = false;
    bool inFrame = false;
    int32_t index = 0;
    double limitSeconds = 0;
    std::string prefix;
    Clock::time_point deadline = Clock::time_point::max();  // of the time limit
    Clock::time_point forceAt = Clock::time_point::max();   // of a cancel not yet taken effect
    std::string forceMessage;
    int stopRequests = 0;
    std::string stopName;  // of the last request
    bool endAtOnce = false;
    std::thread thread;
};
