// math.random in the engine: each interpreter draws what Lua's own
// math.random draws in a fresh program, whatever the other bands do.

#include "RenderTestUtil.h"

#include "core/engine/LuaState.h"
#include "core/engine/ScriptRandom.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

namespace
{

using StatePtr = std::unique_ptr<lua_State, LuaStateCloser>;

// The chunk's results, numbers to the last bit, or its error message.
std::string Outcome(lua_State* L, const std::string& chunk)
{
    // A failed load and a failed call both leave their error on top of the stack, where
    // LuaErrorMessage reads it. The call is skipped if the load fails.
    if (luaL_loadstring(L, chunk.c_str()) != LUA_OK || lua_pcall(L, 0, LUA_MULTRET, 0) != LUA_OK)
        return "error: " + LuaErrorMessage(L);
    std::string text;
    // The call removes the loaded function, so everything left on the stack is a result. This
    // holds only if the stack was empty on entry.
    const int results = lua_gettop(L);
    for (int i = 1; i <= results; ++i)
    {
        if (lua_type(L, i) == LUA_TNUMBER)
        {
            char number[40];
            // Hexadecimal floating point writes a double exactly, so two draws that differ in the
            // last bit give different text.
            std::snprintf(number, sizeof(number), "%a", lua_tonumber(L, i));
            text += number;
        }
        else
        {
            // luaL_tolstring pushes the converted string, and the pop below takes it off again
            // once it has been copied.
            text += luaL_tolstring(L, i, nullptr);
            lua_pop(L, 1);
        }
        text += ' ';
    }
    return text;
}

// Runs inside lua_pcall, because a Lua error outside a protected call ends the program. The
// libraries are opened first: opening them afterwards would put Lua's own math table back.
int InstallProtected(lua_State* L)
{
    luaL_openlibs(L);
    InstallScriptRandom(L);
    return 0;
}

// Lua's own math library in a program whose rand() is where it starts.
std::string StockOutcome(const std::string& chunk)
{
    StatePtr state(luaL_newstate());
    luaL_openlibs(state.get());
    // In C a program that never calls srand draws the same sequence as after srand(1). The
    // generator belongs to the whole process, so it is reset for each chunk.
    std::srand(1);
    return Outcome(state.get(), chunk);
}

std::string OwnOutcome(const std::string& chunk)
{
    LuaState state(0, nullptr);
    if (!state)
        return "no interpreter";
    lua_pushcfunction(state.get(), InstallProtected);
    if (lua_pcall(state.get(), 0, 0, 0) != LUA_OK)
        return "install failed";
    std::rand();  // the process-wide generator no longer matters
    return Outcome(state.get(), chunk);
}

// `count` values of math.random(0, 255) as Lua's own library draws them
// after `prelude` in a fresh program, as bytes.
std::string StockBytes(const std::string& prelude, size_t count)
{
    const std::string chunk = prelude + "\nlocal t = {}\nfor i = 1, " + std::to_string(count)
                              + " do t[i] = string.char(math.random(0, 255)) end\nreturn table.concat(t)";
    StatePtr state(luaL_newstate());
    luaL_openlibs(state.get());
    std::srand(1);
    size_t length = 0;
    // A failure gives an empty string, which the callers rule out by checking the size before they
    // compare.
    if (luaL_loadstring(state.get(), chunk.c_str()) != LUA_OK || lua_pcall(state.get(), 0, 1, 0) != LUA_OK)
        return std::string();
    const char* bytes = lua_tolstring(state.get(), -1, &length);
    // The length is passed along because a drawn 0 is a zero byte, which would otherwise end the
    // string early.
    return std::string(bytes, length);
}

// Returns the rows from firstRow up to, but not including, endRow. A pixel's bytes lie in the
// order its channels are drawn, so a band's bytes are its sequence of draws.
std::string Bytes(const RenderResult& result, int32_t firstRow, int32_t endRow)
{
    const size_t rowBytes = static_cast<size_t>(result.pixels.width) * 3;
    const char* data = reinterpret_cast<const char*>(result.pixels.data.get());
    return std::string(data + firstRow * rowBytes, (endRow - firstRow) * rowBytes);
}

const char kPerPixel[] = "return math.random(0, 255), math.random(0, 255), math.random(0, 255)";
// Rows are the outer loop and each pixel draws r, g, b in turn. Any other order would draw the
// same values but put them in different places from the reference bytes.
const std::string kFillRows = "for i = 1, height do for j = 1, width do\n"
                              "  r[i][j] = math.random(0, 255) g[i][j] = math.random(0, 255) b[i][j] = math.random(0, 255)\n"
                              "end end\n"
                              "return r, g, b";
const std::string kWholeImage = "-- SERIAL\n" + kFillRows;
// Divisible by four, so every band has 64 rows and draws 256 * 64 * 3 = 49152 values, which one
// reference string can serve.
constexpr int32_t kSide = 256;

}  // namespace

