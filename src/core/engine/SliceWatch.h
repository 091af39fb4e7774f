#pragma once
// What tells a slice interpreter (SliceRender.h) that its pixels may depend
// on one another. The interpreter's slice mode (third_party/lua-5.2.4
// patches/0003) records any change to a table, upvalue, metatable or
// coroutine that existed before the first pixel; the library functions that
// read or change the world outside one call (math.random and randomseed,
// print, io, os, debug, load and its kin, require, collectgarbage) are
// watched here. A watched function records its name and raises instead of
// acting, so nothing a slice does is seen twice when the bands render the
// frame again.

extern "C" {
#include <lua.h>
}

#include <string>

// In a protected call, after the libraries, the sandbox and the host
// functions are in place and before the chunk runs; the interpreter must be
// one that LuaState made.
void InstallSliceWatch(lua_State* L);

// Why the interpreter's pixels cannot stand for the bands', from its
// recorded effect: "the script wrote a global or a shared table",
// "math.random was called", ...; empty when it recorded none.
std::string SliceEffectText(lua_State* L);
