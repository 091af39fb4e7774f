// The fast path (SliceRender.h) against the four bands: for scripts that keep
// state between pixels and for pure ones, every thread count gives the bands'
// bytes, messages, failing pixels, wrapped count and rows, and says which way
// it went and why.
#include "../../TempDir.h"
#include "RenderTestUtil.h"
#include "SamplingTestUtil.h"
#include "core/engine/ThreadCallLua_cls.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace
{

// Four rows a chunk, 120 chunks, and pixels enough for 15 slices.
constexpr int32_t kWidth = 512;
// 512 x 480 is 245760 pixels, exactly 15 times 16384, the share that makes 256 x 256 "four shares"
// in the last test. A smaller image may get fewer slices than the 15 threads the expected path
// names.
constexpr int32_t kHeight = 480;

// What one render produced, copied out of its RenderResult so that two renders can be compared
// field by field after both have ended.
struct Outcome
{
    // Stays empty when the render gave no pixel buffer.
    std::vector<unsigned char> bytes;
    wxString message;
    std::vector<std::pair<int32_t, int32_t>> failingPixels;
    uint64_t wrapped = 0;
    ProblemCounts problems;
    std::vector<uint8_t> problemMap;  // empty when none was kept
    int32_t rows = 0;
    bool scriptError = false;
    // Not compared between renders, since it differs by design; it is checked against the thread
    // count and the case's reason.
    wxString path;
};

// Rows are filled by position, so the order of the fields matters. A row that stops after the
// reason gets no memory limit value of its own and no sandbox.
struct Case
{
    const char* name;
    const char* body;
    // Empty: pure, the fast path must be taken; otherwise a piece of the
    // four-band reason.
    const char* reason;
    size_t memoryLimit = 0;
    bool sandbox = false;
};

// Owns the images and the lookup table that requests only point to, so it has to outlive the
// renders. The same object serves the reference and the renders compared with it, which leaves the
// thread count as the one difference.
class Inputs
{
public:
    Inputs()
        : a(SmallImageA()), b(SmallImageB())
    {
    }

    Outcome Render(const Case& c, int threads) const
    {
        // The render counts rows through a pointer to this variable, so it is declared before the
        // request and read once RenderScript has returned.
        std::atomic<int32_t> rows{0};
        RenderRequest request = MakeRequest(wxString::FromUTF8(c.body), kWidth, kHeight);
        request.threads = threads;
        request.memoryLimit = c.memoryLimit;
        request.sandbox = c.sandbox;
        // Fixed, non-zero inputs let a case notice if a thread does not receive them: with
        // seqIndex 7, seqIndex * 30 + x is 210 + x, and nt * 255 is 127.5.
        request.seqIndex = 7;
        request.nt = 0.5f;
        request.images[0] = a.View();
        request.images[1] = b.View();
        request.tableKeys = keys;
        request.tableValues = values;
        // Must match the length of both arrays, keys and values.
        request.tableSize = 3;
        request.rowsDone = &rows;
        RenderResult result = RenderScript(request);
        Outcome outcome;
        if (result.pixels.data)
            outcome.bytes.assign(result.pixels.data.get(), result.pixels.data.get() + size_t(kWidth) * kHeight * 3);
        outcome.message = result.messageText;
        for (const ScriptError& error : result.errors)
            outcome.failingPixels.emplace_back(error.x, error.y);
        outcome.wrapped = result.problems.wrapped;
        outcome.problems = result.problems;
        // The map is flattened row by row, so pixel (x, y) lands at y * kWidth + x. A map that was
        // not kept leaves the vector empty, and the comparison then also tells a missing map from
        // one full of zeros.
        if (!result.problemMap.Empty())
            for (int32_t y = 0; y < kHeight; ++y)
                for (int32_t x = 0; x < kWidth; ++x)
                    outcome.problemMap.push_back(result.problemMap.At(x, y));
        outcome.rows = rows.load();
        outcome.scriptError = result.scriptError;
        outcome.path = result.renderPath;
        return outcome;
    }

private:
    TestImage a;
    TestImage b;
    const float keys[3] = {0.0f, 0.5f, 1.0f};
    const float values[3] = {10.0f, 20.0f, 40.0f};
};

// Renders the case once with the four bands as the reference, then once for each thread count, and
// compares the outcomes. A list of n counts therefore means n + 1 renders, which matters to
// scripts with side effects outside the program.
void ExpectSameAsBands(const Case& c, const std::vector<int>& threadCounts)
{
    const Inputs inputs;
    const Outcome bands = inputs.Render(c, kRenderBands);
    // Without this check, a reference that took the fast path would be compared with itself and
    // prove nothing.
    EXPECT_EQ(bands.path, "four bands: threads 4 or fewer") << c.name;
    for (int threads : threadCounts)
    {
        const Outcome other = inputs.Render(c, threads);
        // Adds the case, the thread count and the path taken to each failure reported in this
        // round of the loop.
        SCOPED_TRACE(std::string(c.name) + ", threads " + std::to_string(threads) + ": "
                     + std::string(other.path.utf8_str()));
        // Compared as a bool so that a failure does not print vectors of 737280 bytes.
        EXPECT_TRUE(other.bytes == bands.bytes) << "the image differs";
        EXPECT_EQ(other.message, bands.message);
        EXPECT_EQ(other.failingPixels, bands.failingPixels);
        EXPECT_EQ(other.wrapped, bands.wrapped);
        EXPECT_EQ(other.problems.nan, bands.problems.nan);
        EXPECT_EQ(other.problems.infinite, bands.problems.infinite);
        EXPECT_EQ(other.problems.notNumber, bands.problems.notNumber);
        EXPECT_EQ(other.problems.errors, bands.problems.errors);
        EXPECT_TRUE(other.problemMap == bands.problemMap);
        EXPECT_EQ(other.rows, bands.rows);
        EXPECT_EQ(other.scriptError, bands.scriptError);
        // The thread count is tested before the reason: with few threads the bands are used
        // whatever the script does, and the path says so even for a script with a reason of its
        // own.
        if (threads <= kRenderBands)
            EXPECT_EQ(other.path, "four bands: threads 4 or fewer");
        else if (c.reason[0] == '\0')
            EXPECT_EQ(other.path, wxString::Format("fast: %d threads", threads));
        else
        {
            EXPECT_TRUE(other.path.StartsWith("four bands: "));
            // A piece of the text is enough. Reasons that name a pixel still pin it exactly, such
            // as (5, 3) for the print that runs only there.
            EXPECT_NE(other.path.Find(c.reason), wxNOT_FOUND) << "expected: " << c.reason;
        }
    }
}

// 1 and 2 stay with the bands; 8 and 15 are enough to try the fast path.
const std::vector<int> kThreadCounts = {1, 2, 8, 15};

// Errors caught and coroutines yielding not at every pixel: each is a
// longjmp, and ThreadSanitizer's shadow stack loses a frame at each, which
// overflows after 65536 in one thread.
//
// The bodies that end the wrapper's function early ("return 0 end") run
// code once, before the first pixel, and define `script` again.
const Case kStateful[] = {
    {"counter in a global", "n = (n or 0) + 1 return n % 256, math.floor(n / 256) % 256, 0",
     "the script wrote a global or a shared table at pixel (0, 0)"},
    {"cache made before the first pixel, filled lazily",
     "return 0 end cache = {} function script(x, y) local v = cache[x] if not v then v = x * 7 % 256 "
     "cache[x] = v end return v, y, 0",
     "wrote a global or a shared table at pixel (0, 0)"},
    {"lazy global cache table", "memo = memo or {} memo[y] = (memo[y] or 0) + 1 return memo[y] % 256, 0, 0",
     "wrote a global or a shared table"},
    {"closure stored in a global, counting in its upvalue",
     "if not bump then local k = 0 bump = function() k = k + 1 return k end end return bump() % 256, 0, 0",
     "wrote a global or a shared table"},
    {"global function made before the first pixel with an upvalue counter",
     "return 0 end local k = 0 function bump() k = k + 1 return k end function script() "
     "return bump() % 256, 0, 0",
     "the script wrote an upvalue kept between pixels at pixel (0, 0)"},
    {"math.random without a seed", "return math.random(0, 255), math.random(0, 255), 0",
     "math.random was called at pixel (0, 0)"},
    {"math.random with a seed per pixel", "math.randomseed(x + y * 1000) return math.random(0, 255), 0, 0",
     "math.randomseed was called"},
    {"string metatable changed", "getmetatable('').__index = function(s, k) return string[k] end "
                                 "return ('ab'):len(), 0, 0",
     "wrote a global or a shared table"},
    {"string metatable replaced through debug", "debug.setmetatable('', {__index = string}) return 1, 2, 3",
     "debug.setmetatable was called"},
    {"load of generated code", "local f = load('return ' .. x) return f() % 256, 0, 0",
     "load was called at pixel (0, 0)"},
    {"loadstring of generated code", "return loadstring('return ' .. y)(), 0, 0", "loadstring was called"},
    {"setmetatable on _G", "setmetatable(_G, {__index = function() return 5 end}) return undefined_name, 0, 0",
     "the script changed a metatable kept between pixels at pixel (0, 0)"},
    {"collectgarbage", "collectgarbage('step') return 1, 2, 3", "collectgarbage was called"},
    {"os.time", "return os.time() % 1, 0, 0", "os.time was called"},
    {"coroutine made before the first pixel, resumed per pixel",
     "return 0 end co = coroutine.wrap(function() local i = 0 while true do i = i + 1 coroutine.yield(i) end end) "
     "function script(x) if x % 64 ~= 5 then return 1, 2, 3 end return co() % 256, 0, 0",
     "the script resumed a coroutine kept between pixels"},
    {"gmatch iterator made before the first pixel",
     "return 0 end it = string.gmatch(string.rep('abcdefg', 40000), '.') function script() "
     "return it():byte(), 0, 0",
     "the script wrote an upvalue kept between pixels"},
    {"table.insert into a shared table",
     "return 0 end log = {} function script(x) table.insert(log, x) return #log % 256, 0, 0",
     "wrote a global or a shared table"},
    {"rawset of a global", "rawset(_G, 'k', (rawget(_G, 'k') or 0) + 1) return k % 256, 0, 0",
     "wrote a global or a shared table"},
    {"_ENV replaced", "_ENV = setmetatable({}, {__index = _ENV}) return 1, 2, 3",
     "the script wrote an upvalue kept between pixels"},
    {"a finalizer", "setmetatable({}, {__gc = function() end}) return 1, 2, 3",
     "the script set a finalizer"},
    {"print, hidden in a pcall",
     "local ok = true if x == 5 and y == 3 then ok = pcall(print, 'a line per render') end return ok and 1 or 2, 0, 0",
     "print was called at pixel (5, 3)"},
    {"file method", "return 0 end out = io.stdout function script() out:flush() return 1, 2, 3",
     "file:flush was called"},
    {"random before the first pixel", "return 0 end seed = math.random(1000) function script() return seed, 0, 0",
     "math.random was called before the first pixel"},
};

// Not all of these take the fast path: the rows with a reason raise an error, come near the memory
// limit or do not compile, and must end in the bands with the bands' message. In the row with
// wrapped values, x * 300 - 1000 lies within 0 to 255 only at x = 4, where it is 200, so nearly
// every pixel adds to the count compared.
const Case kPure[] = {
    {"gradient", "return x, y, (x + y) % 256", ""},
    {"math", "return math.sin(nx * 10) * 127 + 128, math.sqrt(x * y) % 256, math.floor(ny * 1000) % 256", ""},
    {"tables made in the call", "local t = {1, 2, 3} local c = {r = x % 256} t[4] = y table.insert(t, 5) "
                                "return c.r, t[4] % 256, #t",
     ""},
    {"string ops", "local s = string.format('%d-%d', x, y) return #s * 10, s:byte(1), s:rep(2):len()", ""},
    {"host sampling and the table", "local r, g, b = C.GetRGB(0, x % 4, y % 3, 0) "
                                    "local r2, g2, b2 = C.GetRGB(1, (x + 1) % 4, y % 3, 0) "
                                    "return r + r2, g, C.GetTableValue(nx) + b2",
     ""},
    {"sequence index and time", "return seqIndex * 30 + x, nt * 255, y", ""},
    {"upvalue and coroutine made in the call",
     "local n = 0 local function inc() n = n + 1 end for i = 1, 3 do inc() end if x % 64 ~= 5 then return n, 0, 0 end "
     "local co = coroutine.wrap(function() coroutine.yield(x) end) return n, co() % 256, 0",
     ""},
    {"local _ENV", "local _ENV = {math = math, x = x} return math.abs(x - 350) % 256, 0, 0", ""},
    {"table made before the first pixel, only read",
     "return 0 end lut = {} for i = 0, 255 do lut[i] = i * 37 % 256 end function script(x, y) "
     "return lut[x % 256], lut[y % 256], getmetatable('').__index.len('abc')",
     ""},
    {"pcall of an error, caught",
     "if x % 64 ~= 5 then return 1, 2, 3 end local ok, e = pcall(error, {code = y}) return ok and 1 or e.code % 256, 0, 0",
     ""},
    {"NaN, inf and wrapped values", "return 0 / 0, 1 / 0, x * 300 - 1000", ""},
    {"sandboxed gradient", "return x % 256, y, 7", "", 0, true},
    {"error at one pixel", "if x == 10 and y == 20 then error('boom') end return x, y, 0",
     "the script raised an error at pixel (10, 20)"},
    {"runtime error in some bands only", "if y >= 400 then local t = nil return t.x end return 1, 2, 3",
     "the script raised an error at pixel (0, 400)"},
    {"error only in row 37", "if y == 37 then error('row ' .. y) end return x % 256, y, 0",
     "the script raised an error at pixel (0, 37)"},
    {"error object not a string", "if x == 511 and y == 300 then error({}) end return 1, 2, 3", "raised an error"},
    {"memory limit", "local t = {} for i = 1, 1e7 do t[i] = i end return 1, 2, 3", "raised an error",
     size_t(8) << 20},
    {"memory near the limit", "if x == 3 and y == 33 then local t = {} for i = 1, 3e4 do t[i] = i end end return 1, 2, 3",
     "the script's memory came near the limit", size_t(1) << 20},
    {"does not compile", "return 1,", "the script does not compile"},
};

}  // namespace

