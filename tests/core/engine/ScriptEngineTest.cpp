/*
 * Renders short Lua scripts on small images and checks the bytes, messages and flags that come
 * back. Most tests pass a MakeRequest result to RenderScript and read the outcome with PixelAt or
 * MessageLines. A per-pixel script is shared among four bands of rows, each with an interpreter of
 * its own, so many expectations depend on which band owns a row; a script containing the word
 * SERIAL is run once for the whole image instead. Image heights are picked for this split: 8 rows
 * give each band two, and 1 row leaves three bands empty.
 */
#include "RenderTestUtil.h"
#include "core/engine/ScriptDiagnostics.h"

#include "core/engine/ThreadCallLua_cls.h"

#include <gtest/gtest.h>

#include <algorithm>

// The header takes exactly one line, so body line n is chunk line n + 1. The wrapper adds its own
// line break before "end" even when the body already ends in one; otherwise a comment on the last
// body line would swallow the "end".
TEST(ScriptEngine, WrapsTheBodyAsThePerPixelFunction)
{
    EXPECT_EQ(WrapPixelScript("return 1,2,3\n"),
              "function script(x,y,nx,ny,width,height,seqIndex,nt)\nreturn 1,2,3\n\nend\n");
}

// Band k covers rows k * height / 4 up to, but not including, (k + 1) * height / 4, rounded down.
// For height 10 the borders are 0, 2, 5, 7 and 10, so neighbouring bands meet without a gap or an
// overlap, and a short image leaves the first bands empty.
TEST(ScriptEngine, BandsSplitRowsIntoQuarters)
{
    const struct
    {
        int32_t height;
        int32_t rows[4][2];
    } cases[] = {
        {10, {{0, 2}, {2, 5}, {5, 7}, {7, 10}}},
        {3, {{0, 0}, {0, 1}, {1, 2}, {2, 3}}},
        {1, {{0, 0}, {0, 0}, {0, 0}, {0, 1}}},
        {16384, {{0, 4096}, {4096, 8192}, {8192, 12288}, {12288, 16384}}},
    };
    for (const auto& c : cases)
        for (int k = 0; k < 4; ++k)
        {
            // No expected row is -1, so an output that BandRows leaves unset fails the comparison.
            int32_t first = -1;
            int32_t end = -1;
            BandRows(k, c.height, first, end);
            EXPECT_EQ(first, c.rows[k][0]) << "height " << c.height << " band " << k;
            EXPECT_EQ(end, c.rows[k][1]) << "height " << c.height << " band " << k;
        }
}

TEST(ScriptEngine, PixelBufferSizeOverflowFailsInsteadOfWrapping)
{
    // In 32 bits these sizes would come out as 0 and, from 1431655766 * 3 = 2^32 + 2, as 2 bytes.
    // Such a small allocation would succeed and the render would write far past it.
    EXPECT_FALSE(AllocatePixelBuffer(65536, 65536).data);         // product wraps 32 bits
    EXPECT_FALSE(AllocatePixelBuffer(1431655766, 1).data);        // times 3 wraps 32 bits
    EXPECT_FALSE(AllocatePixelBuffer(-1, 10).data);
    // An image without pixels is still a success and has a non-null pointer, because null is how a
    // failed allocation is told apart.
    PixelBuffer empty = AllocatePixelBuffer(0, 10);
    EXPECT_TRUE(empty.data);
    EXPECT_EQ(empty.width, 0);
}

TEST(ScriptEngine, TooLargeImageStartsNoWorkersAndSaysWhy)
{
    RenderResult result = RenderScript(MakeRequest("return 1,2,3", 65536, 65536));
    EXPECT_FALSE(result.pixels.data);
    EXPECT_NE(result.messageText.find("65536 x 65536"), wxString::npos) << result.messageText;
}

