// The interpreter built in the tree against what scripts saw with Debian's
// liblua5.2 (5.2.4, LUA_COMPAT_ALL, LUA_USE_LINUX): the expected texts below
// were read from that library. Plus the fixes carried over the upstream
// sources (third_party/lua-5.2.4/patches).

#include "RenderTestUtil.h"
#include "core/engine/LuaState.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

// Runs `return <expression>` in a fresh interpreter with the standard
// libraries; the result as tostring gives it, or "error: <message>".
std::string Evaluate(const std::string& expression)
{
    // A new state for each call keeps globals set by one expression, such as a and b in "a, b = 1,
    // 2, 3", from reaching the next one.
    LuaState lua(0, nullptr);
    if (!lua)
        return "no interpreter";
    lua_State* L = lua.get();
    luaL_openlibs(L);
    // tostring makes the result a string before it reaches C++, so 1/3 comes back as
    // 0.33333333333333. The text has to be an expression, which is why statements in the tables
    // below stand inside (function() ... end)().
    const std::string chunk = "return tostring(" + expression + ")";
    // "t" is the chunk's name, not a load mode: the [string "t"]:1: in the expected messages comes
    // from it, so renaming the chunk breaks those rows. The call runs only after a successful
    // load, and a failure of either leaves its message on top of the stack.
    if (luaL_loadbuffer(L, chunk.data(), chunk.size(), "t") != LUA_OK || lua_pcall(L, 0, 1, 0) != LUA_OK)
        return "error: " + LuaErrorMessage(L);
    // On success the one result asked of lua_pcall sits where an error message would, so the same
    // helper reads it.
    return LuaErrorMessage(L);
}

// One row of a table: the Lua expression and the exact text Evaluate must give for it. An error
// that the expression does not catch itself is expected with the "error: " prefix.
struct Case
{
    const char* expression;
    const char* expected;
};

}  // namespace

