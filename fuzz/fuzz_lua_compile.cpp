// The interpreter's compiler on arbitrary text, twice: as the body of the
// per-pixel function (decoded, wrapped and narrowed as the engine does) and
// as a plain chunk. What compiles runs in the sandbox under a memory cap and
// an instruction budget, so the code the compiler made is exercised too.

#include "FuzzCommon.h"

#include "core/engine/LuaState.h"
#include "core/engine/RenderRequest.h"
#include "core/engine/Sampling.h"
#include "core/files/TextDecoding.h"

#include <string>

namespace
{

constexpr size_t kMemoryLimit = size_t(64) << 20;
// Count hooks of 1000 instructions each (as the engine's) before the run is
// stopped as a cancelled render is.
constexpr int kHookCount = 1000;
constexpr int kHookBudget = 300;
int hooksLeft = 0;

void BudgetHook(lua_State* L, lua_Debug*)
{
    if (--hooksLeft > 0)
        return;
    // As the engine's cancel: every instruction from now on, so a pcall
    // that catches it is stopped again outside.
    lua_sethook(L, BudgetHook, LUA_MASKCOUNT, 1);
    RaiseCancelled(L);
}

// No host set; instead the calls that can run long inside C, where no hook
// reaches (pattern searches, big repeats, reading standard input), go.
void TrimLibraries(lua_State* L, const HostContext&)
{
    lua_pushnil(L);
    lua_setglobal(L, "io");
    lua_getglobal(L, "string");
    for (const char* name : {"find", "match", "gmatch", "gsub", "rep"})
    {
        lua_pushnil(L);
        lua_setfield(L, -2, name);
    }
    lua_pop(L, 1);
}

void CompileAndRun(const std::string& chunk, bool pixelFunction)
{
    LuaState lua(kMemoryLimit, nullptr);
    if (!lua)
        return;
    lua_State* L = lua.get();
    hooksLeft = kHookBudget;
    lua_sethook(L, BudgetHook, LUA_MASKCOUNT, kHookCount);
    const HostContext context;
    std::string errorText;
    std::string compileError;
    if (!PrepareScript(L, TrimLibraries, context, chunk, errorText, compileError, true))
        return;
    if (!pixelFunction || !compileError.empty())
        return;
    // [globals, "script"]: one pixel of a 4 x 4 image.
    lua_rawget(L, -2);
    if (!lua_isfunction(L, -1))
        return;
    for (double argument : {1.0, 2.0, 0.25, 0.5, 4.0, 4.0, 0.0, 0.0})
        lua_pushnumber(L, argument);
    lua_pcall(L, 8, 3, 0);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::Initialise(true);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    CompileAndRun(ToScriptBytes(WrapPixelScript(ScriptTextFromBytes(bytes))), true);
    // A chunk that starts as precompiled code is not text: the engine always
    // wraps a script, and the sandbox's load takes text only.
    if (!bytes.empty() && bytes[0] != LUA_SIGNATURE[0])
        CompileAndRun(bytes, false);
    return 0;
}
