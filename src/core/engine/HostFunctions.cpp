/*
 * Bridges Lua calls to the C++ sampling, table lookup and byte decoding. The numeric wrappers turn
 * their arguments into plain C++ values, compute, and hand the result to PushRgb or PushNumber,
 * which look at the cancel flag before answering. They find the render's context in the upvalue
 * that RegisterTable attaches while it builds the global table C. Both registration functions
 * write that same global, so a second call on one interpreter replaces the first table.
 */
#include "core/engine/HostFunctions.h"

#include "core/engine/LuaState.h"
#include "core/engine/NumberConversion.h"
#include "core/files/DataFolders.h"
#include "core/params/ParamLua.h"

#include <cstddef>
#include <cstring>
#include <iterator>
#include <string>

namespace
{

// Every wrapper keeps only trivial locals: errors longjmp past C++ frames.

// The render's context, the registered functions' one upvalue.
const HostContext& Context(lua_State* L)
{
    // Works only inside functions registered through RegisterTable: the upvalue must be there, as
    // the pointer is dereferenced without a test.
    return *static_cast<const HostContext*>(lua_touserdata(L, lua_upvalueindex(1)));
}

// Reads an argument without raising: a missing one, nil, a table or a non-numeric string counts as
// 0, while a numeric string such as "12" is converted.
double NumberArg(lua_State* L, int argc, int index)
{
    if (index > argc)
        return 0.0;
    int isNumber = 0;
    const double v = lua_tonumberx(L, index, &isNumber);
    return isNumber ? v : 0.0;
}

float FloatArg(lua_State* L, int argc, int index)
{
    return FloatFromNumber(NumberArg(L, argc, index));
}

// Both push the answer in place of the arguments, unless the context's cancel
// flag is set: then the call raises "cancelled".
int PushRgb(lua_State* L, const Rgb& c)
{
    // c lives in C++ memory and the upvalue is not a stack slot, so dropping the arguments
    // disturbs neither.
    lua_settop(L, 0);
    // The count hook counts Lua instructions, not time spent in C++, so without this test a script
    // made of slow host calls would notice a cancel late.
    if (Context(L).CancelRequested())
        return RaiseCancelled(L);
    lua_pushnumber(L, c.r);
    lua_pushnumber(L, c.g);
    lua_pushnumber(L, c.b);
    return 3;
}

int PushNumber(lua_State* L, double v)
{
    lua_settop(L, 0);
    if (Context(L).CancelRequested())
        return RaiseCancelled(L);
    lua_pushnumber(L, v);
    return 1;
}

// Argument 1 is the slot, so corner k sits at 2 + 2k and 3 + 2k: corner 3 comes from arguments 8
// and 9. Coordinates left out are read as 0 before the conversion to float.
void ReadQuad(lua_State* L, int argc, Quad& q)
{
    for (int k = 0; k < 4; ++k)
    {
        q.x[k] = FloatArg(L, argc, 2 + 2 * k);
        q.y[k] = FloatArg(L, argc, 3 + 2 * k);
    }
}

int LuaGetRGB(lua_State* L)
{
    const int argc = lua_gettop(L);
    const int32_t slot = SlotFromNumber(NumberArg(L, argc, 1));
    const float x = FloatArg(L, argc, 2);
    const float y = FloatArg(L, argc, 3);
    // An omitted fourth argument reaches WrapFromNumber as 0.
    const bool wrap = WrapFromNumber(NumberArg(L, argc, 4));
    return PushRgb(L, GetRGB(Context(L), slot, x, y, wrap));
}

int LuaGetRGBNormal(lua_State* L)
{
    const int argc = lua_gettop(L);
    const int32_t slot = SlotFromNumber(NumberArg(L, argc, 1));
    const float u = FloatArg(L, argc, 2);
    const float v = FloatArg(L, argc, 3);
    const bool wrap = WrapFromNumber(NumberArg(L, argc, 4));
    return PushRgb(L, GetRGBNormal(Context(L), slot, u, v, wrap));
}

int LuaGetRGBQuad(lua_State* L)
{
    const int argc = lua_gettop(L);
    const int32_t slot = SlotFromNumber(NumberArg(L, argc, 1));
    Quad q;
    ReadQuad(L, argc, q);
    return PushRgb(L, GetRGBQuad(Context(L), slot, q));
}

int LuaGetRGBQuadNormal(lua_State* L)
{
    const int argc = lua_gettop(L);
    const int32_t slot = SlotFromNumber(NumberArg(L, argc, 1));
    Quad q;
    ReadQuad(L, argc, q);
    return PushRgb(L, GetRGBQuadNormal(Context(L), slot, q));
}

int LuaGetTableValue(lua_State* L)
{
    const int argc = lua_gettop(L);
    const float key = FloatArg(L, argc, 1);
    return PushNumber(L, static_cast<double>(TableLookup(Context(L), key)));
}

int LuaUserDefinedFunction01(lua_State* L)
{
    const int argc = lua_gettop(L);
    float a[5];
    for (int k = 0; k < 5; ++k)
        a[k] = FloatArg(L, argc, k + 1);
    return PushRgb(L, UserDefinedFunction01(Context(L), a[0], a[1], a[2], a[3], a[4]));
}

int LuaUserDefinedFunction02(lua_State* L)
{
    const int argc = lua_gettop(L);
    float a[6];
    for (int k = 0; k < 6; ++k)
        a[k] = FloatArg(L, argc, k + 1);
    return PushRgb(L, UserDefinedFunction02(Context(L), a[0], a[1], a[2], a[3], a[4], a[5]));
}

// The caller's array alone sets how many arguments are read; extra ones are ignored. LowByte wraps
// instead of clamping, so 256 gives 0 and -1 gives 255, and a missing byte counts as 0.
template <size_t N>
void ReadBytes(lua_State* L, uint8_t (&bytes)[N])
{
    const int argc = lua_gettop(L);
    for (size_t k = 0; k < N; ++k)
        bytes[k] = LowByte(NumberArg(L, argc, static_cast<int>(k) + 1));
}

// The byte order is a template argument because a Lua C function receives nothing but the state;
// each order becomes a function of its own in the table below.
template <bool BigEndian>
int LuaBytesToInt(lua_State* L)
{
    uint8_t bytes[4];
    ReadBytes(L, bytes);
    return PushNumber(L, BytesToInt(bytes, BigEndian));
}

template <bool BigEndian>
int LuaBytesToShort(lua_State* L)
{
    uint8_t bytes[2];
    ReadBytes(L, bytes);
    return PushNumber(L, BytesToShort(bytes, BigEndian));
}

template <bool BigEndian>
int LuaBytesToFloat(lua_State* L)
{
    uint8_t bytes[4];
    ReadBytes(L, bytes);
    return PushNumber(L, static_cast<double>(BytesToFloat(bytes, BigEndian)));
}

template <bool BigEndian>
int LuaBytesToDouble(lua_State* L)
{
    uint8_t bytes[8];
    ReadBytes(L, bytes);
    return PushNumber(L, BytesToDouble(bytes, BigEndian));
}

// A frame of its own: the strings are gone before Lua can raise.
bool FindDataFile(const char* relative, char* path, size_t size) noexcept
{
    // No exception may unwind into Lua's C frames, so a failure here, such as a failed allocation,
    // is reported as not found.
    try
    {
        const std::string found = DataPath(wxString::FromUTF8(relative)).ToStdString(wxConvUTF8);
        // size includes the terminator: with 4096 bytes the longest path that fits has 4095, and a
        // longer one counts as not found.
        if (found.empty() || found.size() >= size)
            return false;
        std::memcpy(path, found.c_str(), found.size() + 1);
        return true;
    }
    catch (...)
    {
        return false;
    }
}

// C.DataPath(name): where the program's own lookup finds a shipped file,
// such as "Samples/ExampleData.raw"; the name itself when it is nowhere, nil
// for anything but a string.
int LuaDataPath(lua_State* L)
{
    // lua_isstring would accept numbers too, so the type itself is compared. A call without
    // arguments also ends here.
    if (lua_type(L, 1) != LUA_TSTRING)
    {
        lua_pushnil(L);
        return 1;
    }
    // A plain array, as lua_pushstring can raise when memory runs out and would skip a string's
    // destructor.
    char path[4096];
    if (FindDataFile(lua_tostring(L, 1), path, sizeof path))
        lua_pushstring(L, path);
    else
        lua_pushvalue(L, 1);
    return 1;
}

constexpr luaL_Reg kPixelFunctions[] = {
    {"GetRGB", LuaGetRGB},
    {"GetRGBNormal", LuaGetRGBNormal},
    {"GetRGBQuad", LuaGetRGBQuad},
    {"GetRGBQuadNormal", LuaGetRGBQuadNormal},
    {"GetTableValue", LuaGetTableValue},
    {"UserDefinedFunction01", LuaUserDefinedFunction01},
    {"UserDefinedFunction02", LuaUserDefinedFunction02},
    {nullptr, nullptr},
};
// luaL_setfuncs walks the list up to a null name; without one it would read past the array's end.
static_assert(kPixelFunctions[std::size(kPixelFunctions) - 1].name == nullptr);

constexpr luaL_Reg kWholeImageFunctions[] = {
    {"BytesToIntLE", LuaBytesToInt<false>},
    {"BytesToIntBE", LuaBytesToInt<true>},
    {"BytesToShortLE", LuaBytesToShort<false>},
    {"BytesToShortBE", LuaBytesToShort<true>},
    {"BytesToFloatLE", LuaBytesToFloat<false>},
    {"BytesToFloatBE", LuaBytesToFloat<true>},
    {"BytesToDoubleLE", LuaBytesToDouble<false>},
    {"BytesToDoubleBE", LuaBytesToDouble<true>},
    {"DataPath", LuaDataPath},
    {nullptr, nullptr},
};
static_assert(kWholeImageFunctions[std::size(kWholeImageFunctions) - 1].name == nullptr);

// The table's size comes from the array, less its closing {nullptr, nullptr}.
template <std::size_t N>
void RegisterTable(lua_State* L, const luaL_Reg (&functions)[N], const HostContext& context)
{
    static_assert(N > 0, "a function list ends in {nullptr, nullptr}");
    lua_createtable(L, 0, static_cast<int>(N - 1));
    // Read-only through the functions; Lua's light userdata is not const.
    lua_pushlightuserdata(L, const_cast<HostContext*>(&context));
    // Gives every closure its own copy of the pointer and pops it, which leaves the table on top
    // for lua_setglobal.
    luaL_setfuncs(L, functions, 1);
    lua_setglobal(L, "C");
}

}  // namespace

// Must run inside a protected call, as PrepareProtected does: creating the table and its closures
// can raise when memory runs out.
void RegisterPixelHostFunctions(lua_State* L, const HostContext& context)
{
    RegisterTable(L, kPixelFunctions, context);
    if (context.params != nullptr)
        InstallParams(L, *context.params);
}

void RegisterWholeImageHostFunctions(lua_State* L, const HostContext& context)
{
    RegisterTable(L, kWholeImageFunctions, context);
    if (context.params != nullptr)
        InstallParams(L, *context.params);
}
