#pragma once
// One call of the per-pixel function, shared by the bands and the slices so
// that both compute every byte the same way.

#include "core/engine/LuaState.h"
#include "core/engine/NumberConversion.h"
#include "core/engine/ProblemMap.h"
#include "core/engine/RenderRequest.h"

#include <cstdint>

// Stack layout left by PrepareScript.
constexpr int kGlobalsIndex = 1;
constexpr int kScriptKeyIndex = 2;

// Calls `script` for pixel (x, y) (ny: y's normalised coordinate) and stores
// its three bytes at out, noting values that did not land on their byte
// unchanged; false when the call failed, with the error object left on top
// of the stack (the caller notes the error).
inline bool CallPixel(lua_State* L, const RenderRequest& request, int32_t x, int32_t y, double ny,
                      unsigned char* out, PixelProblems& problems)
{
    // Raw lookup: a metatable on _G cannot raise outside a protected call.
    lua_pushvalue(L, kScriptKeyIndex);
    lua_rawget(L, kGlobalsIndex);
    lua_pushnumber(L, x);
    lua_pushnumber(L, y);
    lua_pushnumber(L, static_cast<double>(static_cast<float>(x) / static_cast<float>(request.width)));
    lua_pushnumber(L, ny);
    lua_pushnumber(L, request.width);
    lua_pushnumber(L, request.height);
    lua_pushnumber(L, request.seqIndex);
    lua_pushnumber(L, static_cast<double>(request.nt));
    if (lua_pcall(L, 8, 3, 0) != LUA_OK)
        return false;
    if (!problems.keep)
    {
        for (int c = 0; c < 3; ++c)
        {
            const double v = lua_tonumberx(L, c - 3, nullptr);
            problems.counts.wrapped += WrapsByte(v) ? 1 : 0;
            out[c] = LowByte(v);
        }
        lua_settop(L, kScriptKeyIndex);
        return true;
    }
    int isNumber[3];
    double v[3];
    for (int c = 0; c < 3; ++c)
    {
        v[c] = lua_tonumberx(L, c - 3, &isNumber[c]);
        out[c] = LowByte(v[c]);
    }
    // One test for the usual pixel, as cheap as counting wraps was; the kinds
    // only for a pixel that has one.
    const bool clean = !WrapsByte(v[0]) & !WrapsByte(v[1]) & !WrapsByte(v[2])
                       & ((isNumber[0] != 0) & (isNumber[1] != 0) & (isNumber[2] != 0));
    if (!clean)
        problems.Record(x, y,
                        static_cast<unsigned>(ClassifyValue(v[0], isNumber[0] != 0))
                            + 5 * static_cast<unsigned>(ClassifyValue(v[1], isNumber[1] != 0))
                            + 25 * static_cast<unsigned>(ClassifyValue(v[2], isNumber[2] != 0)));
    lua_settop(L, kScriptKeyIndex);
    return true;
}

// ny for row y, as every render computes it.
inline double NormalisedRow(const RenderRequest& request, int32_t y)
{
    return static_cast<double>(static_cast<float>(y) / static_cast<float>(request.height));
}
