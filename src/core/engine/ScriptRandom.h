#pragma once
// math.random and math.randomseed with a generator that belongs to one
// interpreter. Lua's own pair draws from the C library's single rand() state,
// which the four bands would share and race on and which would carry over
// from one generation to the next. Each interpreter instead starts where
// rand() starts in a fresh program (srand(1)); arguments, results and error
// messages are those of Lua 5.2's pair.

extern "C" {
#include <lua.h>
}

// Replaces the two functions in the math table; they draw from the
// generator in the interpreter's LuaStateContext, so the interpreter must be
// one that LuaState made. Call it in a protected call (it allocates) after
// the standard libraries are open.
void InstallScriptRandom(lua_State* L);