// A number loses its fraction towards zero and then keeps its low 8 bits: 300 becomes 300 - 256 =
// 44, and -254.6 becomes -254, then 2. Infinity, NaN and 2^70 end up as 0. Strings that Lua can
// read as numbers count as numbers, other types and absent results give 0, and a fourth result is
// ignored.
TEST(ScriptEngine, ResultsBecomeBytesByTruncationWithoutClamping)
{
    const struct
    {
        const char* body;
        int r, g, b;
    } cases[] = {
        {"return 255.9, 256, 300", 255, 0, 44},
        {"return -1, -0.5, 0", 255, 0, 0},
        {"return 1/0, 0/0, 2^70", 0, 0, 0},
        {"return '200', true, nil", 200, 0, 0},
        {"return 1, 2", 1, 2, 0},
        {"return {}, ' 17 ', '0x10'", 0, 17, 16},
        {"return", 0, 0, 0},
        {"return 254.6, -254.6, 7, 99", 254, 2, 7},
    };
    for (const auto& c : cases)
    {
        // Four rows give each band one, so the conversion is checked in all four interpreters.
        RenderResult result = RenderScript(MakeRequest(c.body, 4, 4));
        ASSERT_TRUE(result.pixels.data);
        EXPECT_EQ(result.messageText, "") << c.body;
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x)
            {
                const auto p = PixelAt(result, x, y);
                EXPECT_EQ(p[0], c.r) << c.body;
                EXPECT_EQ(p[1], c.g) << c.body;
                EXPECT_EQ(p[2], c.b) << c.body;
            }
    }
}

// Unequal odd sides make swapped axes or a wrong row stride show up. The 23 rows also split
// unevenly, into bands of 5, 6, 6 and 6.
TEST(ScriptEngine, EveryPixelGetsItsOwnInputsInRowMajorLayout)
{
    RenderRequest request = MakeRequest("return x + 7 * y, nx * 1000, ny * 1000", 37, 23);
    RenderResult result = RenderScript(request);
    ASSERT_EQ(result.messageText, "");
    for (int y = 0; y < 23; ++y)
        for (int x = 0; x < 37; ++x)
        {
            const auto p = PixelAt(result, x, y);
            // nx is a single-precision quotient, widened.
            const double nx = static_cast<float>(x) / 37.0f;
            const double ny = static_cast<float>(y) / 23.0f;
            EXPECT_EQ(p[0], (x + 7 * y) & 0xFF);
            // The products pass 255, so the low byte is compared: at x = 36, nx * 1000 is about
            // 972.97, which truncates to 972 and leaves 972 - 768 = 204.
            EXPECT_EQ(p[1], static_cast<int>(static_cast<long long>(nx * 1000) & 0xFF));
            EXPECT_EQ(p[2], static_cast<int>(static_cast<long long>(ny * 1000) & 0xFF));
        }
}

TEST(ScriptEngine, PassesSizeSequenceIndexAndTime)
{
    RenderRequest request = MakeRequest("return width + height, seqIndex, nt * 100", 5, 6);
    request.seqIndex = 42;
    // 0.25 is exact in single precision, so nt * 100 is exactly 25. A value that rounds down as a
    // float could truncate to one less.
    request.nt = 0.25f;
    RenderResult result = RenderScript(request);
    const auto p = PixelAt(result, 4, 5);
    EXPECT_EQ(p[0], 11);
    EXPECT_EQ(p[1], 42);
    EXPECT_EQ(p[2], 25);
}

TEST(ScriptEngine, LastColumnHasNxBelowOne)
{
    // In single precision 2 / 3 is rounded slightly up, so nx * width lands just above 2 and
    // truncates to 2 rather than 1.
    RenderResult result = RenderScript(MakeRequest("return nx < 1 and 1 or 0, ny < 1 and 1 or 0, nx * width", 3, 3));
    const auto p = PixelAt(result, 2, 2);
    EXPECT_EQ(p[0], 1);
    EXPECT_EQ(p[1], 1);
    EXPECT_EQ(p[2], 2);
}

