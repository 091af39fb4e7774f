#pragma once
// The opt-in fast engine: a per-pixel script the gate (FastGate.h) takes is
// rendered by tintlathe-fast-worker on LuaJIT, four bands as Lua 5.2
// renders them, and gives the same bytes. Anything the worker cannot finish
// cleanly (an error, a memory limit, a crash, a missing worker) is reported
// as declined, and the caller renders the frame on Lua 5.2, so the user sees
// 5.2's image and messages. A cancel kills the worker at once.

#include "core/engine/RenderRequest.h"

#include <string>

// True with the finished (or cancelled) result; false with why the fast
// engine declined, when the caller must render with Lua 5.2.
bool RenderFast(const RenderRequest& request, RenderResult& result, std::string& whyNot);
