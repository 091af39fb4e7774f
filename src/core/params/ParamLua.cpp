#include "core/params/ParamLua.h"

#include "core/engine/LuaState.h"

// Everything here runs inside a protected call and may raise: the frames
// hold no object with a destructor.

namespace
{

// Upvalue 1: the table's name as the script writes it ("P", "P.tint").
void PushKeyText(lua_State* L, int key)
{
    lua_pushvalue(L, lua_upvalueindex(1));
    if (lua_type(L, key) == LUA_TSTRING)
    {
        lua_pushliteral(L, ".");
        lua_pushvalue(L, key);
        lua_concat(L, 3);
    }
    else if (lua_type(L, key) == LUA_TNUMBER)
    {
        lua_pushfstring(L, "[%f]", lua_tonumber(L, key));
        lua_concat(L, 2);
    }
    else
    {
        lua_pushfstring(L, "[%s]", luaL_typename(L, key));
        lua_concat(L, 2);
    }
}

int ReadOnly(lua_State* L)
{
    PushKeyText(L, 2);
    return luaL_error(L, "P is read-only: cannot set %s", lua_tostring(L, -1));
}

int NoParameter(lua_State* L)
{
    if (lua_type(L, 2) == LUA_TSTRING)
        return luaL_error(L, "no parameter named '%s'", lua_tostring(L, 2));
    PushKeyText(L, 2);
    return luaL_error(L, "%s does not exist: parameters are read by name, as P.radius", lua_tostring(L, -1));
}

// For the lists: upvalue 1 the name, upvalue 2 the length.
int NoEntry(lua_State* L)
{
    PushKeyText(L, 2);
    return luaL_error(L, "%s does not exist: %s has entries 1 to %d", lua_tostring(L, -1),
                      lua_tostring(L, lua_upvalueindex(1)), static_cast<int>(lua_tointeger(L, lua_upvalueindex(2))));
}

int Length(lua_State* L)
{
    lua_pushvalue(L, lua_upvalueindex(2));
    return 1;
}

int Next(lua_State* L)
{
    luaL_checktype(L, 1, LUA_TTABLE);
    lua_settop(L, 2);
    if (lua_next(L, 1) != 0)
        return 2;
    lua_pushnil(L);
    return 1;
}

int IpairsStep(lua_State* L)
{
    const int i = luaL_checkint(L, 2) + 1;
    lua_pushinteger(L, i);
    lua_rawgeti(L, 1, i);
    return lua_isnil(L, -1) ? 1 : 2;
}

// Upvalue 1: the table of values behind the proxy.
int Pairs(lua_State* L)
{
    lua_pushcfunction(L, Next);
    lua_pushvalue(L, lua_upvalueindex(1));
    lua_pushnil(L);
    return 3;
}

int Ipairs(lua_State* L)
{
    lua_pushcfunction(L, IpairsStep);
    lua_pushvalue(L, lua_upvalueindex(1));
    lua_pushinteger(L, 0);
    return 3;
}

// [values] -> [proxy]: an empty table whose reads go to values and whose
// writes raise. name is the proxy's name in messages.
void MakeProxy(lua_State* L, const char* name, int length)
{
    const int values = lua_gettop(L);
    lua_newtable(L);  // the proxy
    lua_createtable(L, 0, 6);  // its metatable
    lua_pushvalue(L, values);
    lua_setfield(L, -2, "__index");
    lua_pushstring(L, name);
    lua_pushcclosure(L, ReadOnly, 1);
    lua_setfield(L, -2, "__newindex");
    lua_pushvalue(L, values);
    lua_pushcclosure(L, Pairs, 1);
    lua_setfield(L, -2, "__pairs");
    if (length > 0)
    {
        lua_pushstring(L, name);
        lua_pushinteger(L, length);
        lua_pushcclosure(L, Length, 2);
        lua_setfield(L, -2, "__len");
        lua_pushvalue(L, values);
        lua_pushcclosure(L, Ipairs, 1);
        lua_setfield(L, -2, "__ipairs");
    }
    // getmetatable and setmetatable see only this.
    lua_pushliteral(L, "read-only");
    lua_setfield(L, -2, "__metatable");
    lua_setmetatable(L, -2);
    lua_replace(L, values);
}

// values' own metatable: reads of what is not there raise, writes too (in
// case a script reaches it through rawget of the metatable, which
// __metatable hides, or through a debug function).
void GuardValues(lua_State* L, int values, const char* name, lua_CFunction missing, int length)
{
    lua_createtable(L, 0, 3);
    lua_pushstring(L, name);
    lua_pushinteger(L, length);
    lua_pushcclosure(L, missing, 2);
    lua_setfield(L, -2, "__index");
    lua_pushstring(L, name);
    lua_pushcclosure(L, ReadOnly, 1);
    lua_setfield(L, -2, "__newindex");
    lua_pushliteral(L, "read-only");
    lua_setfield(L, -2, "__metatable");
    lua_setmetatable(L, values);
}

// Pushes a read-only list of numbers named "P.<name>".
void PushList(lua_State* L, const char* name, const double* numbers, int count)
{
    lua_createtable(L, count, 0);
    for (int i = 0; i < count; ++i)
    {
        lua_pushnumber(L, numbers[i]);
        lua_rawseti(L, -2, i + 1);
    }
    lua_pushfstring(L, "P.%s", name);
    const char* shown = lua_tostring(L, -1);
    GuardValues(L, lua_gettop(L) - 1, shown, NoEntry, count);
    lua_pushvalue(L, -2);
    MakeProxy(L, shown, count);
    // [list, name, proxy] -> [proxy]
    lua_replace(L, -3);
    lua_pop(L, 1);
}

void PushValue(lua_State* L, const char* name, const ParamValue& value)
{
    switch (TypeOf(value))
    {
    case ParamType::Number: lua_pushnumber(L, std::get<double>(value)); break;
    case ParamType::Int: lua_pushnumber(L, static_cast<lua_Number>(std::get<int64_t>(value))); break;
    case ParamType::Bool: lua_pushboolean(L, std::get<bool>(value) ? 1 : 0); break;
    case ParamType::Choice:
    {
        const std::string& text = std::get<std::string>(value);
        lua_pushlstring(L, text.data(), text.size());
        break;
    }
    case ParamType::Color:
    {
        const ParamColor& color = std::get<ParamColor>(value);
        const double numbers[3] = {double(color.r), double(color.g), double(color.b)};
        PushList(L, name, numbers, 3);
        break;
    }
    case ParamType::Point:
    {
        const ParamPoint& point = std::get<ParamPoint>(value);
        const double numbers[2] = {point.x, point.y};
        PushList(L, name, numbers, 2);
        break;
    }
    }
}

struct InstallArgs
{
    const ParamSet* set;
};

int InstallProtected(lua_State* L)
{
    const auto* args = static_cast<const InstallArgs*>(lua_touserdata(L, 1));
    InstallParams(L, *args->set);
    return 0;
}

}  // namespace

void InstallParams(lua_State* L, const ParamSet& set)
{
    luaL_checkstack(L, 12, "parameters");
    lua_createtable(L, 0, static_cast<int>(set.entries.size()));
    const int values = lua_gettop(L);
    for (const ParamSetEntry& entry : set.entries)
    {
        PushValue(L, entry.name.c_str(), entry.value);
        lua_setfield(L, values, entry.name.c_str());
    }
    GuardValues(L, values, "P", NoParameter, 0);
    MakeProxy(L, "P", 0);
    lua_setglobal(L, "P");
}

bool InstallParamsProtected(lua_State* L, const ParamSet& set, std::string& error)
{
    InstallArgs args{&set};
    lua_pushcfunction(L, InstallProtected);
    lua_pushlightuserdata(L, &args);
    if (lua_pcall(L, 1, 0, 0) != LUA_OK)
    {
        error = LuaErrorMessage(L);
        lua_pop(L, 1);
        return false;
    }
    return true;
}
