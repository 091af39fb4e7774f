#pragma once
// RAII ownership of one interpreter, with a memory cap and a cancel check.
//
// The Lua built in the tree is C: errors are longjmps that skip C++
// destructors, so objects with destructors live in frames outside lua_pcall.

extern "C" {
#include <lauxlib.h>
#include <lua.h>
#include <lualib.h>
}

#include "core/engine/LuaStateContext.h"

#include <wx/string.h>

#include <atomic>
#include <functional>
#include <cstddef>
#include <memory>
#include <string>

struct LuaStateCloser
{
    void operator()(lua_State* L) const;
};

class LuaState
{
public:
    // cancel may be null. When it becomes true, the running script stops with
    // the error "cancelled" at its next count hook.
    LuaState(size_t memoryLimit, const std::atomic<bool>* cancel,
             const std::function<void()>* onWait = nullptr);
    LuaState(const LuaState&) = delete;
    LuaState& operator=(const LuaState&) = delete;

    lua_State* get() const { return state.get(); }
    explicit operator bool() const { return state != nullptr; }

private:
    // The context must outlive the state, which frees through it on close.
    std::unique_ptr<LuaStateContext> context;
    std::unique_ptr<lua_State, LuaStateCloser> state;
};

// Instructions between two looks at the cancel flag.
constexpr int kCancelHookCount = 1000;

// The count hook every interpreter runs (every kCancelHookCount
// instructions): calls onWait now and then, and raises "cancelled" once the
// cancel flag is set. A hook of its own (the pixel trace's) calls it on its
// count events, so the limits stay those of a render.
void CancelHook(lua_State* L, lua_Debug* ar);

struct HostContext;

// Creates the host functions (the global table C) for one interpreter; they
// read `context`, which must outlive the interpreter. See HostFunctions.h.
using RegisterHostFunctions = void (*)(lua_State* L, const HostContext& context);

// In a protected call: opens the standard libraries (math.random with a
// generator of this interpreter's own, see ScriptRandom.h), registers the host set
// (registerHost with context) as the global table C, loads the 8-bit script
// text and runs the chunk once, which defines `script`. A script that does
// not compile leaves `script` undefined and the compiler's message in
// compileError (cleared otherwise). On success the stack holds
// [globals, "script"], ready for raw lookups of the function that never
// raise; returns false with the error text when even that could not be done
// (out of memory). The cancel hook is guarded, with `sandbox` the script's
// reach is cut down (ScriptSandbox.h), and with `sliceWatch` the library
// functions that reach outside a call are watched (SliceWatch.h) before the
// chunk runs.
bool PrepareScript(lua_State* L, RegisterHostFunctions registerHost, const HostContext& context,
                   const std::string& scriptBytes, std::string& errorText, std::string& compileError,
                   bool sandbox = false, bool sliceWatch = false);

// A script's error text is cut to this many bytes where it leaves the
// interpreter: it is copied several times on its way to the user (band
// reports, wide strings, the message box), all outside the memory limit.
constexpr size_t kMaxErrorTextBytes = size_t(64) << 10;

// text as it is when it fits, otherwise its first kMaxErrorTextBytes (not
// splitting a UTF-8 character) and "… (N more bytes)"; only the kept part
// is copied.
std::string CutErrorText(const char* text, size_t length);

// The message for a failed pcall whose error object is on top of the stack:
// strings (cut by CutErrorText) and numbers as they are, anything else
// "(error object is a X value)".
std::string LuaErrorMessage(lua_State* L);

// Raises the error "cancelled" from a host function or hook. Call it only
// from frames that hold nothing with a destructor.
int RaiseCancelled(lua_State* L);

// Characters below 128 stay, every other character becomes an underscore.
std::string ToScriptBytes(const wxString& text);

// Decodes an interpreter message: the locale's 8-bit encoding, falling back to
// ISO-8859-1 so that no message is lost.
wxString MessageFromBytes(const std::string& bytes);
