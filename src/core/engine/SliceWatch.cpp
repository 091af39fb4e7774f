#include "core/engine/SliceWatch.h"

#include "core/engine/LuaStateContext.h"

extern "C" {
#include <lauxlib.h>
}

#include <cstring>

namespace
{

LuaStateContext& ContextOf(lua_State* L)
{
    void* context = nullptr;
    lua_getallocf(L, &context);
    return *static_cast<LuaStateContext*>(context);
}

// Upvalue 1: the function's name. Raises in a C-style frame only.
int Watched(lua_State* L)
{
    if (lua_sliceeffect(L) == 0)
    {
        char* name = ContextOf(L).watchedCall;
        const char* called = lua_tostring(L, lua_upvalueindex(1));
        std::strncpy(name, called != nullptr ? called : "?", sizeof(ContextOf(L).watchedCall) - 1);
    }
    lua_setsliceeffect(L, LUA_SLICE_HOST);
    // Never shown: the frame is rendered again by the bands.
    lua_pushliteral(L, "left to the four bands");
    return lua_error(L);
}

// Replaces the value at key (on top) in the table at `table` with a watched
// function named prefix + name; pops the key.
void WatchKey(lua_State* L, int table, const char* prefix, const char* name)
{
    lua_pushfstring(L, "%s%s", prefix, name);
    lua_pushcclosure(L, Watched, 1);
    lua_rawset(L, table);
}

// Every function under a string key of the table on top, except
// metamethods ("__gc" runs from the collector, where raising is no help).
void WatchFunctions(lua_State* L, const char* prefix)
{
    const int table = lua_gettop(L);
    if (!lua_istable(L, table))
        return;
    lua_pushnil(L);
    while (lua_next(L, table) != 0)
    {
        const bool watch = lua_type(L, -2) == LUA_TSTRING && lua_isfunction(L, -1)
                           && std::strncmp(lua_tostring(L, -2), "__", 2) != 0;
        lua_pop(L, 1);
        if (watch)
        {
            // Existing fields may be assigned during a traversal.
            lua_pushvalue(L, -1);
            WatchKey(L, table, prefix, lua_tostring(L, -1));
        }
    }
}

void WatchGlobalTable(lua_State* L, const char* name, const char* prefix)
{
    lua_getglobal(L, name);
    WatchFunctions(L, prefix);
    lua_pop(L, 1);
}

}  // namespace

void InstallSliceWatch(lua_State* L)
{
    lua_rawgeti(L, LUA_REGISTRYINDEX, LUA_RIDX_GLOBALS);
    const int globals = lua_gettop(L);
    for (const char* name :
         {"print", "load", "loadstring", "dofile", "loadfile", "require", "collectgarbage", "module"})
    {
        lua_getfield(L, globals, name);
        const bool present = lua_isfunction(L, -1);
        lua_pop(L, 1);
        if (present)
        {
            lua_pushstring(L, name);
            WatchKey(L, globals, "", name);
        }
    }
    lua_pop(L, 1);

    lua_getglobal(L, "math");
    if (lua_istable(L, -1))
        for (const char* name : {"random", "randomseed"})
        {
            lua_pushstring(L, name);
            WatchKey(L, lua_gettop(L) - 1, "math.", name);
        }
    lua_pop(L, 1);

    // Library tables are changed in place: package.loaded holds them too.
    WatchGlobalTable(L, "io", "io.");
    WatchGlobalTable(L, "os", "os.");
    WatchGlobalTable(L, "debug", "debug.");
    WatchGlobalTable(L, "package", "package.");
    // The methods of open files (io.stdout:write).
    luaL_getmetatable(L, LUA_FILEHANDLE);
    WatchFunctions(L, "file:");
    lua_pop(L, 1);
    // What require searches with, callable on their own.
    lua_getglobal(L, "package");
    if (lua_istable(L, -1))
    {
        lua_getfield(L, -1, "searchers");
        if (lua_istable(L, -1))
        {
            const int searchers = lua_gettop(L);
            for (int i = 1; i <= static_cast<int>(lua_rawlen(L, searchers)); ++i)
            {
                lua_pushinteger(L, i);
                lua_pushfstring(L, "package.searchers[%d]", i);
                lua_pushcclosure(L, Watched, 1);
                lua_rawset(L, searchers);
            }
        }
        lua_pop(L, 1);
    }
    lua_pop(L, 1);
}

std::string SliceEffectText(lua_State* L)
{
    switch (lua_sliceeffect(L))
    {
    case 0:
        return std::string();
    case LUA_SLICE_STORE:
        return "the script wrote a global or a shared table";
    case LUA_SLICE_UPVAL:
        return "the script wrote an upvalue kept between pixels";
    case LUA_SLICE_META:
        return "the script changed a metatable kept between pixels";
    case LUA_SLICE_THREAD:
        return "the script resumed a coroutine kept between pixels";
    case LUA_SLICE_GC:
        return "the script set a finalizer, or a weak table kept between pixels lost an entry";
    case LUA_SLICE_HOST:
        return std::string(ContextOf(L).watchedCall) + " was called";
    default:
        return "the script changed state kept between pixels";
    }
}
