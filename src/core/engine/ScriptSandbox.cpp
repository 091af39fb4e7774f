#include "core/engine/ScriptSandbox.h"

extern "C" {
#include <lauxlib.h>
}

#include <cstring>
#include <filesystem>
#include <system_error>

namespace
{

// Raising happens only in these C-style frames: a Lua error is a longjmp
// that would skip C++ destructors.
int RaiseWithPlace(lua_State* L, const char* text)
{
    luaL_where(L, 1);
    lua_pushstring(L, text);
    lua_concat(L, 2);
    return lua_error(L);
}

int RefuseSetHook(lua_State* L)
{
    return RaiseWithPlace(L, "debug.sethook cannot be used: the hook is how Tintlathe stops a script");
}

// Upvalue 1: the call's name.
int Refuse(lua_State* L)
{
    luaL_where(L, 1);
    lua_pushfstring(L, "%s is not allowed in the sandbox", lua_tostring(L, lua_upvalueindex(1)));
    lua_concat(L, 2);
    return lua_error(L);
}

int RefusePath(lua_State* L, const char* call, const char* name)
{
    luaL_where(L, 1);
    lua_pushfstring(L, "%s of \"%s\" is not allowed in the sandbox: only files under the working folder can be read",
                    call, name);
    lua_concat(L, 2);
    return lua_error(L);
}

// Calls upvalue 1 with the arguments as they are now; returns all results.
int CallOriginal(lua_State* L)
{
    lua_pushvalue(L, lua_upvalueindex(1));
    lua_insert(L, 1);
    lua_call(L, lua_gettop(L) - 1, LUA_MULTRET);
    return lua_gettop(L);
}

// Checks argument 1 as a file name when it is a string. Upvalue 2: the name.
int CheckedFileCall(lua_State* L)
{
    if (lua_type(L, 1) == LUA_TSTRING && !IsInsideWorkingFolder(lua_tostring(L, 1)))
        return RefusePath(L, lua_tostring(L, lua_upvalueindex(2)), lua_tostring(L, 1));
    return CallOriginal(L);
}

int SandboxOpen(lua_State* L)
{
    const char* name = luaL_checkstring(L, 1);
    const char* mode = luaL_optstring(L, 2, "r");
    if (mode[0] != 'r' || std::strchr(mode, '+') != nullptr)
    {
        luaL_where(L, 1);
        lua_pushfstring(L, "io.open with mode \"%s\" is not allowed in the sandbox: files can only be read", mode);
        lua_concat(L, 2);
        return lua_error(L);
    }
    if (!IsInsideWorkingFolder(name))
        return RefusePath(L, "io.open", name);
    return CallOriginal(L);
}

// load(chunk [, name [, mode [, env]]]): the mode becomes "t".
int TextOnlyLoad(lua_State* L)
{
    if (lua_gettop(L) < 2)
        lua_settop(L, 2);
    lua_pushstring(L, "t");
    if (lua_gettop(L) > 3)
        lua_replace(L, 3);
    return CallOriginal(L);
}

// loadfile(name [, mode [, env]]): checked, and the mode becomes "t".
int TextOnlyLoadFile(lua_State* L)
{
    if (lua_type(L, 1) == LUA_TSTRING && !IsInsideWorkingFolder(lua_tostring(L, 1)))
        return RefusePath(L, "loadfile", lua_tostring(L, 1));
    if (lua_gettop(L) < 1)
        lua_settop(L, 1);
    lua_pushstring(L, "t");
    if (lua_gettop(L) > 2)
        lua_replace(L, 2);
    return CallOriginal(L);
}

// dofile(name): checked, text only, run like the original.
int TextOnlyDoFile(lua_State* L)
{
    const char* name = luaL_optstring(L, 1, nullptr);
    if (name != nullptr && !IsInsideWorkingFolder(name))
        return RefusePath(L, "dofile", name);
    lua_settop(L, 1);
    if (luaL_loadfilex(L, name, "t") != LUA_OK)
        return lua_error(L);
    lua_call(L, 0, LUA_MULTRET);
    return lua_gettop(L) - 1;
}

// The searcher that stands for every file-based one.
int RefuseRequire(lua_State* L)
{
    luaL_where(L, 2);
    lua_pushfstring(L, "require \"%s\" is not allowed in the sandbox: modules cannot be loaded from files",
                    luaL_checkstring(L, 1));
    lua_concat(L, 2);
    return lua_error(L);
}

// Replaces table[-1].field by a refusing function named "prefix.field".
void RefuseField(lua_State* L, const char* prefix, const char* field)
{
    lua_pushfstring(L, "%s.%s", prefix, field);
    lua_pushcclosure(L, Refuse, 1);
    lua_setfield(L, -2, field);
}

// Wraps table[-1].field (or a global when the table is the globals) in
// `wrapper`, the original as upvalue 1 and the name as upvalue 2.
void WrapField(lua_State* L, const char* field, const char* name, lua_CFunction wrapper)
{
    lua_getfield(L, -1, field);
    if (lua_isnil(L, -1))
    {
        lua_pop(L, 1);
        return;
    }
    lua_pushstring(L, name);
    lua_pushcclosure(L, wrapper, 2);
    lua_setfield(L, -2, field);
}

}  // namespace

