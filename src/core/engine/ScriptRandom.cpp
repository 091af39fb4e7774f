#include "core/engine/ScriptRandom.h"

#include "core/engine/LuaStateContext.h"

extern "C" {
#include <lauxlib.h>
}

#include <cmath>

namespace
{

// Both functions raise Lua errors: they keep nothing with a destructor.

// Through the allocator's user data rather than an upvalue, which took a
// fifth of the time of a call.
RandGenerator& GeneratorOf(lua_State* L)
{
    void* context = nullptr;
    lua_getallocf(L, &context);
    return static_cast<LuaStateContext*>(context)->random;
}

int Random(lua_State* L)
{
    // As Lua 5.2: one draw per call, made before the arguments are checked;
    // the % keeps r below 1.
    const lua_Number r = static_cast<lua_Number>(GeneratorOf(L).Next() % RandGenerator::kMax)
                         / static_cast<lua_Number>(RandGenerator::kMax);
    switch (lua_gettop(L))
    {
    case 0:
        lua_pushnumber(L, r);  // [0, 1)
        break;
    case 1:
    {
        const lua_Number u = luaL_checknumber(L, 1);
        luaL_argcheck(L, 1.0 <= u, 1, "interval is empty");
        lua_pushnumber(L, std::floor(r * u) + 1.0);  // [1, u]
        break;
    }
    case 2:
    {
        const lua_Number l = luaL_checknumber(L, 1);
        const lua_Number u = luaL_checknumber(L, 2);
        luaL_argcheck(L, l <= u, 2, "interval is empty");
        lua_pushnumber(L, std::floor(r * (u - l + 1)) + l);  // [l, u]
        break;
    }
    default:
        return luaL_error(L, "wrong number of arguments");
    }
    return 1;
}

int RandomSeed(lua_State* L)
{
    RandGenerator& generator = GeneratorOf(L);
    generator.Seed(luaL_checkunsigned(L, 1));
    generator.Next();  // Lua 5.2 discards the first value after seeding
    return 0;
}

}  // namespace

void InstallScriptRandom(lua_State* L)
{
    lua_getglobal(L, "math");
    lua_pushcfunction(L, Random);
    lua_setfield(L, -2, "random");
    lua_pushcfunction(L, RandomSeed);
    lua_setfield(L, -2, "randomseed");
    lua_pop(L, 1);
}
