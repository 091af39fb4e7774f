/* A Lua C module as distributions build them: it calls the interpreter's
   functions but does not link an interpreter of its own, so they must come
   from the program that loads it. */
#include <lauxlib.h>
#include <lua.h>

static int answer(lua_State *L)
{
    lua_pushnumber(L, 42 + luaL_optnumber(L, 1, 0));
    return 1;
}

int luaopen_answer(lua_State *L)
{
    lua_newtable(L);
    lua_pushcfunction(L, answer);
    lua_setfield(L, -2, "answer");
    return 1;
}
