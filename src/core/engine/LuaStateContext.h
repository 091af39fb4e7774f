#pragma once
// What one interpreter keeps beside its Lua state, reached through the
// allocator's user data (lua_getallocf), the cheapest way from a lua_State.

#include "core/platform/RandGenerator.h"

#include <atomic>
#include <chrono>
#include <cstddef>
#include <functional>

struct LuaStateContext
{
    // The memory count: allocation beyond the limit fails, which Lua reports
    // as "not enough memory"; limit 0 means no cap.
    size_t limit = 0;
    size_t used = 0;
    size_t peak = 0;  // the most `used` has been
    // The cancel flag the hook polls.
    const std::atomic<bool>* cancel = nullptr;
    // Called from the hook at most every few milliseconds when set: a render
    // on the calling thread still lets it look at the keyboard.
    const std::function<void()>* onWait = nullptr;
    std::chrono::steady_clock::time_point lastWait;
    // math.random's generator (see ScriptRandom.h).
    RandGenerator random;
    // A slice's (SliceRender.h): once set, or once the interpreter has
    // recorded an effect, the hook stops the script as it stops a cancelled one.
    const std::atomic<bool>* abandon = nullptr;
    // The library function a slice called that the bands must run instead.
    char watchedCall[48] = {};
};
