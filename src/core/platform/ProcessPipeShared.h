#pragma once
// What the POSIX and Windows halves of ProcessPipe share; only they and
// ProcessPipe.cpp include this.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>

namespace process_pipe_shared
{
// Enough for ffmpeg's last few error lines.
constexpr size_t kErrorTailBytes = 4096;
// How often a Finish that may be stopped looks at the program.
constexpr int kFinishPollMs = 10;

void KeepTail(std::string& tail, const char* bytes, size_t count);

// Signal-safe storage for RunExitCleanup: fixed size, written only while no
// exit can be under way that reads it half-written (a torn path at worst
// removes nothing).
extern std::atomic<int64_t> cleanupPid;
extern char cleanupPath[4096];
}  // namespace process_pipe_shared
