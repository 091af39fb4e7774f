/*
 * Feeds script bodies as text to CheckFastGate and inspects the verdict; no script is run. The
 * gate decides whether a body may go to LuaJIT: a refusal carries a reason, while an accepted body
 * comes back with its power operators turned into function calls. For accepted bodies a second
 * answer, independentPixels, says whether rows may be shared out among threads. The two answers
 * are separate: a body using math.random is accepted but not independent.
 */
#include "core/fast/FastGate.h"

#include <gtest/gtest.h>

namespace
{

// One row of the table below. Since the reason is matched as well, a body refused by some other
// rule does not count as a pass.
struct Refusal
{
    const char* what;
    const char* body;
    const char* reason;  // a part of the verdict's reason
};

// One case for each rule: each is what LuaJIT computes differently (or what
// the check cannot see through), so removing its rule lets it through.
const Refusal kRefused[] = {
    {"length of a table with holes", "local t = {1, nil, 3} return #t, 0, 0", "length operator"},
    {"pairs order", "local s = 0 for k in pairs({5, 6, a = 1}) do s = s * 2 + 1 end return s, 0, 0", "uses pairs"},
    {"next", "local k = next({1}) return k, 0, 0", "uses next"},
    {"concatenation", "local v = 0 / 0 local s = v .. v return 0, 0, 0", "concatenation"},
    {"a string", "return 'inf' + 0, 0, 0", "string value"},
    {"a long string", "local s = [[nan]] return s + 0, 0, 0", "string value"},
    {"a method call", "local t = {f = function() return 1 end} return t:f(), 0, 0", "method call"},
    {"tostring", "local f = tostring return 0, 0, 0", "uses tostring"},
    {"tonumber", "return tonumber(x), 0, 0", "uses tonumber"},
    {"the string library", "local f = string.format return 0, 0, 0", "uses string"},
    {"table.unpack", "return table.unpack({1, 2, 3})", "uses table"},
    {"bit32", "return bit32.band(x, y), 0, 0", "uses bit32"},
    {"rawlen", "return rawlen({}), 0, 0", "uses rawlen"},
    {"_ENV", "local _ENV = {} return 0, 0, 0", "uses _ENV"},
    {"_G", "_G.z = 1 return 0, 0, 0", "uses _G"},
    {"metatables", "local t = setmetatable({}, {}) return 0, 0, 0", "uses setmetatable"},
    {"load", "return load(nil), 0, 0", "uses load"},
    {"loadstring", "local f = loadstring return 0, 0, 0", "uses loadstring"},
    {"require", "local m = require return 0, 0, 0", "uses require"},
    {"io", "local f = io return 0, 0, 0", "uses io"},
    {"os", "local t = os return 0, 0, 0", "uses os"},
    {"debug", "local d = debug return 0, 0, 0", "uses debug"},
    {"pcall", "local ok = pcall(error) return 0, 0, 0", "uses pcall"},
    {"jit", "return jit and 255 or 0, 0, 0", "uses jit"},
    {"setfenv", "return setfenv and 255 or 0, 0, 0", "uses setfenv"},
    {"_VERSION", "return _VERSION == _VERSION and 1 or 0, 0, 0", "uses _VERSION"},
    {"parameters", "return P.size or 0, 0, 0", "uses P"},
    {"the worker's own names", "return __tintlathe_pow(2, 2), 0, 0", "uses __tintlathe_pow"},
    {"a math function not checked", "return math.ldexp(1, 2), 0, 0", "math.ldexp"},
    {"math.pow", "return math.pow(2, 2), 0, 0", "math.pow"},
    {"math itself", "local m = math return m.floor(1), 0, 0", "uses math"},
    {"for with step 0", "local n = 0 for i = 1, 2, 0 do n = n + 1 if n > 3 then break end end return n, 0, 0",
     "step"},
    {"for with a step in a variable", "local s = 1 for i = 1, 2, s do end return 0, 0, 0", "step"},
};

TEST(FastGateTest, RefusesWhatLuaJITComputesDifferently)
{
    for (const Refusal& c : kRefused)
    {
        const FastGateVerdict verdict = CheckFastGate(c.body);
        EXPECT_FALSE(verdict.accepted) << c.what;
        EXPECT_NE(verdict.reason.find(c.reason), std::string::npos) << c.what << ": " << verdict.reason;
    }
}

TEST(FastGateTest, NamesTheLineOfTheRefusal)
{
    EXPECT_EQ(CheckFastGate("local a = 1\n\n-- [[pairs]]\nreturn #{}, 0, 0").reason,
              "uses the length operator # (line 4)");
}

TEST(FastGateTest, TakesPlainArithmeticAndTheCheckedLibrary)
{
    // These sit close to the refused cases: a step written as -1 or left out passes where a
    // variable step does not, ipairs passes where pairs does not, and the field t.pairs is not the
    // global. The last body closes the surrounding function early and opens a second one, which is
    // accepted too.
    const char* const accepted[] = {
        "return x, y, (x + y) % 256",
        "return math.sin(nx * 10) * 127 + 128, math.sqrt(x * y) % 256, math.floor(ny * 1000) % 256",
        "local r, g, b = C.GetRGB(0, x, y) return r, g, b",
        "return math.max(x, y), math.min(x, y), math.random(0, 255)",
        "local s = 0 for i = 10, 1, -1 do s = s + i end for i = 1, 3 do s = s + i end return s, 0, 0",
        "local t = {} t[1] = x for _, v in ipairs(t) do x = v end return x, 0, 0",
        // Words in comments and field names are no calls of the library.
        "-- pairs, #t, 'text', os.exit\nlocal t = {pairs = 1} return t.pairs, 0, 0",
        "return 0 end function script(x) return x, 0, 0",
    };
    for (const char* body : accepted)
    {
        const FastGateVerdict verdict = CheckFastGate(body);
        EXPECT_TRUE(verdict.accepted) << body << ": " << verdict.reason;
        // With no ^ in it, a body must come back character for character.
        EXPECT_EQ(verdict.body, body);
    }
}

// Every ^ becomes the C library's pow, with Lua's precedence: ^ binds its
// left operand tighter than a unary minus, takes a unary on its right, and
// chains to the right.
TEST(FastGateTest, RewritesEveryPowerIntoPow)
{
    // The left operand takes in the whole chain before the ^, as in t.a[1]. In 2^-x^2 the right
    // side is -x^2, whose own power lies under the minus; with x = 3 the result is 2 to the power
    // -9. Spaces around the operator stay inside the arguments.
    const struct
    {
        const char* body;
        const char* rewritten;
    } cases[] = {
        {"return x^2, 0, 0", "return __tintlathe_pow(x,2), 0, 0"},
        {"return (nx - 0.5) ^ 2, 0, 0", "return __tintlathe_pow((nx - 0.5) , 2), 0, 0"},
        {"return -x^2, 0, 0", "return -__tintlathe_pow(x,2), 0, 0"},
        {"return 2^-x, 0, 0", "return __tintlathe_pow(2,-x), 0, 0"},
        {"return x^y^2, 0, 0", "return __tintlathe_pow(x,__tintlathe_pow(y,2)), 0, 0"},
        {"return t.a[1]^2, 0, 0", "return __tintlathe_pow(t.a[1],2), 0, 0"},
        {"return f(x^2)^0.5, 0, 0", "return __tintlathe_pow(f(__tintlathe_pow(x,2)),0.5), 0, 0"},
        {"return 2^g(x)[1] * 3, 0, 0", "return __tintlathe_pow(2,g(x)[1]) * 3, 0, 0"},
        {"return 2^-x^2, 0, 0", "return __tintlathe_pow(2,-__tintlathe_pow(x,2)), 0, 0"},
    };
    for (const auto& c : cases)
    {
        const FastGateVerdict verdict = CheckFastGate(c.body);
        ASSERT_TRUE(verdict.accepted) << c.body << ": " << verdict.reason;
        EXPECT_EQ(verdict.body, c.rewritten) << c.body;
    }
}

}  // namespace

