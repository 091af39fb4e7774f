#pragma once
// What the host functions read while a render runs. The driver fills it on
// the calling thread before any interpreter starts; nothing writes it while
// interpreters run, so the workers share it without locks.

#include <atomic>
#include <cstddef>
#include <cstdint>

// A base image as the engine sees it: RGB, 3 bytes per pixel, rows from the
// top, no padding; pixel (i, j) starts at byte (j * width + i) * 3. Not owned.
struct BaseImageView
{
    const unsigned char* data = nullptr;
    int32_t width = 0;
    int32_t height = 0;

    bool Present() const { return data != nullptr && width > 0 && height > 0; }
};

struct ScriptHostState
{
    BaseImageView images[2];            // slot 0 = image A, slot 1 = image B
    const float* tableKeys = nullptr;   // ascending keys, tableSize entries
    const float* tableValues = nullptr;
    size_t tableSize = 0;
    int32_t outputWidth = 0;
    int32_t outputHeight = 0;
    // Set by the user (Escape, Ctrl+C, a time limit); C loops that may run
    // long poll it and give up early. May be null.
    const std::atomic<bool>* cancel = nullptr;

    bool CancelRequested() const
    {
        return cancel != nullptr && cancel->load(std::memory_order_relaxed);
    }
};

// The process-wide record the registered Lua host functions read.
extern ScriptHostState scriptHostState;
