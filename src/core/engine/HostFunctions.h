#pragma once
// The functions scripts reach through the global table C: the Lua glue that
// reads the arguments, calls the arithmetic in Sampling.h and pushes the
// answer. The per-pixel set samples the base images and the table; the
// whole-image set decodes bytes.
//
// Each registered function carries the render's HostContext as its one
// upvalue (a light userdata), so two renders, or a render and a test, never
// see each other's images, table or cancel flag. The context is not copied:
// it must outlive the interpreter.

#include "core/engine/Sampling.h"

struct lua_State;

// Creates the global table C holding the per-pixel set (GetRGB, GetRGBNormal,
// GetRGBQuad, GetRGBQuadNormal, GetTableValue, UserDefinedFunction01/02),
// which read `context`.
void RegisterPixelHostFunctions(lua_State* L, const HostContext& context);
// Creates the global table C holding the eight BytesTo functions, which look
// at the cancel flag of `context` after each call, and DataPath, which finds
// a file shipped with the program as the program finds its own
// (DataFolders.h), so a script reads its data from any working folder.
void RegisterWholeImageHostFunctions(lua_State* L, const HostContext& context);
