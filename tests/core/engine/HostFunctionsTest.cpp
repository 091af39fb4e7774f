/*
 * Tests the functions that the program offers to Lua scripts, first as plain C++ calls and then
 * through a real interpreter. The plain tests cover argument conversion, table lookup, byte
 * decoding and the two user-defined functions. The Lua tests register one set of functions with a
 * HostContext, run short chunks and compare the returned numbers or the error text. The context
 * holds pointers to table rows, a cancel flag and image views, so the fixtures own that data and
 * keep it in place while calls are made.
 */
#include "core/engine/HostFunctions.h"
#include "core/engine/LuaState.h"
#include "core/engine/Sampling.h"
#include "SamplingTestUtil.h"
#include "core/files/DataFolders.h"
#include "../../TempDir.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace
{

// ---------------------------------------------------------------- arguments

TEST(HostFunctionsArguments, SlotIsTruncatedAndOnlyZeroOrOneIsValid)
{
    // Truncation comes before the range check, so -0.5 becomes 0 and is valid, while -1.5 becomes
    // -1 and is not. 4294967296 is 2^32, whose low 32 bits are zero: cutting it down to 32 bits
    // before checking would turn it into slot 0.
    const struct
    {
        double v;
        int32_t slot;
    } cases[] = {
        {0.0, 0},  {0.9, 0},     {-0.5, 0},   {1.0, 1},       {1.7, 1},
        {2.0, -1}, {-1.0, -1},   {-1.5, -1},  {4294967296.0, -1},
        {1e300, -1}, {-1e300, -1}, {std::nan(""), -1},
        {std::numeric_limits<double>::infinity(), -1},
        {-std::numeric_limits<double>::infinity(), -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SlotFromNumber(c.v), c.slot) << "v=" << c.v;
}

TEST(HostFunctionsArguments, WrapIsTruncatedTowardZero)
{
    // Whatever is nonzero after truncation turns wrapping on, including negative and infinite
    // values. NaN counts as off.
    const struct
    {
        double v;
        bool wrap;
    } cases[] = {
        {0.0, false}, {0.9, false}, {-0.9, false}, {1.0, true},  {-1.0, true},
        {2.5, true},  {1e300, true}, {std::nan(""), false},
        {std::numeric_limits<double>::infinity(), true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(WrapFromNumber(c.v), c.wrap) << "v=" << c.v;
}

// ---------------------------------------------------------------- table

struct Table
{
    // Keys must be in ascending order, with one value for each key; equal neighbours are allowed.
    std::vector<float> keys;
    std::vector<float> values;

    // The context only points into the two vectors. The table must outlive it, and adding rows may
    // move the storage and leave the pointers dangling.
    HostContext State() const
    {
        HostContext s;
        s.tableKeys = keys.data();
        s.tableValues = values.data();
        s.tableSize = keys.size();
        return s;
    }
};

// The obvious search: the interval [K[j], K[j + 1]) that holds the key.
float LinearScan(const Table& t, float key)
{
    const std::vector<float>& k = t.keys;
    const std::vector<float>& v = t.values;
    // A NaN key fails this comparison, the next one and those in the loop, and so reaches the NaN
    // at the end.
    if (key < k.front())
        return v.front();
    if (key >= k.back())
        return v.back();
    for (size_t j = 0; j + 1 < k.size(); ++j)
    {
        // Two equal keys form an empty interval that no key satisfies, so the division below
        // cannot be by zero.
        if (k[j] <= key && key < k[j + 1])
        {
            // For rows (2, 20) and (4, 60), key 3 gives f = 0.5 and the result 0.5 x 20 + 0.5 x 60
            // = 40.
            const float f = (key - k[j]) / (k[j + 1] - k[j]);
            return (1.0f - f) * v[j] + f * v[j + 1];
        }
    }
    return std::nanf("");
}

TEST(HostFunctionsTable, EmptyTableGivesZero)
{
    // A context that was given no table at all, as against the empty one below.
    HostContext s;
    EXPECT_EQ(TableLookup(s, 3.0f), 0.0f);
    Table empty;
    EXPECT_EQ(TableLookup(empty.State(), -1.0f), 0.0f);
}

TEST(HostFunctionsTable, EndsAndLinearInterpolation)
{
    // Keys outside the table take the nearest end value instead of extending the line. Key 4.5
    // lies halfway between the rows (4, 60) and (5, -5), which gives 30 - 2.5 = 27.5.
    const Table t{{1.0f, 2.0f, 4.0f, 5.0f}, {10.0f, 20.0f, 60.0f, -5.0f}};
    const HostContext s = t.State();
    const struct
    {
        float key, value;
    } cases[] = {
        {-100.0f, 10.0f}, {0.5f, 10.0f}, {1.0f, 10.0f},  {1.5f, 15.0f}, {3.0f, 40.0f},
        {3.5f, 50.0f},    {4.0f, 60.0f}, {4.5f, 27.5f},  {5.0f, -5.0f}, {1e30f, -5.0f},
        {kInf, -5.0f},    {-kInf, 10.0f},
    };
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(TableLookup(s, c.key), c.value) << "key=" << c.key;
}

TEST(HostFunctionsTable, SingleRowAndNaNKey)
{
    const Table one{{2.0f}, {7.0f}};
    // With a single row there is no interval to interpolate in: keys below, at and above it give
    // its value.
    EXPECT_EQ(TableLookup(one.State(), 1.0f), 7.0f);
    EXPECT_EQ(TableLookup(one.State(), 2.0f), 7.0f);
    EXPECT_EQ(TableLookup(one.State(), 3.0f), 7.0f);
    // No interval holds NaN; the answer is NaN, never a read past the end.
    EXPECT_TRUE(std::isnan(TableLookup(one.State(), kNaN)));
    const Table t{{1.0f, 2.0f, 3.0f}, {1.0f, 2.0f, 3.0f}};
    EXPECT_TRUE(std::isnan(TableLookup(t.State(), kNaN)));
}

TEST(HostFunctionsTable, DuplicateKeysMakeAStep)
{
    // The search always ends on K[idx] <= key < K[idx + 1], so the pair of
    // equal keys is stepped over: the value jumps at the repeated key.
    const Table t{{0.0f, 1.0f, 1.0f, 1.0f, 2.0f}, {0.0f, 5.0f, 8.0f, 10.0f, 20.0f}};
    // Key 1 belongs to the interval from the last of the equal keys to 2, so it reads 10. Below 1
    // the values run towards 5, the first of the three, and the 8 in the middle is not reached.
    const HostContext s = t.State();
    EXPECT_FLOAT_EQ(TableLookup(s, 0.5f), 2.5f);
    EXPECT_FLOAT_EQ(TableLookup(s, 1.0f), 10.0f);
    EXPECT_FLOAT_EQ(TableLookup(s, 1.5f), 15.0f);
    EXPECT_FALSE(std::isnan(TableLookup(s, 1.0f)));
}

TEST(HostFunctionsTable, LongTableMatchesALinearScan)
{
    // 53 rows with uneven spacing and a repeated key, so that the coarse
    // search lands in every block and the last partial one.
    Table t;
    for (int i = 0; i < 53; ++i)
    {
        // Row 31 repeats the expression for row 30, so both keys are exactly equal at about 120.
        // Row 32 goes on at about 134, which keeps the keys in order.
        t.keys.push_back(i == 31 ? 0.1f * 30 * 30 + 30 : 0.1f * i * i + i);
        // The values rise and fall, so that picking a wrong row is likely to show in the result.
        t.values.push_back(100.0f * std::sin(0.37f * i));
    }
    const HostContext s = t.State();
    // Starts with the cases beside the intervals: below the first key, on both ends and above the
    // last key.
    std::vector<float> probes = {-1.0f, t.keys.front(), t.keys.back(), t.keys.back() + 1.0f};
    for (size_t j = 0; j < t.keys.size(); ++j)
    {
        probes.push_back(t.keys[j]);
        // The largest float below the key still belongs to the interval before it, so this catches
        // a search that is off by one at a boundary.
        probes.push_back(std::nextafter(t.keys[j], -kInf));
        if (j + 1 < t.keys.size())
        {
            // For the repeated pair the midpoint is the key itself, which probes the step once
            // more.
            probes.push_back(0.5f * (t.keys[j] + t.keys[j + 1]));
            probes.push_back(0.9f * t.keys[j] + 0.1f * t.keys[j + 1]);
        }
    }
    // The comparison is exact, so TableLookup has to round as LinearScan does. A rearranged
    // interpolation formula could fail here though it is right mathematically.
    for (float key : probes)
        EXPECT_EQ(TableLookup(s, key), LinearScan(t, key)) << "key=" << key;
}

// ---------------------------------------------------------------- bytes

TEST(HostFunctionsBytes, IntegersAssembleInArgumentOrder)
{
    // The top bit is the sign: 128 as the most significant byte, with zeros below it, is
    // 0x80000000, the smallest 32-bit integer. 255, 255, 255, 254 read big-endian is 0xFFFFFFFE,
    // which is -2.
    const struct
    {
        uint8_t bytes[4];
        bool bigEndian;
        int32_t value;
    } ints[] = {
        {{1, 0, 0, 0}, false, 1},
        {{0, 0, 0, 1}, true, 1},
        {{255, 255, 255, 254}, true, -2},
        {{254, 255, 255, 255}, false, -2},
        {{0, 0, 0, 128}, false, std::numeric_limits<int32_t>::min()},
        {{0x78, 0x56, 0x34, 0x12}, false, 0x12345678},
        {{0x12, 0x34, 0x56, 0x78}, true, 0x12345678},
    };
    for (const auto& c : ints)
        EXPECT_EQ(BytesToInt(c.bytes, c.bigEndian), c.value) << c.value;

    // The same two bytes are 0x8000 in little-endian order, which is negative, and 0x0080 in
    // big-endian order, which is 128.
    const uint8_t shortBytes[2] = {0, 128};
    EXPECT_EQ(BytesToShort(shortBytes, false), -32768);
    EXPECT_EQ(BytesToShort(shortBytes, true), 128);
    const uint8_t minusOne[2] = {255, 255};
    EXPECT_EQ(BytesToShort(minusOne, true), -1);
}

TEST(HostFunctionsBytes, FloatingPointReinterpretsIeeeBits)
{
    // Both arrays hold the bits 0x3F800000, the float 1, in opposite byte orders.
    const uint8_t oneBE[4] = {63, 128, 0, 0};
    const uint8_t oneLE[4] = {0, 0, 128, 63};
    const uint8_t minusTwoBE[4] = {192, 0, 0, 0};
    EXPECT_EQ(BytesToFloat(oneBE, true), 1.0f);
    EXPECT_EQ(BytesToFloat(oneLE, false), 1.0f);
    EXPECT_EQ(BytesToFloat(minusTwoBE, true), -2.0f);
    // The bits 0x7FC00000 have a full exponent and a nonzero fraction, which IEEE 754 reads as
    // NaN. NaN is not equal to itself, hence the isnan check.
    const uint8_t nanBE[4] = {127, 192, 0, 0};
    EXPECT_TRUE(std::isnan(BytesToFloat(nanBE, true)));

    const uint8_t dOneLE[8] = {0, 0, 0, 0, 0, 0, 240, 63};
    const uint8_t dOneBE[8] = {63, 240, 0, 0, 0, 0, 0, 0};
    // With eight different bytes, a swap of any two of them changes the value; the arrays for 1.0
    // hold mostly zeros and would hide some swaps.
    const uint8_t dPiBE[8] = {0x40, 0x09, 0x21, 0xFB, 0x54, 0x44, 0x2D, 0x18};
    EXPECT_EQ(BytesToDouble(dOneLE, false), 1.0);
    EXPECT_EQ(BytesToDouble(dOneBE, true), 1.0);
    EXPECT_EQ(BytesToDouble(dPiBE, true), 3.141592653589793);
}

// ---------------------------------------------------------------- user-defined

class HostFunctionsUser : public ::testing::Test
{
protected:
    void SetUp() override
    {
        state.images[0] = a.View();
        state.images[1] = b.View();
        state.outputWidth = 100;
        // These point into the fixture's own table, so tests may overwrite its rows but must not
        // add or remove any without setting the pointers and the size again.
        state.tableKeys = table.keys.data();
        state.tableValues = table.values.data();
        state.tableSize = table.keys.size();
    }

    // In place, so that copies of the state keep valid table pointers.
    void UseConstantTable(float value)
    {
        // With both rows equal the lookup gives this value whatever key the function works out, so
        // a test can choose Cv directly.
        table.values[0] = value;
        table.values[1] = value;
    }

    // Flat images with channels 0 or 255 only, which the gamma steps of the
    // second function keep, so the answer names the slot sampled.
    const Rgb colourA{255, 0, 0};
    const Rgb colourB{0, 0, 255};
    TestImage a = Constant(8, 8, colourA);
    TestImage b = Constant(8, 8, colourB);
    Table table{{0.0f, 1000.0f}, {0.3f, 0.3f}};
    HostContext state;
};

TEST_F(HostFunctionsUser, Function01ChoosesSlotOrEndsEarly)
{
    // P = (0, 0, 1) and Q = (1, 0, 1): s = 1 / a5. The mapped point is
    // u = 0.5 + tan(Cv), v = 0.5, so the table value picks the slot.
    const struct
    {
        // This becomes Cv through the constant table.
        float tableValue;
        float a5;
        Rgb expected;
    } cases[] = {
        {0.2f, 0.1f, colourA},        // u = 0.70: inside, slot 0
        {0.5f, 0.1f, colourB},        // u = 1.05: outside, slot 1
        {2.0f, 0.1f, Rgb{0, 0, 0}},   // cos(Cv) < 0
        {0.2f, 0.5f, Rgb{0, 0, 0}},   // s = 2 < 2.642
    };
    for (const auto& c : cases)
    {
        UseConstantTable(c.tableValue);
        // The first two arguments, less 0.5 each, are the x and y of P, so 0.5, 0.5 stands for (0,
        // 0, 1). The next two are the x and y of Q.
        EXPECT_EQ(UserDefinedFunction01(state, 0.5f, 0.5f, 1.0f, 0.0f, c.a5), c.expected)
            << "Cv=" << c.tableValue << " a5=" << c.a5;
    }
    // Q = P: the angle is 0 and so is s.
    EXPECT_EQ(UserDefinedFunction01(state, 0.5f, 0.5f, 0.0f, 0.0f, 1.0f), (Rgb{0, 0, 0}));
}

TEST_F(HostFunctionsUser, MissingChosenSlotGivesMagentaTheOtherMayBeMissing)
{
    // The table value picks the slot (see the tests above); only the slot
    // picked has to be there.
    using UserFunction = std::function<Rgb(const HostContext&)>;
    // a5 = 0.1 makes s = 10, well above the 2.642 below which the function gives up with black, so
    // the table value alone decides the slot.
    const UserFunction function01 = [](const HostContext& c) {
        return UserDefinedFunction01(c, 0.5f, 0.5f, 1.0f, 0.0f, 0.1f);
    };
    // a5 = 0.25 makes s = 4, which is above this function's own limit of 2.599.
    const UserFunction function02 = [](const HostContext& c) {
        return UserDefinedFunction02(c, 0.5f, 0.5f, 1.0f, 0.0f, 0.25f, 0.0f);
    };
    const struct
    {
        // A is the image in slot 0 and B the one in slot 1; "reading" names the slot that the
        // table value leads to.
        const char* name;
        const UserFunction& function;
        float tableValue;
        int missingSlot;
        Rgb expected;
    } cases[] = {
        {"01 reading A, A missing", function01, 0.2f, 0, kMissingImageColour},
        {"01 reading B, B missing", function01, 0.5f, 1, kMissingImageColour},
        {"01 reading B, A missing", function01, 0.5f, 0, colourB},
        {"01 reading A, B missing", function01, 0.2f, 1, colourA},
        {"02 reading A, A missing", function02, 0.3f, 0, kMissingImageColour},
        {"02 reading B, B missing", function02, 0.8f, 1, kMissingImageColour},
        {"02 reading B, A missing", function02, 0.8f, 0, colourB},
        {"02 reading A, B missing", function02, 0.3f, 1, colourA},
    };
    for (const auto& c : cases)
    {
        UseConstantTable(c.tableValue);
        // A copy, so that the slot emptied for this row is filled again for the next. Its table
        // pointers still lead to the fixture's rows, where the value was just set.
        HostContext missing = state;
        // An empty view is how a slot without an image is represented.
        missing.images[c.missingSlot] = BaseImageView{};
        EXPECT_EQ(c.function(missing), c.expected) << c.name;
    }
}

TEST_F(HostFunctionsUser, Function02EarlyAnswers)
{
    // a5 larger than the distance from (px, py) to (a3, a4).
    EXPECT_EQ(UserDefinedFunction02(state, 0.5f, 0.5f, 0.0f, 0.0f, 1.0f, 0.0f), (Rgb{0, 0, 0}));
    // s = 1 < 2.599.
    EXPECT_EQ(UserDefinedFunction02(state, 0.5f, 0.5f, 1.0f, 0.0f, 1.0f, 0.0f), (Rgb{0, 0, 0}));
    // P = (-2.5, -2.5, 1), Q = (-10, -10, 1), Cv = 1.5: Eq and Dq are both
    // negative, so the first root k1 is negative.
    UseConstantTable(1.5f);
    // The expected cyan is the answer for a negative root. It differs from the black of the other
    // early answers and from both image colours, so the test can tell which way the function took.
    EXPECT_EQ(UserDefinedFunction02(state, -2.0f, -2.0f, -10.0f, -10.0f, 0.5f, 0.0f),
              (Rgb{0, 255, 255}));
}

TEST_F(HostFunctionsUser, Function02ChoosesSlot)
{
    // P = (0, 0, 1), Q = (1, 0, 1), a5 = 0.25: s = 4. With Cv = 0.3 the
    // point maps to u = 0.81, v = 0.5, inside.
    EXPECT_EQ(UserDefinedFunction02(state, 0.5f, 0.5f, 1.0f, 0.0f, 0.25f, 0.0f), colourA);
    // Cv at or above pi/4 always reads slot 1.
    UseConstantTable(0.8f);
    EXPECT_EQ(UserDefinedFunction02(state, 0.5f, 0.5f, 1.0f, 0.0f, 0.25f, 0.0f), colourB);
}

TEST_F(HostFunctionsUser, Function02GainBrightensUpToTheCap)
{
    // A falling table makes C1 > C2 and so a gain above 1 that grows with a6.
    const TestImage grey = Constant(8, 8, Rgb{100, 100, 100});
    state.images[0] = grey.View();
    // Moves the second row close enough for the fall from 0.3 to 0.2 to matter between the keys
    // looked up. The values stay below pi/4, the point from which slot 1 is read regardless.
    table.keys[1] = 10.0f;
    table.values[1] = 0.2f;
    const Rgb plain = UserDefinedFunction02(state, 0.5f, 0.5f, 1.0f, 0.0f, 0.25f, 0.0f);
    const Rgb brighter = UserDefinedFunction02(state, 0.5f, 0.5f, 1.0f, 0.0f, 0.25f, 100.0f);
    const Rgb capped = UserDefinedFunction02(state, 0.5f, 0.5f, 1.0f, 0.0f, 0.25f, 1e6f);
    const Rgb cappedToo = UserDefinedFunction02(state, 0.5f, 0.5f, 1.0f, 0.0f, 0.25f, 1e9f);
    // The three results differ only through a6, which is 0, 100 and 1000000.
    EXPECT_LT(plain.r, brighter.r);
    EXPECT_LT(brighter.r, capped.r);
    // A thousandfold larger a6 changes nothing more, so the gain itself has reached its limit. The
    // check below rules out the other explanation, that the channel is merely full: 3 x 0.13 is
    // about 0.38.
    EXPECT_EQ(capped, cappedToo);
    EXPECT_LT(capped.r, 255);  // 3 x (100/255)^2.2 stays below 1
}

// ---------------------------------------------------------------- through Lua

class HostFunctionsLua : public ::testing::Test
{
protected:
    void SetUp() override
    {
        L = luaL_newstate();
        // A fatal failure here skips the test body, but TearDown still runs and therefore has to
        // cope with a null interpreter.
        ASSERT_NE(L, nullptr);
        luaL_openlibs(L);
        context.images[0] = a.View();
        context.images[1] = b.View();
        context.tableKeys = table.keys.data();
        context.tableValues = table.values.data();
        context.tableSize = table.keys.size();
        // The output is given a size of its own, 4 by 3, since the context carries it besides the
        // images.
        context.outputWidth = 4;
        context.outputHeight = 3;
    }

    void TearDown() override
    {
        if (L != nullptr)
            lua_close(L);
    }

    // Runs a chunk; on success returns its results as numbers (non-numbers
    // as NaN), on failure sets error.
    std::vector<double> Run(const char* chunk)
    {
        // Cleared first, so that after a call an empty error means that this chunk succeeded.
        error.clear();
        // With the stack emptied, what the chunk returns starts at index 1 and the stack top is
        // the number of results.
        lua_settop(L, 0);
        std::vector<double> results;
        // Both loading and running leave a message on the stack when they fail, so syntax and
        // runtime errors share one path. The chunk is not run if it did not load.
        if (luaL_loadstring(L, chunk) != LUA_OK || lua_pcall(L, 0, LUA_MULTRET, 0) != LUA_OK)
        {
            // The message has to be copied before the stack is cleared below.
            error = LuaErrorMessage(L);
            lua_settop(L, 0);
            return results;
        }
        for (int i = 1; i <= lua_gettop(L); ++i)
        {
            // The flag tells a real 0 from a value that does not convert, for which Lua also
            // returns 0. Strings that hold a number do convert.
            int isNumber = 0;
            const double v = lua_tonumberx(L, i, &isNumber);
            // Since NaN equals nothing, a result that is not a number makes a comparison of the
            // vectors fail.
            results.push_back(isNumber ? v : std::nan(""));
        }
        lua_settop(L, 0);
        return results;
    }

    // The pixel functions return red, green and blue as three separate numbers, in this order.
    static std::vector<double> AsResults(const Rgb& c) { return {double(c.r), double(c.g), double(c.b)}; }

    lua_State* L = nullptr;
    TestImage a = SmallImageA();
    TestImage b = SmallImageB();
    // Key 3 lies halfway between the rows (2, 20) and (4, 60), so a lookup gives 40.
    Table table{{1.0f, 2.0f, 4.0f}, {10.0f, 20.0f, 60.0f}};
    // What the registered functions read; declared before nothing that
    // outlives it (the interpreter is closed in TearDown).
    HostContext context;
    std::string error;
};

TEST_F(HostFunctionsLua, PixelSetReadsTheImages)
{
    RegisterPixelHostFunctions(L, context);
    EXPECT_EQ(Run("return C.GetRGB(0, 0, 0, 0)"), AsResults(a.At(0, 0)));
    EXPECT_EQ(Run("return C.GetRGB(1, 3, 2, 0)"), AsResults(b.At(3, 2)));
    EXPECT_EQ(Run("return C.GetRGB(0, 0.5, 0, 0)"), AsResults(Rgb{30, 201, 8}));
    // The last argument turns wrapping on: image A is four pixels wide, so column 5 becomes column
    // 1.
    EXPECT_EQ(Run("return C.GetRGB(0, 5, 0, 1)"), AsResults(a.At(1, 0)));
    EXPECT_EQ(Run("return C.GetRGB(2, 0, 0, 0)"), AsResults(kMissingImageColour));
    EXPECT_EQ(Run("return C.GetRGBNormal(1, 1.25, -0.25, 1)"), AsResults(b.At(1, 2)));
    // The far edges are exclusive: corners at 0 and 2 cover columns 0 and 1 and rows 0 and 1, four
    // pixels in all.
    EXPECT_EQ(Run("return C.GetRGBQuad(0, 0,0, 2,0, 0,2, 2,2)"),
              AsResults(Mean({a.At(0, 0), a.At(1, 0), a.At(0, 1), a.At(1, 1)})));
    // 2/3 becomes a float, then times 3 in double: exactly row 2 again.
    EXPECT_EQ(Run("return C.GetRGBQuadNormal(0, 0,0, 0.5,0, 0,2/3, 0.5,2/3)"),
              AsResults(Mean({a.At(0, 0), a.At(1, 0), a.At(0, 1), a.At(1, 1)})));
    // A table lookup returns a single number, unlike the colour functions.
    EXPECT_EQ(Run("return C.GetTableValue(3)"), (std::vector<double>{40.0}));
    EXPECT_EQ(Run("return C.UserDefinedFunction01(0.5, 0.5, 0, 0, 1)"), AsResults(Rgb{0, 0, 0}));
    EXPECT_EQ(Run("return C.UserDefinedFunction02(0.5, 0.5, 0, 0, 1, 0)"), AsResults(Rgb{0, 0, 0}));
    EXPECT_EQ(error, "");
}

TEST_F(HostFunctionsLua, ArgumentsConvertLikeNumbers)
{
    RegisterPixelHostFunctions(L, context);
    // Missing arguments and values that do not convert, such as nil, a table, 'abc' or true, count
    // as 0. Coordinates are narrowed to float: 1e30 still fits and is held at the last column,
    // while 1e300 becomes infinite and gives black, as NaN does. GetTableValue() therefore looks
    // up key 0, which lies before the first row and gives 10.
    const struct
    {
        const char* chunk;
        std::vector<double> expected;
    } cases[] = {
        {"return C.GetRGB('0', '0.5', '0', '0')", AsResults(Rgb{30, 201, 8})},
        {"return C.GetRGB(' 1 ', '0x2', 1)", AsResults(b.At(2, 1))},
        {"return C.GetRGB(0, {}, 'abc', true)", AsResults(a.At(0, 0))},
        {"return C.GetRGB()", AsResults(a.At(0, 0))},
        {"return C.GetRGB(nil, 1, nil, nil)", AsResults(a.At(1, 0))},
        {"return C.GetRGB(0.9, 2, 1)", AsResults(a.At(2, 1))},
        {"return C.GetRGB(1.7, 2, 1)", AsResults(b.At(2, 1))},
        {"return C.GetRGB(-1, 2, 1)", AsResults(kMissingImageColour)},
        {"return C.GetRGB(2^40, 2, 1)", AsResults(kMissingImageColour)},
        {"return C.GetRGB(0, 0/0, 0)", AsResults(Rgb{0, 0, 0})},
        {"return C.GetRGB(0, 1e30, 1)", AsResults(a.At(3, 1))},
        {"return C.GetRGB(0, 1e300, 1)", AsResults(Rgb{0, 0, 0})},  // an infinite float
        {"return C.GetTableValue()", {10.0}},
        {"return C.GetTableValue('1.5')", {15.0}},
        // Extra arguments are ignored and removed: exactly three results.
        {"return select('#', C.GetRGB(0, 1, 2, 0, 99, 98, 97))", {3.0}},
        {"return select('#', C.GetTableValue(1, 2, 3))", {1.0}},
        {"return C.GetRGBQuad(0, 0,0, 2,0, 0,2, 2,2, 'extra')",
         AsResults(Mean({a.At(0, 0), a.At(1, 0), a.At(0, 1), a.At(1, 1)}))},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(Run(c.chunk), c.expected) << c.chunk;
        // Shows that odd arguments are converted quietly and do not raise a Lua error.
        EXPECT_EQ(error, "") << c.chunk;
    }
}

TEST_F(HostFunctionsLua, WholeImageSetDecodesBytes)
{
    RegisterWholeImageHostFunctions(L, context);
    // Arguments are truncated and then reduced to their low eight bits: 257 becomes 1, 256 becomes
    // 0 and -1 becomes 255, so four times -1 is the integer -1. NaN, infinity and missing
    // arguments count as 0.
    const struct
    {
        const char* chunk;
        double expected;
    } cases[] = {
        {"return C.BytesToShortLE(0, 128)", -32768.0},
        {"return C.BytesToShortBE(0, 128)", 128.0},
        {"return C.BytesToIntBE(255, 255, 255, 254)", -2.0},
        {"return C.BytesToIntLE(1, 0, 0, 0)", 1.0},
        {"return C.BytesToIntLE(256, 0, 0, 0)", 0.0},
        {"return C.BytesToIntLE(1.9, 0, 0, 0)", 1.0},
        {"return C.BytesToIntLE(-1, -1, -1, -1)", -1.0},
        {"return C.BytesToIntLE(257, 0, 0, 0)", 1.0},
        {"return C.BytesToIntLE('2', {}, nil)", 2.0},
        {"return C.BytesToIntLE(0/0, 1/0, 2^70, 0)", 0.0},
        {"return C.BytesToIntBE()", 0.0},
        {"return C.BytesToFloatBE(63, 128, 0, 0)", 1.0},
        {"return C.BytesToFloatLE(0, 0, 192, 63)", 1.5},
        {"return C.BytesToFloatLE(0, 0, 0x20, 0x41)", 10.0},
        {"return C.BytesToDoubleLE(0, 0, 0, 0, 0, 0, 240, 63)", 1.0},
        {"return C.BytesToDoubleBE(63, 240, 0, 0, 0, 0, 0, 0)", 1.0},
        {"return C.BytesToDoubleBE(0xC0, 0, 0, 0, 0, 0, 0, 0)", -2.0},
        {"return select('#', C.BytesToShortLE(1, 2, 3, 4, 5))", 1.0},
    };
    for (const auto& c : cases)
    {
        // Comparing whole vectors also checks that exactly one result came back.
        EXPECT_EQ(Run(c.chunk), (std::vector<double>{c.expected})) << c.chunk;
        EXPECT_EQ(error, "") << c.chunk;
    }
}

TEST_F(HostFunctionsLua, EachSetHoldsExactlyItsFunctions)
{
    const struct
    {
        const char* name;
        void (*registerSet)(lua_State*, const HostContext&);
        // Must match the joined list the chunk below returns, so a function added to a set has to
        // be put in at its sorted place.
        const char* functions;  // sorted, space-separated
        const char* callOfTheOtherSet;
    } sets[] = {
        {"pixel", RegisterPixelHostFunctions,
         "GetRGB GetRGBNormal GetRGBQuad GetRGBQuadNormal GetTableValue UserDefinedFunction01 "
         "UserDefinedFunction02",
         "return C.BytesToIntLE(1, 0, 0, 0)"},
        {"whole-image", RegisterWholeImageHostFunctions,
         "BytesToDoubleBE BytesToDoubleLE BytesToFloatBE BytesToFloatLE BytesToIntBE BytesToIntLE "
         "BytesToShortBE BytesToShortLE DataPath",
         "return C.GetRGB(0, 0, 0, 0)"},
    };
    for (const auto& set : sets)
    {
        // A new interpreter for each set, so that functions registered in one round cannot be
        // found in the next. TearDown closes the last one.
        lua_close(L);
        L = luaL_newstate();
        ASSERT_NE(L, nullptr);
        luaL_openlibs(L);
        set.registerSet(L, context);
        lua_settop(L, 0);
        // Collects the keys of C and asserts that each value is a function. The names are sorted
        // because pairs visits them in no fixed order.
        ASSERT_EQ(luaL_dostring(L, "local names = {} "
                                   "for name, f in pairs(C) do assert(type(f) == 'function') names[#names + 1] = name end "
                                   "table.sort(names) return table.concat(names, ' ')"),
                  LUA_OK)
            << set.name << ": " << LuaErrorMessage(L);
        // The string belongs to Lua and is compared while it is still on the stack, which keeps it
        // from being collected.
        EXPECT_STREQ(lua_tostring(L, -1), set.functions) << set.name;
        lua_settop(L, 0);
        // Nothing leaks into the globals, and the other set is not there.
        EXPECT_EQ(Run("return GetRGB == nil and BytesToIntLE == nil and 1 or 0"), (std::vector<double>{1.0}))
            << set.name;
        EXPECT_TRUE(Run(set.callOfTheOtherSet).empty()) << set.name;
        // Calling a field that C does not have is an ordinary Lua error, "attempt to call a nil
        // value".
        EXPECT_NE(error.find("nil value"), std::string::npos) << set.name << ": " << error;
    }
}

TEST_F(HostFunctionsLua, CancelRaisesAfterTheCall)
{
    RegisterPixelHostFunctions(L, context);
    std::atomic<bool> cancel(false);
    // Set after the functions were registered and still seen by them: they look at the context
    // when called and do not work on a copy made at registration. The context must therefore
    // outlive the calls.
    context.cancel = &cancel;
    EXPECT_EQ(Run("return C.GetRGB(0, 0, 0, 0)"), AsResults(a.At(0, 0)));
    cancel = true;
    // Even a read of one pixel raises the error once the flag is set, so a script made of many
    // short calls stops as well.
    EXPECT_TRUE(Run("return C.GetRGB(0, 0, 0, 0)").empty());
    EXPECT_NE(error.find("cancelled"), std::string::npos) << error;
    // A huge region gives up early instead of running for ages (a loop that
    // ignores the flag runs for days; the bound only catches that).
    const auto start = std::chrono::steady_clock::now();
    // The region spans 1e9 by 1e9 pixels, so the flag has to be looked at inside the loop and not
    // just after it.
    EXPECT_TRUE(Run("return C.GetRGBQuad(0, 0,0, 1e9,0, 0,1e9, 1e9,1e9)").empty());
    EXPECT_NE(error.find("cancelled"), std::string::npos) << error;
    EXPECT_TRUE(Run("return C.GetRGBQuadNormal(0, 0,0, 1e9,0, 0,1e9, 2e9,1e9)").empty());
    EXPECT_NE(error.find("cancelled"), std::string::npos) << error;
    EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 10.0);
}

TEST_F(HostFunctionsLua, EachInterpreterReadsTheContextItWasGiven)
{
    // A second interpreter whose context has image B in slot 0 and a set
    // cancel flag: neither reaches the first.
    std::atomic<bool> cancel(true);
    HostContext other;
    other.images[0] = b.View();
    other.cancel = &cancel;
    lua_State* second = luaL_newstate();
    ASSERT_NE(second, nullptr);
    // The standard libraries are not opened here, because the chunks use nothing but C.
    RegisterPixelHostFunctions(second, other);
    // Registered after the second interpreter, so a context kept in one shared variable would now
    // be the wrong one for the second.
    RegisterPixelHostFunctions(L, context);

    EXPECT_EQ(Run("return C.GetRGB(0, 3, 2, 0)"), AsResults(a.At(3, 2)));
    // Loading only compiles the chunk and calls no host function, so it succeeds although the flag
    // is set.
    ASSERT_EQ(luaL_loadstring(second, "return C.GetRGB(0, 3, 2, 0)"), LUA_OK);
    EXPECT_NE(lua_pcall(second, 0, LUA_MULTRET, 0), LUA_OK);
    // The whole message is compared: no chunk name or line number is put in front of it.
    EXPECT_EQ(LuaErrorMessage(second), "cancelled");
    lua_settop(second, 0);
    cancel = false;
    // The failed call took the function off the stack, so the chunk has to be loaded again.
    ASSERT_EQ(luaL_loadstring(second, "return C.GetRGB(0, 3, 2, 0)"), LUA_OK);
    ASSERT_EQ(lua_pcall(second, 0, LUA_MULTRET, 0), LUA_OK);
    // Slot 0 of this interpreter's context holds image B, so its red value shows which context was
    // read.
    EXPECT_EQ(lua_tonumber(second, 1), b.At(3, 2).r);
    lua_close(second);
}

TEST_F(HostFunctionsLua, WholeImageSetLooksAtItsContextsCancelFlag)
{
    RegisterWholeImageHostFunctions(L, context);
    std::atomic<bool> cancel(false);
    context.cancel = &cancel;
    EXPECT_EQ(Run("return C.BytesToShortLE(1, 0)"), (std::vector<double>{1.0}));
    cancel = true;
    EXPECT_TRUE(Run("return C.BytesToShortLE(1, 0)").empty());
    // The same exact text as from the pixel functions, so callers can treat both sets alike.
    EXPECT_EQ(error, "cancelled");
}

}  // namespace

TEST_F(HostFunctionsLua, DataPathFindsShippedFilesAsTheProgramDoes)
{
    // An install: <root>/bin/tintlathe and <root>/share/tintlathe/Samples.
    // The working folder comes first in the lookup: a name no working folder
    // of the tests holds keeps it out of the answer.
    TempDir root;
    // DataPath is given names that include the Samples folder, so the lookup has to start from its
    // parent.
    const std::filesystem::path data = root.path / "share" / "tintlathe" / "Samples";
    std::filesystem::create_directories(data);
    std::filesystem::create_directories(root.path / "bin");
    // The temporary stream is closed at the end of this statement, so the contents are on disk
    // before the script reads them.
    std::ofstream(data / "DataPathProbe.raw") << "THGT";
    // Only the path of the program is passed; no such file is created in bin.
    InitDataFolders(wxString((root.path / "bin" / "tintlathe").string()));
    RegisterWholeImageHostFunctions(L, context);
    // Tells three outcomes apart: an error, nil and a string. The string is copied into answer
    // before the stack is cleared, since Lua may free its own copy afterwards.
    const auto text = [this](const char* chunk) {
        std::string answer = "(error)";
        if (luaL_dostring(L, chunk) == LUA_OK)
            answer = lua_isnil(L, -1) ? "(nil)" : lua_tostring(L, -1);
        lua_settop(L, 0);
        return answer;
    };
    const std::string found = text("return C.DataPath('Samples/DataPathProbe.raw')");
    const std::string missing = text("return C.DataPath('Samples/Nowhere.raw')");
    const std::string notAName = text("return C.DataPath(7)");
    // Opens the returned path from within Lua, which shows that it is usable as it stands and not
    // merely the expected text.
    const std::string readBack = text("local f = io.open(C.DataPath('Samples/DataPathProbe.raw'), 'rb') "
                                      "local s = f and f:read('*a') if f then f:close() end return s");
    // The data folders are state shared by the whole process. They are reset once the answers are
    // collected and before the checks, so later tests do not look in this temporary folder.
    InitDataFolders("");
    EXPECT_EQ(found, (data / "DataPathProbe.raw").string());
    // A name that is found nowhere comes back unchanged, so a script that opens it gets an error
    // naming the file it asked for.
    EXPECT_EQ(missing, "Samples/Nowhere.raw");
    // A number is not taken as a file name, although Lua could convert it to a string.
    EXPECT_EQ(notAName, "(nil)");
    EXPECT_EQ(readBack, "THGT");
}