TEST(ScriptRandom, ArgumentsResultsAndErrorsAreLuasOwn)
{
    // Each chunk runs in a fresh interpreter; draws that end in an error
    // still use up a value, as they do in Lua.
    const char* chunks[] = {
        "local t = {} for i = 1, 20 do t[i] = math.random() end return unpack(t)",
        "return math.random(10), math.random(10), math.random(1), math.random(2.5), math.random('7')",
        "return math.random(-3, 3), math.random(0, 255), math.random(5, 5), math.random(1e9, 2e9), math.random(-0.5, 0.5)",
        "return math.random(0.5)",
        "return math.random(3, 1)",
        "return math.random(1, 2, 3)",
        "return math.random('x')",
        "return math.random(nil, 2)",
        "return pcall(math.random, 2, 1)",
        "local pick = math.random return pick(5, 1)",
        "pcall(math.random, 3, 1) pcall(math.random, 1, 2, 3) pcall(math.random, {}) return math.random()",
        "return coroutine.wrap(function() return math.random(), math.random(6) end)()",
        "math.randomseed(42) return math.random(), math.random(100)",
        "math.randomseed(0) return math.random()",
        "math.randomseed(-1) return math.random()",
        "math.randomseed(2^32 + 5) return math.random()",
        "math.randomseed(2^31) return math.random()",
        "math.randomseed(1.7) return math.random()",
        "math.randomseed('12') return math.random()",
        "math.randomseed(3, 'ignored') return select('#', math.randomseed(3)), math.random()",
        "math.random() math.randomseed(1) return math.random()",
        "return math.randomseed()",
        "return math.randomseed('a')",
        "return math.randomseed({})",
    };
    for (const char* chunk : chunks)
    {
        // Both sides go through Outcome with the same chunk text, so chunk names and line numbers
        // agree and error messages can be compared whole.
        const std::string expected = StockOutcome(chunk);
        ASSERT_FALSE(expected.empty()) << chunk;
        EXPECT_EQ(OwnOutcome(chunk), expected) << chunk;
    }
}

TEST(ScriptRandom, EveryBandDrawsTheSequenceOfAFreshProgram)
{
    const size_t perBand = static_cast<size_t>(kSide) * (kSide / 4) * 3;
    const std::string fresh = StockBytes("", perBand);
    ASSERT_EQ(fresh.size(), perBand);
    // Twice: the second render starts over, nothing carried from the first.
    for (int run = 0; run < 2; ++run)
    {
        const RenderResult result = RenderScript(MakeRequest(kPerPixel, kSide, kSide));
        ASSERT_TRUE(result.pixels.data);
        ASSERT_EQ(result.messageText, "");
        // The strings are compared with == inside EXPECT_TRUE so that a failure does not print
        // 49152 bytes twice.
        for (int band = 0; band < 4; ++band)
            EXPECT_TRUE(Bytes(result, band * kSide / 4, (band + 1) * kSide / 4) == fresh)
                << "run " << run << " band " << band;
    }
}

TEST(ScriptRandom, WholeImageDrawsTheSequenceOfAFreshProgram)
{
    // A single interpreter fills the image, so the reference is one run of 256 * 256 * 3 = 196608
    // draws, not four equal ones.
    const std::string fresh = StockBytes("", static_cast<size_t>(kSide) * kSide * 3);
    ASSERT_FALSE(fresh.empty());
    for (int run = 0; run < 2; ++run)
    {
        const RenderResult result = RenderScript(MakeRequest(kWholeImage, kSide, kSide));
        ASSERT_TRUE(result.pixels.data);
        ASSERT_EQ(result.messageText, "");
        EXPECT_TRUE(Bytes(result, 0, kSide) == fresh) << "run " << run;
    }
}

// Band 1 starts at row 64 and seeds before its first draw, so all of its bytes follow the seeded
// sequence. With one generator shared by the bands, the seeding would also disturb the other
// three.
TEST(ScriptRandom, SeedingOneBandLeavesTheOthersAlone)
{
    const size_t perBand = static_cast<size_t>(kSide) * (kSide / 4) * 3;
    const std::string fresh = StockBytes("", perBand);
    const std::string seeded = StockBytes("math.randomseed(7)", perBand);
    ASSERT_EQ(fresh.size(), perBand);
    // If both references were equal, the comparison below could not tell a seeded band from an
    // unseeded one.
    ASSERT_NE(seeded, fresh);
    // Band 1 seeds at its first pixel, while the others draw.
    const std::string script = std::string("if x == 0 and y == ") + std::to_string(kSide / 4)
                               + " then math.randomseed(7) end\n" + kPerPixel;
    const RenderResult result = RenderScript(MakeRequest(script, kSide, kSide));
    ASSERT_TRUE(result.pixels.data);
    ASSERT_EQ(result.messageText, "");
    for (int band = 0; band < 4; ++band)
        EXPECT_TRUE(Bytes(result, band * kSide / 4, (band + 1) * kSide / 4) == (band == 1 ? seeded : fresh))
            << "band " << band;
}

TEST(ScriptRandom, EveryFrameStartsOverUnlessTheScriptSeedsIt)
{
    const int32_t side = 32;
    const std::string fresh = StockBytes("", static_cast<size_t>(side) * side * 3);
    // The seeding statement stands before the loops and so runs once per frame. In a per-pixel
    // script it would restart the sequence at every pixel.
    const std::string seedsByFrame = "-- SERIAL\nmath.randomseed(seqIndex)\n" + kFillRows;
    for (int32_t index : {0, 3, 4})
    {
        RenderRequest request = MakeRequest(kWholeImage, side, side);
        request.seqIndex = index;
        // The time changes along with the index, so an unseeded frame that depended on either one
        // would differ from the fresh sequence.
        request.nt = index / 10.0f;
        EXPECT_TRUE(Bytes(RenderScript(request), 0, side) == fresh) << "frame " << index;

        // Only the script changes here; the index and time set above stay in the request, and the
        // script seeds with that same index.
        request.scriptText = seedsByFrame;
        const std::string expected = StockBytes("math.randomseed(" + std::to_string(index) + ")",
                                                static_cast<size_t>(side) * side * 3);
        EXPECT_TRUE(Bytes(RenderScript(request), 0, side) == expected) << "seeded frame " << index;
    }
}
