#pragma once
// What a script may do to the machine beyond computing pixels.
//
// Every interpreter keeps its cancel check: debug.sethook is refused, since a
// script that replaced or removed the count hook could no longer be stopped
// (coroutines inherit the hook from the thread that creates them). And
// os.setlocale only reads the locale: it is the process's, the user's, and
// changing it while other bands format numbers broke the C library.
//
// The sandbox, for scripts one does not trust, additionally refuses, each
// with a script error naming the call: os.execute, os.exit, os.getenv,
// os.remove, os.rename, os.tmpname, io.popen, io.tmpfile, io.output,
// io.open with any mode but reading, package.loadlib, package.searchpath,
// every debug function, and require of anything not already loaded (no Lua
// or C modules from files). Files are read only under the working folder
// (io.open, io.lines, io.input, dofile, loadfile): a path whose ".." steps
// leave the folder, even to come back, is refused by its name alone, and the
// rest is opened once, beneath the folder, and read from that descriptor
// (OpenBeneath.h), so a symbolic link swapped in meanwhile cannot lead out.
// Every refusal reads alike, whatever lies outside. load,
// loadstring, loadfile and dofile accept text only: precompiled chunks can
// break the interpreter's own checks.
//
// Both run inside a protected call after the standard libraries are open.

extern "C" {
#include <lua.h>
}

#include <string>

void GuardCancelHook(lua_State* L);
void GuardProcessLocale(lua_State* L);

void InstallSandbox(lua_State* L);

// The path `name` names under the current working folder, worked out from
// the name alone: "." and ".." steps resolved, components joined by '/'
// ("." for the folder itself). An absolute name must begin with the
// folder's own path. False when the walk leaves the folder at any step.
bool SandboxRelativePath(const char* name, std::string& relative);
