#pragma once
// Runs a chunk in a test's interpreter and gives its results as text.

#include "core/engine/LuaState.h"

#include <string>

// The chunk's results joined by "|", or "error: " and the message. The
// stack is emptied first.
inline std::string RunChunk(lua_State* L, const std::string& code, const char* chunkName)
{
    lua_settop(L, 0);
    if (luaL_loadbuffer(L, code.data(), code.size(), chunkName) != LUA_OK || lua_pcall(L, 0, LUA_MULTRET, 0) != LUA_OK)
        return "error: " + LuaErrorMessage(L);
    std::string results;
    for (int i = 1; i <= lua_gettop(L); ++i)
    {
        size_t length = 0;
        const char* text = luaL_tolstring(L, i, &length);
        results += (i > 1 ? "|" : "") + std::string(text, length);
        lua_pop(L, 1);
    }
    return results;
}
