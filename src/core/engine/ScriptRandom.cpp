#include "core/engine/ScriptRandom.h"

#include "core/platform/RandGenerator.h"

extern "C" {
#include <lauxlib.h>
}

#include <cmath>
#include <new>
#include <type_traits>

// The generator lives in a userdata without a finaliser.
static_assert(std::is_trivially_destructible<RandGenerator>::value, "freed without a destructor");
static_assert(alignof(RandGenerator) <= alignof(double), "Lua aligns userdata for doubles and pointers");

namespace
{

// Both functions raise Lua errors: they keep nothing with a destructor.

RandGenerator* GeneratorOf(lua_State* L)
{
    return static_cast<RandGenerator*>(lua_touserdata(L, lua_upvalueindex(1)));
}

int Random(lua_State* L)
{
    // As Lua 5.2: one draw per call, made before the arguments are checked;
    // the % keeps r below 1.
    const lua_Number r = static_cast<lua_Number>(GeneratorOf(L)->Next() % RandGenerator::kMax)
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
    RandGenerator* generator = GeneratorOf(L);
    generator->Seed(luaL_checkunsigned(L, 1));
    generator->Next();  // Lua 5.2 discards the first value after seeding
    return 0;
}

}  // namespace

void InstallScriptRandom(lua_State* L)
{
    lua_getglobal(L, "math");
    new (lua_newuserdata(L, sizeof(RandGenerator))) RandGenerator();
    lua_pushvalue(L, -1);
    lua_pushcclosure(L, Random, 1);
    lua_setfield(L, -3, "random");
    lua_pushcclosure(L, RandomSeed, 1);
    lua_setfield(L, -2, "randomseed");
    lua_pop(L, 1);
}
