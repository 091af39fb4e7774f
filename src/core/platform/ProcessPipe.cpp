// The part of ProcessPipe that is the same everywhere; the rest is in
// ProcessPipePosix.cpp or ProcessPipeWindows.cpp.
#include "core/platform/ProcessPipe.h"
#include "core/platform/ProcessPipeShared.h"

#include <cstring>

namespace process_pipe_shared
{
// Drops bytes from the front once over the limit: 4000 held plus 512 new makes 4512, so the oldest
// 416 go and 4096 stay.
void KeepTail(std::string& tail, const char* bytes, size_t count)
{
    tail.append(bytes, count);
    if (tail.size() > kErrorTailBytes)
        tail.erase(0, tail.size() - kErrorTailBytes);
}

std::atomic<int64_t> cleanupPid{0};
char cleanupPath[4096] = {};
}  // namespace process_pipe_shared

using namespace process_pipe_shared;

void RegisterExitCleanup(int64_t processId, const std::string& temporaryPath)
{
    // The old pair is cleared before the new path goes in, and the new pid is stored last, so an
    // exit midway does not meet the new pid with the old path.
    cleanupPid.store(0);
    cleanupPath[0] = '\0';
    // A path cut short could name another file: such a path is not kept.
    const size_t length = temporaryPath.size() < sizeof(cleanupPath) ? temporaryPath.size() : 0;
    std::memcpy(cleanupPath, temporaryPath.data(), length);
    // The length is at most 4095, which leaves room for the terminator. A path of 4096 bytes or
    // more gets length 0 and so registers as empty.
    cleanupPath[length] = '\0';
    cleanupPid.store(processId);
}
