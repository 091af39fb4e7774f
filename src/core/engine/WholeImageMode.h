#pragma once
// Whole-image mode: the body runs once and returns three tables of rows (red,
// green, blue), read back with raw access. Runs on the calling thread.

#include "core/engine/RenderRequest.h"

#include <string>

RenderResult RenderWholeImage(const RenderRequest& request);

class LuaState;
struct lua_State;

// Readies the interpreter (made with MemoryLimitFor(request, true) and the
// request's cancel flag) as the render does: the whole-image host
// functions, the sandbox, the script compiled. False with the error and its
// kind when the call cannot be made.
bool PrepareWholeImage(const LuaState& lua, const RenderRequest& request, const HostContext& host, std::string& error,
                       ScriptErrorKind& kind);
// Pushes `script` and its three arguments, ready for lua_pcall(L, 3, 3, 0).
void PushWholeImageCall(lua_State* L, const RenderRequest& request);
