// The table P as a script meets it in an interpreter prepared as the
// engine's: reads of every type, and writes or unknown names as errors at
// the script's own line.

#include "core/params/ParamLua.h"

#include "core/engine/LuaState.h"
#include "LuaChunkTestUtil.h"
#include "core/engine/ScriptSandbox.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

// Runs short Lua chunks against the table P and compares their joined results or the error text.
// The fixture prepares an interpreter inside a protected call, installs the defaults of these
// declarations as P, and lets Run work only if both steps succeeded. The last test does without
// the fixture and gives the interpreter too little memory, to see the install fail in good order.
const char kDeclarations[] =
    "--@param { \"radius\", 0.25 }\n"
    "--@param { \"count\", 8, type = \"int\" }\n"
    "--@param { \"invert\", true }\n"
    "--@param { \"mode\", \"rings\", values = {\"waves\", \"rings\"} }\n"
    "--@param { \"tint\", type = \"color\", default = {255, 160, 60} }\n"
    "--@param { \"centre\", type = \"point\", default = {0.3, 0.7} }\n";

// Called through lua_pcall, so a Lua error in here comes back as a status and does not end the
// process.
int OpenLibraries(lua_State* L)
{
    luaL_openlibs(L);
    GuardCancelHook(L);
    GuardProcessLocale(L);
    InstallSandbox(L);
    return 0;
}

class ParamsInLua : public testing::Test
{
protected:
    ParamsInLua() : lua(size_t(64) << 20, nullptr)
    {
        lua_pushcfunction(lua.get(), OpenLibraries);
        ready = lua_pcall(lua.get(), 0, 0, 0) == LUA_OK;
        const ParamDeclarations declarations = ReadParamDeclarations(kDeclarations);
        std::string error;
        // The checks stop at the first failure, so nothing is installed into an interpreter that
        // did not open.
        ready = ready && declarations.Ok() && InstallParamsProtected(lua.get(), DefaultParamSet(declarations), error);
    }

    // The chunk's results joined by "|", or "error: " and the message.
    std::string Run(const std::string& code)
    {
        if (!ready)
            return "error: no interpreter";
        // The leading "=" tells Lua to use the name as it stands, so messages begin with "script:"
        // and the line.
        return RunChunk(lua.get(), code, "=script");
    }

    LuaState lua;
    // Fatal assertions cannot be used in a constructor, so the outcome is kept here and Run
    // reports it.
    bool ready = false;
};

TEST_F(ParamsInLua, ReadsEveryType)
{
    // Where math.type exists the third result is simply 0; elsewhere it is 8 % 1, also 0, so the
    // expected text fits both.
    EXPECT_EQ(Run("return P.radius, P.count, math.type and 0 or P.count % 1, P.invert, P.mode"),
              "0.25|8|0|true|rings");
    EXPECT_EQ(Run("return P.tint[1], P.tint[2], P.tint[3], #P.tint"), "255|160|60|3");
    EXPECT_EQ(Run("return P.centre[1], P.centre[2], #P.centre"), "0.3|0.7|2");
    // 1 * 255 + 2 * 160 + 3 * 60 = 755. The loop must end quietly after the third entry, although
    // a script that reads P.tint[4] itself gets an error.
    EXPECT_EQ(Run("local s = 0 for i, v in ipairs(P.tint) do s = s + i * v end return s"), "755");
    EXPECT_EQ(Run("local n = 0 for k, v in pairs(P) do n = n + 1 end return n"), "6");
    EXPECT_EQ(Run("local n = 0 for k, v in pairs(P.centre) do n = n + v end return n"), "1");
    // rawget finds nothing because P itself is empty and the values lie behind its metatable. That
    // is what lets a write to an existing name be caught: Lua calls __newindex only for absent
    // keys.
    EXPECT_EQ(Run("return type(P), rawget(P, 'radius'), getmetatable(P)"), "table|nil|read-only");
}

TEST_F(ParamsInLua, WritesAndUnknownNamesAreErrorsAtTheScriptsLine)
{
    const struct
    {
        const char* code;
        const char* message;
    } cases[] = {
        {"local a = 1\nP.radius = 2", "script:2: P is read-only: cannot set P.radius"},
        {"P.fresh = 1", "script:1: P is read-only: cannot set P.fresh"},
        {"\n\nP.tint[1] = 0", "script:3: P is read-only: cannot set P.tint[1]"},
        {"P.centre.x = 0", "script:1: P is read-only: cannot set P.centre.x"},
        {"P[1] = 0", "script:1: P is read-only: cannot set P[1]"},
        {"local r = 0\nlocal x = P.raduis", "script:2: no parameter named 'raduis'"},
        {"return P[1]", "script:1: P[1] does not exist: parameters are read by name, as P.radius"},
        {"return P.tint[4]", "script:1: P.tint[4] does not exist: P.tint has entries 1 to 3"},
        {"setmetatable(P, nil)", "cannot change a protected metatable"},
    };
    for (const auto& c : cases)
    {
        const std::string result = Run(c.code);
        EXPECT_NE(result.find(c.message), std::string::npos) << c.code << "\n got: " << result;
    }
    // Nothing changed.
    EXPECT_EQ(Run("return P.radius, P.tint[1], #P.tint"), "0.25|255|3");
    // A pcall in the script sees the same error object, so a script may test for a name.
    EXPECT_EQ(Run("return pcall(function() return P.nope end)"), "false|script:1: no parameter named 'nope'");
}

TEST_F(ParamsInLua, TheValuesInstalledAreThoseGiven)
{
    ParamSet set;
    set.entries.push_back({"n", int64_t(-9007199254740992)});
    set.entries.push_back({"x", 0.1});
    set.entries.push_back({"c", ParamColor{1, 2, 3}});
    std::string error;
    // The fixture has installed a P already; this one replaces it whole, so radius is unknown
    // afterwards.
    ASSERT_TRUE(InstallParamsProtected(lua.get(), set, error)) << error;
    EXPECT_EQ(Run("return P.n == -2^53, P.x == 0.1, P.c[3]"), "true|true|3");
    EXPECT_NE(Run("return P.radius").find("no parameter named 'radius'"), std::string::npos);
}

TEST(ParamsInLuaMemory, RunningOutOfMemoryIsAnErrorNotACrash)
{
    // 64 KiB is enough to create the state, as the next line demands, but not for 2000 colors.
    LuaState lua(size_t(64) << 10, nullptr);
    ASSERT_TRUE(lua);
    ParamSet set;
    for (int i = 0; i < 2000; ++i)
        set.entries.push_back({"p" + std::to_string(i), ParamColor{1, 2, 3}});
    std::string error;
    EXPECT_FALSE(InstallParamsProtected(lua.get(), set, error));
    EXPECT_EQ(error, "not enough memory");
}

}  // namespace
