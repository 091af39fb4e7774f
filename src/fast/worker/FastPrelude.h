#pragma once
// The Lua that every band's interpreter runs before the script: the host
// table C over the FFI, Lua 5.2's versions of the library functions whose
// results differ in LuaJIT, and the per-pixel loop. Its chunk takes the band
// number and returns the loop, a function of (first row, end row, width,
// height, seqIndex, nt[, chunk rows for a slice]); tl_store counts and marks
// the values that do not land on their byte.

extern const char kFastPrelude[];