TEST(LuaLibrary, NumbersStringsMessagesAndFunctionsAsDebiansBuild)
{
    // Some rows need working out. 2^53 is 9007199254740992, but tostring keeps 14 digits and gives
    // 9.007199254741e+15, while '%d' prints it whole. -7 % 3 rounds the quotient down, -7 + 9 = 2,
    // where math.fmod keeps the dividend's sign and gives -1. Messages carry a position when Lua
    // code made the failing call; string.rep called straight from pcall has none.
    const Case cases[] = {
        // Numbers and their text.
        {"string.format('%.14g', 0.1 + 0.2)", "0.3"},
        {"1e300", "1e+300"},
        {"1e300 * 1e10", "inf"},
        {"math.huge", "inf"},
        {"-math.huge", "-inf"},
        {"1/3", "0.33333333333333"},
        {"2^53", "9.007199254741e+15"},
        {"-0.0", "-0"},
        {"-7 % 3", "2"},
        {"math.fmod(-7, 3)", "-1"},
        {"string.format('%d', 2^53)", "9007199254740992"},
        {"string.format('%5.2f|%x|%g', math.pi, 255, 1e20)", " 3.14|ff|1e+20"},
        {"string.format('%a', 1)", "0x1p+0"},
        {"tonumber('0x1p4')", "16"},
        {"tonumber('  0x10  ')", "16"},
        {"tonumber('1e')", "nil"},
        {"tonumber('z', 36)", "35"},
        {"#tostring(12345678901234567890)", "19"},
        {"math.max(1, 0/0) == math.max(1, 0/0)", "true"},
        // Functions kept by LUA_COMPAT_ALL and the Linux build.
        {"_VERSION", "Lua 5.2"},
        {"type(unpack) .. type(loadstring) .. type(math.pow) .. type(math.ldexp)", "functionfunctionfunctionfunction"},
        {"type(table.maxn) .. type(math.log10) .. type(module) .. type(package.loaders)", "functionfunctionfunctiontable"},
        {"type(setfenv) .. type(table.getn) .. type(math.mod) .. type(string.gfind)", "nilnilnilnil"},
        {"math.pow(2, 10) .. ' ' .. math.log(8, 2) .. ' ' .. math.log10(1000)", "1024 3 3"},
        {"select('#', unpack({1, 2, nil, 4}, 1, 4))", "4"},
        {"bit32.band(0xFF0, 0x0FF) .. ' ' .. bit32.bnot(0)", "240 4294967295"},
        {"string.rep('ab', 3, ',')", "ab,ab,ab"},
        {"select(3, package.loadlib('./no-such-library.so', 'f'))", "open"},
        {"package.path", "/usr/local/share/lua/5.2/?.lua;/usr/local/share/lua/5.2/?/init.lua;/usr/local/lib/lua/5.2/?.lua;/usr/local/lib/lua/5.2/?/init.lua;/usr/share/lua/5.2/?.lua;/usr/share/lua/5.2/?/init.lua;./?.lua"},
        {"package.cpath", "/usr/local/lib/lua/5.2/?.so;/usr/lib/" TINTLATHE_LUA_MULTIARCH "/lua/5.2/?.so;/usr/lib/lua/5.2/?.so;/usr/local/lib/lua/5.2/loadall.so;./?.so"},
        {"package.config", "/\n;\n?\n!\n-\n"},
        {"os.date('!%Y-%m-%d %H:%M:%S', 0)", "1970-01-01 00:00:00"},
        {"os.date('!%Ey', 0)", "70"},
        {"select(2, pcall(os.date, '%Q'))", "bad argument #1 to 'os.date' (invalid conversion specifier '%Q')"},
        {"io.popen('echo popen'):read('*l')", "popen"},
        // Messages.
        {"select(2, pcall(function() return 1 + {} end))", "[string \"t\"]:1: attempt to perform arithmetic on a table value"},
        {"select(2, pcall(string.rep))", "bad argument #1 to 'string.rep' (string expected, got no value)"},
        {"select(2, pcall(function() return setmetatable({}, 1) end))", "[string \"t\"]:1: bad argument #2 to 'setmetatable' (nil or table expected)"},
        {"select(2, load('x = = 1'))", "[string \"x = = 1\"]:1: unexpected symbol near '='"},
        {"select(2, load('for i = 1 do end', '=body'))", "body:1: ',' expected near 'do'"},
        {"select(2, loadstring(string.rep('(', 300) .. '1' .. string.rep(')', 300)))", "[string \"(((((((((((((((((((((((((((((((((((((((((((((...\"]:1: too many C levels (limit is 200) in main function near '('"},
        {"type(select(2, pcall(error, {})))", "table"},
        {"select(2, pcall(function() local t = nil; return t.x end))", "[string \"t\"]:1: attempt to index local 't' (a nil value)"},
        {"select(2, pcall(string.format, '%d', 'x'))", "bad argument #2 to 'string.format' (number expected, got string)"},
    };
    // EXPECT rather than ASSERT lets the rest of the table run after a mismatch, and the streamed
    // expression tells which row failed.
    for (const Case& c : cases)
        EXPECT_EQ(Evaluate(c.expression), c.expected) << c.expression;
}

// A generic 'for' with more than three expressions once left the extra values
// in registers, and a local function in its body then wrote through a stale
// index inside the compiler (a crash or heap corruption within a few hundred
// compilations).
const char kManyExpressionsLoop[] = "for _ in _,_,_,_,_,_,_,_,_,_,_,_,_,_,_,_,_,_,_,_,_,_,_,_,_,_,_,_,_,_,"
                                    "_,_,_,_,_,_,_,_,_,_,_,_,_,_,_,_,_,_,_,_,_,_,_,_,_,_,_,_,_,_,_ "
                                    "do local function _() end end";