// Results that depend on earlier pixels change with the way pixels are shared out, so each of
// these scripts must be noticed and rendered by the bands. Where a case acts at x % 64 == 5, that
// is 8 columns of 512, or 3840 pixels a render, well below the 65536 mentioned above.
TEST(ParallelSlices, StatefulScriptsAreLeftToTheBandsWithTheirReason)
{
    for (const Case& c : kStateful)
        ExpectSameAsBands(c, kThreadCounts);
}

// An empty reason demands the fast path at 8 and 15 threads, so a harmless script that is wrongly
// sent to the bands fails here even though its image is right.
TEST(ParallelSlices, PureScriptsTakeTheFastPathWithTheBandsResult)
{
    for (const Case& c : kPure)
        ExpectSameAsBands(c, kThreadCounts);
}

// The script appends one line at the start of each row, which makes a repeated or lost row visible
// outside the image.
TEST(ParallelSlices, AFileWrittenPerRowGetsEachLineOnceAsWithTheBands)
{
    // The slices must not write what the bands then write again.
    TempDir folder;
    // The path goes unescaped into a single-quoted Lua string, so it must hold no quote or
    // backslash.
    const std::string path = folder.File("rows.txt").utf8_string();
    const std::string body = "if x == 0 then local f = io.open('" + path + "', 'a') f:write(y, '\\n') f:close() end "
                             "return 1, 2, 3";
    // The case keeps a bare pointer into body, which therefore has to live until the renders are
    // over.
    const Case c{"io.open", body.c_str(), "io.open was called at pixel (0, 0)"};
    ExpectSameAsBands(c, {15});
    std::ifstream file(path);
    int lines = 0;
    for (std::string line; std::getline(file, line);)
        ++lines;
    // One render for the reference and one with 15 threads append 480 lines each, 960 together. A
    // single line written by a slice before the bands took over would make it 961. The order of
    // the lines is not checked.
    EXPECT_EQ(lines, 2 * kHeight);
}