// The row number in the text keeps the bands' errors different, so they are not merged and each
// band that ran shows as a line of its own. At height 1 only band 3 has a row.
TEST(ScriptEngine, EmptyBandsReportNothing)
{
    // Only the bands that own rows call the function.
    const struct
    {
        int32_t height;
        std::vector<wxString> ends;
    } cases[] = {
        {1, {"y0 at pixel (0, 0)"}},
        {2, {"y0 at pixel (0, 0)", "y1 at pixel (0, 1)"}},
        {3, {"y0 at pixel (0, 0)", "y1 at pixel (0, 1)", "y2 at pixel (0, 2)"}},
        {8, {"y0 at pixel (0, 0)", "y2 at pixel (0, 2)", "y4 at pixel (0, 4)", "y6 at pixel (0, 6)"}},
    };
    for (const auto& c : cases)
    {
        RenderResult result = RenderScript(MakeRequest("error('y' .. y)", 3, c.height));
        const auto lines = MessageLines(result);
        ASSERT_EQ(lines.size(), c.ends.size()) << result.messageText;
        for (size_t i = 0; i < lines.size(); ++i)
            EXPECT_EQ(lines[i], "script:1: " + c.ends[i]);
        EXPECT_TRUE(result.scriptError);
    }
}

// Band 3 fails at (0, 6), but its message equals band 2's, so the merged line keeps the first
// pixel, (0, 4). The rows of both bands stay black, while bands 0 and 1 finish theirs.
TEST(ScriptEngine, RuntimeErrorStopsOnlyItsBands)
{
    RenderResult result = RenderScript(MakeRequest("if y >= 4 then error('boom') end\nreturn 1, 2, 3", 5, 8));
    // Bands 2 and 3 met it, at the first pixel of each; one line says so.
    EXPECT_EQ(MessageLines(result), std::vector<wxString>{"script:1: boom at pixel (0, 4) (in 2 bands)"});
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 5; ++x)
        {
            const auto expected = y < 4 ? std::array<int, 3>{1, 2, 3} : std::array<int, 3>{0, 0, 0};
            EXPECT_EQ(PixelAt(result, x, y), expected) << x << "," << y;
        }
}

TEST(ScriptEngine, CompileErrorIsTheCompilersMessageOnceAndRunsNothing)
{
    // Even bands without rows know the script does not compile; none runs it.
    for (int32_t height : {1, 4, 8})
    {
        RenderResult result = RenderScript(MakeRequest("return (", 4, height));
        EXPECT_EQ(MessageLines(result), std::vector<wxString>{"script:1: unexpected symbol near 'end'"});
        EXPECT_EQ(PixelAt(result, 3, height - 1), (std::array<int, 3>{0, 0, 0}));
    }
}

TEST(ScriptEngine, LineNumbersAreTheBodysOwn)
{
    RenderResult result = RenderScript(MakeRequest("local a = 1\nlocal b = nil + a\nreturn 0,0,0", 1, 1));
    const auto lines = MessageLines(result);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_TRUE(lines[0].StartsWith("script:2: attempt to perform arithmetic")) << lines[0];
    ASSERT_EQ(result.errors.size(), 1u);
    EXPECT_TRUE(result.errors[0].message.StartsWith(ScriptChunkPrefix(false) + "3: ")) << result.errors[0].message;
}

// Lua adds a position only to string and number messages, and level 0 suppresses it for 42, so
// none of these has a line to show. The last case has a __tostring that raises an error; the table
// is described by its type, and 'no' does not appear.
TEST(ScriptEngine, ErrorObjectsThatAreNotStringsGiveReadableMessages)
{
    const struct
    {
        const char* body;
        const char* message;
    } cases[] = {
        {"error({})", "(error object is a table value)"},
        {"error(nil)", "(error object is a nil value)"},
        {"error()", "(error object is a nil value)"},
        {"error(true)", "(error object is a boolean value)"},
        {"error(function() end)", "(error object is a function value)"},
        {"error(42, 0)", "42"},  // a bare number, formatted without touching the interpreter
        {"error(setmetatable({}, {__tostring = function() error('no') end}))",
         "(error object is a table value)"},
    };
    for (const auto& c : cases)
    {
        RenderResult result = RenderScript(MakeRequest(c.body, 1, 1));
        EXPECT_EQ(result.messageText, "script: " + wxString(c.message) + " at pixel (0, 0)\n") << c.body;
    }
}