// Compiles the long loop hundreds of times, then runs it once. The exact message at the end shows
// that the compiled loop still reaches its call with the right value.
TEST(LuaLibrary, ForLoopWithManyExpressionsCompilesAndRuns)
{
    // One interpreter serves all the compilations, unlike in Evaluate, because heap damage may
    // show only after many of them in the same state.
    LuaState lua(0, nullptr);
    ASSERT_TRUE(lua);
    lua_State* L = lua.get();
    luaL_openlibs(L);
    // The generated loop has 200 expressions: 199 times '_,' and a last '_'. assert turns a failed
    // compilation into an error that the lua_pcall below reports. The final pcall catches the
    // loop's own error, and select(2, ...) drops the false in front of its message.
    const std::string chunk = "local text = 'for _ in ' .. string.rep('_,', 199) .. '_ do local function _() end end'\n"
                              "for i = 1, 400 do assert(load(text)) end\n"
                              "assert(load([[" + std::string(kManyExpressionsLoop) + "]]))\n"
                              "return select(2, pcall(load(text)))";
    // The message is read only if the check fails; after a successful load the top of the stack
    // holds the compiled function instead.
    ASSERT_EQ(luaL_loadstring(L, chunk.c_str()), LUA_OK) << LuaErrorMessage(L);
    ASSERT_EQ(lua_pcall(L, 0, 1, 0), LUA_OK) << LuaErrorMessage(L);
    // Run, it calls the first value, the global _ (nil).
    EXPECT_EQ(LuaErrorMessage(L), "[string \"for _ in _,_,_,_,_,_,_,_,_,_,_,_,_,_,_,_,_,_,...\"]:1: "
                                  "attempt to call global '_' (a nil value)");
}

TEST(LuaLibrary, ExtraExpressionsAreDroppedAfterTheirSideEffects)
{
    // In the third row f runs three times though only its first value is kept, so a = 1, n = 3 and
    // the text is "13". In the last row ipairs is not the final expression and is cut to its
    // iterator; 7 then becomes the loop's state, and the iterator complains of a number where it
    // wants a table.
    const Case cases[] = {
        {"(function() local a, b = 1, 2, 3; return a + b end)()", "3"},
        {"(function() a, b = 1, 2, 3; return a .. b end)()", "12"},
        {"(function() local n = 0; local function f() n = n + 1; return n end "
         "local a = f(), f(), f(); return a .. n end)()", "13"},
        {"(function() local function two() return 1, 2 end local a, b, c = 0, two(); return a + b + c end)()", "3"},
        {"(function() for k, v in next, {5}, nil, 'extra', 'more' do local function g() return k + v end "
         "return g() end end)()", "6"},
        {"(function() local s = 0; for _, v in ipairs({4, 5}), 7, 8 do s = s + v end; return s end)()",
         "error: [string \"t\"]:1: bad argument #1 to 'for iterator' (table expected, got number)"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Evaluate(c.expression), c.expected) << c.expression;
}

// Repeats the check inside a render, where the loop is compiled by the function that computes
// pixels.
TEST(LuaLibrary, ForLoopWithManyExpressionsInThePixelFunction)
{
    // As a body, sandboxed or not: the image comes out and no message.
    for (bool sandbox : {false, true})
    {
        // On 2 x 8 pixels, 100 loads a pixel make 1600 compilations a render. The last loop has
        // nine expressions in the body itself; f returns nothing, so that loop ends at its first
        // call and the pixel is still returned.
        RenderRequest request = MakeRequest(
            "for i = 1, 100 do\n"
            "  assert(load('for _ in ' .. string.rep('_,', 199) .. '_ do local function _() end end'))\n"
            "end\n"
            "local function f() end\n"
            "for _ in f,_,_,_,_,_,_,_,_ do local function g() end end\n"
            "return 1, 2, 3",
            2, 8);
        // load must work in the sandbox too: if it failed there, assert would raise and the
        // message would not be empty.
        request.sandbox = sandbox;
        const RenderResult result = RenderScript(request);
        EXPECT_EQ(result.messageText, "") << sandbox;
        EXPECT_EQ(PixelAt(result, 1, 7), (std::array<int, 3>{1, 2, 3})) << sandbox;
    }
}
