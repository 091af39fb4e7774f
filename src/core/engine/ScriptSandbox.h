#pragma once
// What a script may do to the machine beyond computing pixels.
//
// Every interpreter keeps its cancel check: debug.sethook is refused, since a
// script that replaced or removed the count hook could no longer be stopped
// (coroutines inherit the hook from the thread that creates them).
//
// The sandbox, for scripts one does not trust, additionally refuses, each
// with a script error naming the call: os.execute, os.exit, os.getenv,
// os.remove, os.rename, os.tmpname, io.popen, io.tmpfile, io.output,
// io.open with any mode but reading, package.loadlib, package.searchpath,
// every debug function, and require of anything not already loaded (no Lua
// or C modules from files). Files are read only under the working folder, after symlinks are
// resolved (io.open, io.lines, io.input, dofile, loadfile), and load,
// loadstring, loadfile and dofile accept text only: precompiled chunks can
// break the interpreter's own checks.
//
// Both run inside a protected call after the standard libraries are open.

extern "C" {
#include <lua.h>
}

void GuardCancelHook(lua_State* L);

void InstallSandbox(lua_State* L);

// Whether `name` names a path inside the current working folder once
// symlinks and ".." are resolved; a file need not exist.
bool IsInsideWorkingFolder(const char* name);