TEST(ParallelSlices, CancelStaysCancelled)
{
    // Set before the render starts, so the result does not depend on timing.
    std::atomic<bool> cancel{true};
    RenderRequest request = MakeRequest("return 1, 2, 3", kWidth, kHeight);
    request.cancel = &cancel;
    request.threads = 15;
    const RenderResult result = RenderScript(request);
    EXPECT_TRUE(result.cancelled);
    EXPECT_EQ(result.messageText, "cancelled\n");
    // A cancelled fast render must not be taken for a failed one and started again by the bands.
    // The thread count is left out of the check.
    EXPECT_TRUE(result.renderPath.StartsWith("fast: ")) << result.renderPath;
}

namespace
{

// Counts the calls of the function below, the refused one included. Atomic, so the count holds
// whichever thread makes the calls.
std::atomic<int> created{0};

// The third thread of the render cannot be created; every other can.
bool FailThirdWorker(ThreadCallLua_cls& worker)
{
    // fetch_add returns the value before the addition, so the third call is the one that sees 2.
    if (created.fetch_add(1) == 2)
        return false;
    // The hook stands in for the creation itself, so it has to create the thread and report
    // whether that worked.
    return worker.Create() == wxTHREAD_NO_ERROR;
}

}  // namespace

TEST(ParallelSlices, ASliceThatCannotStartLeavesTheFrameToTheBands)
{
    // Reset here because the counter outlives the test, and a second run in the same process would
    // otherwise never see 2.
    created = 0;
    RenderRequest request = MakeRequest("return x % 256, y % 256, 0", kWidth, kHeight);
    request.threads = 8;
    request.createWorker = FailThirdWorker;
    const RenderResult result = RenderScript(request);
    EXPECT_EQ(result.renderPath, "four bands: a worker thread could not be started");
    EXPECT_EQ(result.messageText, "");
    // Two slices are created and the third is refused, after which no more are tried although 8
    // were asked for. The bands then make one call each, so with four bands the total is 7.
    EXPECT_EQ(created.load(), 3 + kRenderBands);
    // The bottom right pixel, (255, 223, 0), shows that the bands finished the whole frame.
    EXPECT_EQ(PixelAt(result, 511, 479), (std::array<int, 3>{511 % 256, 479 % 256, 0}));
}

