#pragma once
// The global table P through which a script reads its parameters:
// P.radius (number), P.count (an integer-valued number), P.invert (boolean),
// P.mode (the choice's value string), P.tint[1..3] (0..255) and
// P.centre[1..2] (0..1).
//
// P is read-only: assigning to it or to one of its lists raises
// "P is read-only: cannot set P.radius", reading a name that is not
// declared raises "no parameter named 'foo'", both as ordinary Lua errors at
// the script's line. For speed P itself stays empty and its metatable's
// __index is the table of values: a read is one raw miss and one lookup,
// with no function call; a function is called only on the error paths.
// rawset(P, ...), and the table library's functions, which use raw access
// in Lua 5.2 (table.insert(P.tint, 5)), still write into this
// interpreter's tables: a script that does so only fools itself, every
// interpreter having its own P, made afresh for each render.
// pairs, ipairs and # work on P.tint and P.centre; pairs on P.

extern "C" {
#include <lua.h>
}

#include "core/params/ParamValues.h"

#include <string>

// Sets the global P of L to set's values. Allocates, so it may raise: call
// it inside a protected call (the host registration of PrepareScript is
// one), or use the protected form below. set is only read here; nothing of
// it is kept.
void InstallParams(lua_State* L, const ParamSet& set);

// The same in a protected call of its own; false with the message when the
// interpreter ran out of memory.
bool InstallParamsProtected(lua_State* L, const ParamSet& set, std::string& error);