// The two characters take two and three bytes in UTF-8, so a length of 2 shows that each
// character, not each byte, becomes one underscore.
TEST(ScriptEngine, NonAsciiCharactersReachTheScriptAsUnderscores)
{
    RenderResult result = RenderScript(MakeRequest(wxString::FromUTF8("local s = \"\xC3\xA4\xE2\x82\xAC\" return #s, s:byte(1), s:byte(2)"), 1, 1));
    ASSERT_EQ(result.messageText, "");
    EXPECT_EQ(PixelAt(result, 0, 0), (std::array<int, 3>{2, '_', '_'}));
}

TEST(ScriptEngine, WholeImageMarkerIsCaseSensitiveAnywhere)
{
    EXPECT_TRUE(IsWholeImageScript("-- SERIAL\nreturn r, g, b"));
    // The marker is a plain substring: it counts inside a longer word and inside a string literal,
    // not just in a comment.
    EXPECT_TRUE(IsWholeImageScript("local s = 'xSERIALx'"));
    EXPECT_FALSE(IsWholeImageScript("-- serial\nreturn 1, 2, 3"));
    // In per-pixel mode x is defined; the lower-case word does not switch modes.
    RenderResult result = RenderScript(MakeRequest("-- serial\nreturn x, 2, 3", 2, 1));
    EXPECT_EQ(result.messageText, "");
    EXPECT_EQ(PixelAt(result, 1, 0), (std::array<int, 3>{1, 2, 3}));
}

// Four rows give each band one, so n counts 1, 2, 3 along every row. A shared interpreter would go
// on counting from row to row, and one kept between renders would spoil the second run.
TEST(ScriptEngine, InterpretersLiveForOneBandOfOneRender)
{
    // Globals persist from pixel to pixel within a band, never across renders.
    for (int run = 0; run < 2; ++run)
    {
        RenderResult result = RenderScript(MakeRequest("n = (n or 0) + 1\nreturn n, 0, 0", 3, 4));
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 3; ++x)
                EXPECT_EQ(PixelAt(result, x, y)[0], x + 1) << "run " << run;
    }
}

TEST(ScriptEngine, StandardLibrariesAreOpen)
{
    // 0xFF0 and 0x0FF share the bits 0xF0, and 3 + 2 gives 5. The chain of "and" yields 1 only if
    // none of the listed libraries is nil.
    RenderResult result = RenderScript(MakeRequest(
        "return bit32.band(0xFF0, 0x0FF), string.len('abc') + math.floor(2.5), "
        "(io and os and table and coroutine and debug and package) and 1 or 0", 1, 1));
    ASSERT_EQ(result.messageText, "");
    EXPECT_EQ(PixelAt(result, 0, 0), (std::array<int, 3>{0xF0, 5, 1}));
}

TEST(ScriptEngine, SuccessEmptiesTheMessage)
{
    RenderResult result = RenderScript(MakeRequest("return 1, 1, 1", 8, 8));
    EXPECT_EQ(result.messageText, "");
    EXPECT_FALSE(result.scriptError);
    EXPECT_FALSE(result.cancelled);
}

namespace
{

// Used as the request's createWorker: it has to create the thread itself and return whether that
// worked. Returning false without calling Create imitates a thread that the system refuses.
bool FailBandTwo(ThreadCallLua_cls& worker)
{
    // Band 2 of a height-8 image starts at row 4.
    if (worker.GetFirstRow() == 4)
        return false;
    return worker.Create() == wxTHREAD_NO_ERROR;
}

}  // namespace