namespace
{

// Rows may go to any thread only when no call can leave anything for a later
// one: each of these would, in the bands, show a later pixel what an earlier
// one did.
TEST(FastGateTest, SharesRowsOutOnlyWhenPixelsAreIndependent)
{
    // Assigning to a declared local keeps a body independent, and so does a field set inside a
    // table constructor. These do not: a write to a global, such as count, which would be 1 for
    // the first pixel and 2 for the next; a write to a table field, even of a local table or as
    // the second target in a list; a function declared globally; a local outside the function,
    // which outlives the call; and math.random, which moves on a generator shared by the calls.
    const struct
    {
        const char* body;
        bool independent;
    } cases[] = {
        {"return x, y, (x + y) % 256", true},
        {"local a, b = 1, 2 local function f(p) local q = p return q end a = f(x) return a, b, 0", true},
        {"for i = 1, 3 do local t = {k = i} end return 0, 0, 0", true},
        {"count = (count or 0) + 1 return count, 0, 0", false},
        {"local t = {} t[1] = x return 0, 0, 0", false},
        {"local t = {} t.k = x return 0, 0, 0", false},
        {"local a, t = 1, {} a, t.k = 2, 3 return 0, 0, 0", false},
        {"function helper() return 1 end return 0, 0, 0", false},
        {"return 0 end local k = 0 function script() return 0, 0, 0", false},
        {"return math.random(0, 255), 0, 0", false},
    };
    for (const auto& c : cases)
    {
        const FastGateVerdict verdict = CheckFastGate(c.body);
        ASSERT_TRUE(verdict.accepted) << c.body << ": " << verdict.reason;
        EXPECT_EQ(verdict.independentPixels, c.independent) << "\n" << c.body;
    }
}

}  // namespace