TEST(ParallelSlices, SmallImagesGetNoFewerSlicesThanBandsUnlessRowsRunOut)
{
    // At 16384 pixels a share, 40 x 16 has only 640 pixels but still gets the four threads the
    // bands would use. 1024 x 1024 holds 64 shares and is held to the 15 threads requested. With
    // three rows or one, the rows set the number, since a row is not split.
    const struct
    {
        int32_t width;
        int32_t height;
        const char* path;
    } cases[] = {
        {40, 16, "fast: 4 threads"},      // fewer pixels than one slice's share
        {256, 256, "fast: 4 threads"},    // four shares
        {16, 3, "fast: 3 threads"},       // a row each
        {16, 1, "fast: 1 thread"},
        {1024, 1024, "fast: 15 threads"},
    };
    for (const auto& c : cases)
    {
        // The sine times 300 goes below 0 and above 255, which gives the larger images wrapped
        // values to count.
        RenderRequest request = MakeRequest("return math.sin(x * y) * 300, y % 256, x % 256", c.width, c.height);
        // The same request is used twice with only the thread count changed, so a difference can
        // come only from the way the rows were shared out.
        request.threads = kRenderBands;
        const RenderResult bands = RenderScript(request);
        request.threads = 15;
        const RenderResult fast = RenderScript(request);
        EXPECT_EQ(fast.renderPath, c.path) << c.width << " x " << c.height;
        EXPECT_EQ(0, std::memcmp(fast.pixels.data.get(), bands.pixels.data.get(), size_t(c.width) * c.height * 3));
        EXPECT_EQ(fast.problems.wrapped, bands.problems.wrapped);
    }
}