TEST(ScriptEngine, WorkerThatCannotStartIsReportedAndNotWaitedFor)
{
    RenderRequest request = MakeRequest("return 9, 9, 9", 2, 8);
    request.createWorker = FailBandTwo;
    // The bands' own message; slices that cannot start leave the frame to
    // the bands (ParallelSlicesTest).
    request.threads = kRenderBands;
    RenderResult result = RenderScript(request);
    const auto lines = MessageLines(result);
    ASSERT_EQ(lines.size(), 1u) << result.messageText;
    // The end row in the message is exclusive. Rows 4 and 5 stay black, and row 6 belongs to band
    // 3, which still renders it.
    EXPECT_EQ(lines[0], "the worker thread for rows 4 to 6 could not be created");
    EXPECT_TRUE(result.scriptError);
    EXPECT_EQ(PixelAt(result, 1, 3), (std::array<int, 3>{9, 9, 9}));
    EXPECT_EQ(PixelAt(result, 1, 4), (std::array<int, 3>{0, 0, 0}));
    EXPECT_EQ(PixelAt(result, 1, 6), (std::array<int, 3>{9, 9, 9}));
}

// Each band has two rows here but no pixels in them, and a single call would leave its error in
// the message.
TEST(ScriptEngine, WidthZeroCallsNothing)
{
    RenderResult result = RenderScript(MakeRequest("error('called')", 0, 8));
    EXPECT_EQ(result.messageText, "");
}

TEST(ScriptEngine, RowsDoneCountsEveryFinishedRowOnce)
{
    // Heights below, at and above the band count; an error stops its band's count.
    const struct
    {
        int32_t height;
        const char* script;
        int32_t rows;
    } cases[] = {
        {1, "return 1, 2, 3", 1},
        {4, "return 1, 2, 3", 4},
        {37, "return 1, 2, 3", 37},
        // Band 3 of 8 rows is rows 6 and 7; it fails on row 7, so row 6 alone counts there.
        {8, "if y == 7 then error('stop') end return 1, 2, 3", 7},
    };
    for (const auto& c : cases)
    {
        // The bands add to this counter from their own threads, so it is atomic, and it is read
        // only after RenderScript has returned.
        std::atomic<int32_t> rows{0};
        RenderRequest request;
        request.scriptText = c.script;
        request.width = 5;
        request.height = c.height;
        request.rowsDone = &rows;
        RenderScript(request);
        EXPECT_EQ(rows.load(), c.rows) << c.height << " " << c.script;
    }
}

#ifdef __linux__
#include <sys/resource.h>
#include <unistd.h>

// The script cuts the line after the last ") " because the command name in parentheses may itself
// contain spaces. That removes fields 1 and 2, so field 19 becomes fields[17].
TEST(ScriptEngine, BandsYieldToASaveOnlyWhenAsked)
{
    // Relative to this thread's own: the tests may run under nice.
    const int base = getpriority(PRIO_PROCESS, static_cast<id_t>(gettid()));
    // Each band reports its own thread's nice value (field 19 of its stat line).
    const wxString body = "local f = io.open('/proc/thread-self/stat') local s = f:read('*a') f:close()\n"
                          "local fields = {} for w in s:gsub('^.*%) ', ''):gmatch('%S+') do fields[#fields + 1] = w end\n"
                          "return tonumber(fields[17]), 0, 0";
    for (const bool yield : {false, true})
    {
        RenderRequest request = MakeRequest(body, 16, 16);
        request.yieldToSave = yield;
        const RenderResult result = RenderScript(request);
        ASSERT_TRUE(result.messageText.empty()) << result.messageText;
        // With 16 rows each band has four, so these rows check one pixel from each band. The
        // raised value is capped at 19, the highest nice value on Linux.
        for (int32_t y : {0, 5, 9, 15})
            EXPECT_EQ(PixelAt(result, 3, y)[0], yield ? std::min(base + 10, 19) : base) << "row " << y;
    }
}
#endif