bool IsInsideWorkingFolder(const char* name)
{
    namespace fs = std::filesystem;
    std::error_code error;
    const fs::path base = fs::canonical(fs::current_path(error), error);
    if (error || name == nullptr || name[0] == '\0')
        return false;
    const fs::path target = fs::weakly_canonical(fs::absolute(fs::path(name), error), error);
    if (error)
        return false;
    const fs::path relative = target.lexically_relative(base);
    return !relative.empty() && *relative.begin() != "..";
}

void GuardCancelHook(lua_State* L)
{
    // The library table is shared with package.loaded.debug, so require
    // "debug" gives the guarded one too.
    lua_getglobal(L, "debug");
    if (lua_istable(L, -1))
    {
        lua_pushcfunction(L, RefuseSetHook);
        lua_setfield(L, -2, "sethook");
    }
    lua_pop(L, 1);
}

void InstallSandbox(lua_State* L)
{
    // Library tables are changed in place, as package.loaded holds them too.
    lua_getglobal(L, "os");
    for (const char* field : {"execute", "exit", "getenv", "remove", "rename", "tmpname"})
        RefuseField(L, "os", field);
    lua_pop(L, 1);

    lua_getglobal(L, "io");
    for (const char* field : {"popen", "tmpfile", "output"})
        RefuseField(L, "io", field);
    lua_getfield(L, -1, "open");
    lua_pushcclosure(L, SandboxOpen, 1);
    lua_setfield(L, -2, "open");
    WrapField(L, "lines", "io.lines", CheckedFileCall);
    WrapField(L, "input", "io.input", CheckedFileCall);
    lua_pop(L, 1);

    lua_getglobal(L, "package");
    RefuseField(L, "package", "loadlib");
    // It opens files to tell whether they exist, anywhere.
    RefuseField(L, "package", "searchpath");
    lua_getfield(L, -1, "searchers");
    if (lua_istable(L, -1))
    {
        // The preload searcher stays; the Lua-file and C searchers go.
        lua_pushcfunction(L, RefuseRequire);
        lua_rawseti(L, -2, 2);
        lua_pushnil(L);
        lua_rawseti(L, -2, 3);
        lua_pushnil(L);
        lua_rawseti(L, -2, 4);
    }
    lua_pop(L, 1);
    lua_pushliteral(L, "");
    lua_setfield(L, -2, "cpath");
    lua_pushliteral(L, "");
    lua_setfield(L, -2, "path");
    lua_pop(L, 1);

    lua_getglobal(L, "debug");
    if (lua_istable(L, -1))
    {
        lua_pushnil(L);
        while (lua_next(L, -2) != 0)
        {
            lua_pop(L, 1);
            if (lua_type(L, -1) != LUA_TSTRING)
                continue;
            lua_pushvalue(L, -1);
            lua_pushfstring(L, "debug.%s", lua_tostring(L, -1));
            lua_pushcclosure(L, Refuse, 1);
            // Assigning an existing field during lua_next is allowed.
            lua_rawset(L, -4);
        }
    }
    lua_pop(L, 1);

    lua_rawgeti(L, LUA_REGISTRYINDEX, LUA_RIDX_GLOBALS);
    for (const char* field : {"load", "loadstring"})
        WrapField(L, field, field, TextOnlyLoad);
    WrapField(L, "loadfile", "loadfile", TextOnlyLoadFile);
    lua_pushcfunction(L, TextOnlyDoFile);
    lua_setfield(L, -2, "dofile");
    lua_pop(L, 1);
}
