/*
 * Runs short Lua scripts through TracePixel for one pixel and compares the recorded steps, locals,
 * host calls, printed text, returned values and colour with what the script must produce. The
 * helpers flatten a trace into one string, so that a table row can state a whole run. Several
 * tests pass the same script to RenderScript as well, because a trace has to agree with the render
 * in colour and message, even where earlier pixels of the band decide the result. Others cover
 * what cuts a trace short: errors, the step cap, a cancel, the memory limit and a pixel outside
 * the image.
 */
#include "RenderTestUtil.h"
#include "core/params/ParamJson.h"
#include "core/trace/PixelTrace.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace
{

// "a = 1, b = 2" for a step's changed locals.
std::string Changed(const TraceStep& step)
{
    std::string text;
    for (const TraceVariable& variable : step.changed)
        text += (text.empty() ? "" : ", ") + (variable.name + " = " + variable.value).ToStdString();
    return text;
}

// The names of the locals after a step, in order.
std::string LocalNames(const TraceStep& step)
{
    std::string text;
    for (const TraceVariable& variable : step.locals)
        text += (text.empty() ? "" : " ") + variable.name.ToStdString();
    return text;
}

// Lines and changes of every step: "1: a = 4 | 2: b = 10 | 3:".
std::string StepsOf(const PixelTrace& trace)
{
    std::string text;
    for (const TraceStep& step : trace.steps)
    {
        if (!text.empty())
            text += " | ";
        text += std::to_string(step.line) + ":";
        const std::string changed = Changed(step);
        if (!changed.empty())
            text += " " + changed;
    }
    return text;
}

// Each returned value as text, then the byte it became: "300>44" is 300 wrapped by 256.
std::string ReturnsOf(const PixelTrace& trace)
{
    std::string text;
    for (const TraceReturn& value : trace.returns)
        text += (text.empty() ? "" : ", ") + value.value.ToStdString() + ">" + std::to_string(value.byte);
    return text;
}

// The locals a per-pixel body starts with, ahead of its own. Their order counts: tests below read
// x as locals[0] and nx as locals[2].
const std::string kParams = "x y nx ny width height seqIndex nt";

}  // namespace

TEST(PixelTraceTest, StepsLocalsAndReturnsOfSmallScripts)
{
    const struct
    {
        const char* body;
        // Lines count from 1 at the start of the body. A loop's line comes up once more when the
        // loop ends, without a change: the two turns of the second row give "2: i = 1", "2: i = 2"
        // and then a bare "2:".
        const char* steps;
        // Whole numbers wrap (-1 becomes 255), fractions are cut (255.9 becomes 255), and NaN,
        // infinities, strings and nil become 0.
        const char* returns;
    } cases[] = {
        {"local a = x + 1\nlocal b = a * 2\nreturn a, b, 300", "1: a = 4 | 2: b = 8 | 3:", "4>4, 8>8, 300>44"},
        // The loop's line sets i; its hidden control variables never show.
        {"local s = 0\nfor i = 1, 2 do\n  s = s + i\nend\nreturn s, 0, 0",
         "1: s = 0 | 2: i = 1 | 3: s = 1 | 2: i = 2 | 3: s = 3 | 2: | 5:", "3>3, 0>0, 0>0"},
        // A helper's lines are steps of their own, between the start of the
        // line that calls it and the change that line makes.
        {"local function sq(v)\n  local r = v * v\n  return r\nend\nlocal q = sq(y)\nreturn q, 0, 0",
         "4: sq = function | 5: q = 25 | 2: r = 25 | 3: | 6:", "25>25, 0>0, 0>0"},
        {"local t = {1, 2, 3, 4, 5}\nlocal h = {k = true}\nlocal s = 'a\"b'\nreturn #t, 0, 0",
         "1: t = table of 5: {1, 2, 3, 4, ...} | 2: h = table of 0: {k = true} | 3: s = \"a\\\"b\" | 4:",
         "5>5, 0>0, 0>0"},
        {"local z = 0/0\nlocal w = -1/0\nreturn z, w, 'a'", "1: z = nan | 2: w = -inf | 3:", "nan>0, -inf>0, \"a\">0"},
        {"return -1, 255.9, nil", "1:", "-1>255, 255.9>255, nil>0"},
        // A function left by an error that pcall caught ends where the
        // caller goes on; a coroutine's own lines are not recorded.
        {"local ok = pcall(function()\n  local z = 1\n  error('no')\nend)\n"
         "local v = coroutine.wrap(function() local q = 6 return q end)()\nreturn v, ok and 1 or 0, 0",
         "1: | 4: | 1: ok = false | 2: z = 1 | 3: | 5: v = 6 | 6:", "6>6, 0>0, 0>0"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.body);
        // The expected values depend on this pixel: x = 3 makes x + 1 = 4 in the first row, and y
        // = 5 makes sq(y) = 25 in the third.
        const PixelTrace trace = TracePixel(MakeRequest(c.body, 8, 8), 3, 5);
        EXPECT_EQ(StepsOf(trace), c.steps);
        EXPECT_EQ(ReturnsOf(trace), c.returns);
        EXPECT_TRUE(trace.hasColour);
        EXPECT_FALSE(trace.capped);
        EXPECT_EQ(trace.x, 3);
        EXPECT_EQ(trace.y, 5);
    }
}

TEST(PixelTraceTest, LocalsAfterEachStepAreTheVisibleOnes)
{
    const PixelTrace trace =
        TracePixel(MakeRequest("local a = 1\ndo\n  local b = 2\n  a = a + b\nend\nreturn a, 0, 0", 4, 4), 3, 0);
    // The lines holding only "do" and "end" give no step, so the line numbers jump from 1 to 3 and
    // from 4 to 6.
    EXPECT_EQ(StepsOf(trace), "1: a = 1 | 3: b = 2 | 4: a = 3 | 6:");
    ASSERT_EQ(trace.steps.size(), 4u);
    EXPECT_EQ(LocalNames(trace.steps[0]), kParams + " a");
    EXPECT_EQ(LocalNames(trace.steps[1]), kParams + " a b");
    // b's block has ended: the locals are those after the step.
    EXPECT_EQ(LocalNames(trace.steps[2]), kParams + " a");
    EXPECT_EQ(trace.steps[0].locals[0].value, "3");
    // nx is x divided by the width: 3 / 4 = 0.75.
    EXPECT_EQ(trace.steps[0].locals[2].value, "0.75");
}

TEST(PixelTraceTest, ProblemsAreFlaggedAndTheFirstOneFound)
{
    const PixelTrace trace =
        TracePixel(MakeRequest("local a = 1\nlocal z = a / 0\nlocal n = 0/0\nreturn 300, 0/0, {}", 4, 4), 1, 1);
    ASSERT_EQ(trace.steps.size(), 4u);
    EXPECT_FALSE(trace.steps[0].problem);
    EXPECT_TRUE(trace.steps[1].problem);  // inf
    EXPECT_TRUE(trace.steps[2].problem);  // nan
    // The return line changes no local; it is flagged for the values it returns.
    EXPECT_TRUE(trace.steps[3].problem);  // the returns
    EXPECT_EQ(trace.firstProblemStep, 1);
    ASSERT_EQ(trace.returns.size(), 3u);
    EXPECT_EQ(trace.returns[0].problem, ValueProblem::Wrapped);
    EXPECT_EQ(trace.returns[1].problem, ValueProblem::NaN);
    EXPECT_EQ(trace.returns[2].problem, ValueProblem::NotNumber);
    // A value that is no number is still described in full, although only 0 can go into the
    // colour.
    EXPECT_EQ(trace.returns[2].value, "table of 0: {}");

    const PixelTrace clean = TracePixel(MakeRequest("return 1, 2, 3", 4, 4), 0, 0);
    // -1 stands for no problem, since 0 would name the first step.
    EXPECT_EQ(clean.firstProblemStep, -1);
}

TEST(PixelTraceTest, HostCallsAndPrintsBelongToTheirStep)
{
    // No base images: GetRGB answers magenta.
    const PixelTrace trace = TracePixel(
        MakeRequest("local v = 7\nlocal r, g, b = C.GetRGB(0, x, y)\nprint('at', x, y)\nreturn r, g, b", 8, 8), 2, 6);
    // ASSERT rather than EXPECT, here and before other indexing: the test must stop if there are
    // fewer steps than it goes on to read.
    ASSERT_EQ(trace.steps.size(), 4u);
    ASSERT_EQ(trace.steps[1].calls.size(), 1u);
    EXPECT_EQ(trace.steps[1].calls[0].function, "C.GetRGB");
    // The arguments are recorded as the values passed, the pixel's x = 2 and y = 6, not as the
    // names in the script.
    EXPECT_EQ(trace.steps[1].calls[0].arguments, "0, 2, 6");
    EXPECT_EQ(trace.steps[1].calls[0].results, "255, 0, 255");
    EXPECT_TRUE(trace.steps[0].calls.empty());
    // As in Lua's own print, tabs separate the values and a newline ends them.
    EXPECT_EQ(trace.steps[2].printed, "at\t2\t6\n");
    EXPECT_TRUE(trace.steps[1].printed.empty());
    EXPECT_EQ(ReturnsOf(trace), "255>255, 0>0, 255>255");
}

TEST(PixelTraceTest, AFailingCallEndsTheTraceWithTheRendersMessage)
{
    // The first pixel of its band: nothing before it fails first.
    const PixelTrace trace = TracePixel(MakeRequest("local a = x\nlocal b = nil + a\nreturn a, b, 0", 4, 4), 0, 1);
    // Four rows in four bands make one row each, so row 1 starts a band of its own and the message
    // names this very pixel.
    EXPECT_EQ(trace.messageText.ToStdString(), "script:2: attempt to perform arithmetic on a nil value at pixel (0, 1)\n");
    EXPECT_TRUE(trace.returns.empty());
    EXPECT_TRUE(trace.hasColour);  // black, as the render leaves it
    EXPECT_EQ(trace.rgb[0] + trace.rgb[1] + trace.rgb[2], 0);
    ASSERT_EQ(trace.steps.size(), 2u);
    // The line that raised the error is kept as the last step, so the record ends where the script
    // failed.
    EXPECT_EQ(trace.steps[1].line, 2);
}

TEST(PixelTraceTest, AnEarlierPixelsErrorStopsTheBandBeforeThisPixel)
{
    // The band of rows 0..3 of 16 fails at (1, 0); (2, 3) is never run.
    const PixelTrace trace =
        TracePixel(MakeRequest("if x == 1 and y == 0 then error('boom') end\nreturn 9, 9, 9", 16, 16), 2, 3);
    // This pixel's call never starts, so there is nothing to record, yet it has a colour: the
    // black that the render leaves there.
    EXPECT_TRUE(trace.steps.empty());
    EXPECT_TRUE(trace.hasColour);
    EXPECT_EQ(trace.rgb[0], 0);
    // The message names the pixel that failed, (1, 0), not the traced one.
    EXPECT_NE(trace.messageText.Find("boom at pixel (1, 0)"), wxNOT_FOUND) << trace.messageText;
    // Another band does not see it.
    EXPECT_EQ(TracePixel(MakeRequest("if x == 1 and y == 0 then error('boom') end\nreturn 9, 9, 9", 16, 16), 2, 4).rgb[0],
              9);
}

TEST(PixelTraceTest, ACompileErrorIsReportedAsTheRenderReportsIt)
{
    // The value after "=" is missing, so Lua meets "return" where an expression must stand and the
    // body never runs.
    const wxString body = "local a = \nreturn 1, 2, 3";
    const PixelTrace trace = TracePixel(MakeRequest(body, 4, 4), 0, 0);
    EXPECT_EQ(trace.messageText, RenderScript(MakeRequest(body, 4, 4)).messageText);
    EXPECT_TRUE(trace.steps.empty());
}

TEST(PixelTraceTest, APixelOutsideTheImageIsRefused)
{
    // One pixel past each side: in a 4 x 4 image both coordinates run from 0 to 3.
    for (const auto& xy : {std::pair<int, int>{4, 0}, {0, 4}, {-1, 0}, {0, -1}})
    {
        const PixelTrace trace = TracePixel(MakeRequest("return 1, 2, 3", 4, 4), xy.first, xy.second);
        EXPECT_FALSE(trace.hasColour);
        EXPECT_TRUE(trace.steps.empty());
        EXPECT_NE(trace.messageText.Find("outside the 4 x 4 image"), wxNOT_FOUND);
    }
}

// The colour a trace gives is the rendered pixel's, for scripts whose pixels
// depend on the ones before them in their band.
TEST(PixelTraceTest, TracedColourIsTheRenderedColour)
{
    // What a pixel gets here depends on the calls or loop turns before it. A trace that ran the
    // chosen pixel alone would start with a fresh counter and the first random numbers, and would
    // match only at the start of a band.
    const char* const scripts[] = {
        // A counter in a global, two bytes of it.
        "n = (n or 0) + 1\nreturn n % 256, math.floor(n / 256) % 256, x",
        // math.random without a seed.
        "return math.random(0, 255), math.random(0, 255), math.random() * 256",
        // A whole-image script: its one call fills every pixel.
        "-- SERIAL\nlocal k = 0\nfor i = 1, height do\n  for j = 1, width do\n    k = k + 1\n"
        "    r[i][j] = (k * 7) % 256\n    g[i][j] = math.random(0, 255)\n    b[i][j] = k / 3\n  end\nend\n"
        "return r, g, b",
    };
    // 19 rows do not divide evenly by the four bands, so a trace that assumed equal bands would
    // start counting from the wrong row.
    const int32_t width = 23;
    const int32_t height = 19;  // bands of 4, 5, 5, 5 rows
    for (const char* script : scripts)
    {
        SCOPED_TRACE(script);
        const RenderRequest request = MakeRequest(script, width, height);
        const RenderResult render = RenderScript(request);
        ASSERT_TRUE(render.pixels.data);
        // A failed render leaves black pixels that a failing trace could match by accident, so the
        // render has to succeed before colours are compared.
        ASSERT_TRUE(render.messageText.empty()) << render.messageText;
        for (int band = 0; band < kRenderBands; ++band)
        {
            int32_t first = 0;
            int32_t end = 0;
            // end is one past the band's last row. For band 1, first = 4 and end = 9, so the
            // pixels tried are (0, 4), (22, 4), (7, 6) and (22, 8): both ends of the band and one
            // between.
            BandRows(band, height, first, end);
            for (const auto& xy : {std::pair<int32_t, int32_t>{0, first}, {width - 1, first}, {7, (first + end) / 2},
                                   {width - 1, end - 1}})
            {
                SCOPED_TRACE(wxString::Format("pixel (%d, %d)", xy.first, xy.second).ToStdString());
                const PixelTrace trace = TracePixel(request, xy.first, xy.second);
                ASSERT_TRUE(trace.hasColour) << trace.messageText;
                const std::array<int, 3> rendered = PixelAt(render, xy.first, xy.second);
                EXPECT_EQ(trace.rgb[0], rendered[0]);
                EXPECT_EQ(trace.rgb[1], rendered[1]);
                EXPECT_EQ(trace.rgb[2], rendered[2]);
            }
        }
    }
}

TEST(PixelTraceTest, AWholeImageScriptIsTracedAsItsOneCall)
{
    const PixelTrace trace = TracePixel(
        MakeRequest("-- SERIAL\nfor i = 1, height do\n  for j = 1, width do\n    r[i][j] = i * 10 + j\n  end\nend\n"
                    "b[2] = nil\nreturn r, g, b",
                    3, 2),
        2, 1);
    EXPECT_TRUE(trace.wholeImage);
    ASSERT_EQ(trace.returns.size(), 3u);
    // The tables count from 1 with the row first, so pixel (2, 1) is row 2, column 3: 2 * 10 + 3 =
    // 23.
    EXPECT_EQ(trace.returns[0].value, "23");  // r[2][3]
    // The script never writes to g, so the zero it was filled with comes back.
    EXPECT_EQ(trace.returns[1].value, "0");
    EXPECT_EQ(trace.returns[2].value, "nil");  // its row is gone: counted as 0
    EXPECT_EQ(trace.returns[2].problem, ValueProblem::NotNumber);
    // The body's lines only: the wrapper's tables of zeros are no steps.
    ASSERT_FALSE(trace.steps.empty());
    EXPECT_EQ(trace.steps.front().line, 2);
    EXPECT_EQ(trace.steps.back().line, 8);
    EXPECT_NE(trace.messageText.Find("whole-image"), wxNOT_FOUND);
}

TEST(PixelTraceTest, TheStepCapCutsTheRecordButNotTheCall)
{
    PixelTraceOptions options;
    options.maxSteps = 50;
    const PixelTrace trace =
        TracePixel(MakeRequest("local s = 0\nfor i = 1, 1000 do\n  s = s + 1\nend\nreturn s % 256, 0, 0", 4, 4), 0, 0,
                   options);
    EXPECT_TRUE(trace.capped);
    EXPECT_EQ(trace.steps.size(), 50u);
    ASSERT_TRUE(trace.hasColour);
    // 1000 % 256 = 232 comes out only if the loop ran to its end after the recording had stopped.
    EXPECT_EQ(trace.rgb[0], 1000 % 256);
    EXPECT_NE(trace.messageText.Find("first 50 steps"), wxNOT_FOUND);
    EXPECT_EQ(PixelTraceOptions().maxSteps, 100000u);
}

TEST(PixelTraceTest, ARunawayTraceEndsAtTheCancelAndKeepsWhatItDid)
{
    // Atomic because the waiting thread sets it while the script is running.
    std::atomic<bool> cancel{false};
    RenderRequest request = MakeRequest("local k = 0\nwhile true do\n  k = k + 1\nend", 4, 4);
    // The request holds only a pointer, so the flag has to outlive the trace.
    request.cancel = &cancel;
    int waits = 0;
    const auto started = std::chrono::steady_clock::now();
    // The waiting thread's onWait sets the flag, as the window's Escape does.
    request.onWait = [&] {
        ++waits;
        // The 200 ms give the script time to fill its 1000 steps before the cancel; the exact
        // checks on the last step depend on that.
        if (std::chrono::steady_clock::now() - started > std::chrono::milliseconds(200))
            cancel = true;
    };
    PixelTraceOptions options;
    options.maxSteps = 1000;
    const PixelTrace trace = TracePixel(request, 0, 0, options);
    EXPECT_TRUE(trace.cancelled);
    // Unlike a script error, which leaves black, a cancel leaves no colour at all.
    EXPECT_FALSE(trace.hasColour);
    EXPECT_GT(waits, 0);
    EXPECT_TRUE(trace.capped);
    ASSERT_EQ(trace.steps.size(), 1000u);
    EXPECT_EQ(trace.steps[0].line, 1);
    EXPECT_EQ(Changed(trace.steps[1]), "k = 1");
    EXPECT_EQ(trace.steps[999].line, 3);
    EXPECT_EQ(Changed(trace.steps[999]), "k = 999");
    EXPECT_NE(trace.messageText.Find("cancelled"), wxNOT_FOUND);
}

TEST(PixelTraceTest, ARunawayTraceEndsAtTheMemoryLimit)
{
    RenderRequest request = MakeRequest("local t = {}\nwhile true do\n  t[#t + 1] = ('x'):rep(100) .. #t\nend", 4, 4);
    // 4 * 2^20 = 4194304 bytes. Each turn keeps another string of more than 100 characters, so the
    // endless loop runs out of memory in under 42000 turns.
    request.memoryLimit = size_t(4) << 20;
    const PixelTrace trace = TracePixel(request, 0, 0);
    EXPECT_FALSE(trace.cancelled);
    EXPECT_NE(trace.messageText.Find("not enough memory"), wxNOT_FOUND) << trace.messageText;
    // Only the first line of the trace's message has to appear in the render's; any further lines
    // are not compared.
    EXPECT_NE(RenderScript(request).messageText.Find(trace.messageText.BeforeFirst('\n')), wxNOT_FOUND);
    ASSERT_FALSE(trace.steps.empty());
    EXPECT_EQ(trace.steps.back().line, 3);
}

TEST(PixelTraceTest, ParameterValuesAreThoseOfTheRender)
{
    // The request is given no value for level here, so the default of 40 in the script's own
    // declaration applies.
    RenderRequest request = MakeRequest("--@param { \"level\", 40, min = 0, max = 100 }\nlocal v = P.level\nreturn v, 0, 0", 4, 4);
    EXPECT_EQ(TracePixel(request, 0, 0).rgb[0], 40);
}

TEST(PixelTraceTest, TextAndJsonSayTheSame)
{
    // At x = 3, a is 300, which is stored as 300 - 256 = 44; the text and the JSON must both show
    // the value and the byte.
    const PixelTrace trace =
        TracePixel(MakeRequest("local a = x * 100\nprint('hi')\nreturn a, 0/0, 1", 4, 4), 3, 0);
    const wxString text = FormatTraceText(trace);
    EXPECT_EQ(text,
              "pixel (3, 0): colour 44, 0, 1\n"
              "1. line 1: a = 300\n"
              "2. line 2:\n"
              "     print: hi\n"
              "3. line 3 (problem):\n"
              "returned:\n"
              "  r = 300 -> 44 (outside 0..255, wrapped)\n"
              "  g = nan -> 0 (NaN, counted as 0)\n"
              "  b = 1 -> 1\n"
              "first problem: step 3, line 3\n");

    JsonValue json;
    std::string error;
    ASSERT_TRUE(ParseJson(FormatTraceJson(trace), json, error)) << error;
    const JsonValue* steps = FindMember(json.members, "steps");
    ASSERT_NE(steps, nullptr);
    ASSERT_EQ(steps->items.size(), 3u);
    // Numbers are compared through the text they were written with, hence "1" and not 1.
    EXPECT_EQ(FindMember(steps->items[0].members, "line")->text, "1");
    EXPECT_EQ(FindMember(steps->items[1].members, "printed")->text, "hi\n");
    const JsonValue* returns = FindMember(json.members, "returns");
    ASSERT_EQ(returns->items.size(), 3u);
    // JSON cannot write NaN as a number, so the number is null and the problem member tells what
    // it was.
    EXPECT_EQ(FindMember(returns->items[1].members, "number")->kind, JsonValue::Kind::Null);
    EXPECT_EQ(FindMember(returns->items[1].members, "problem")->text, "nan");
    EXPECT_EQ(FindMember(returns->items[0].members, "byte")->text, "44");
    // Counted from 0 here, while the text above counts steps from 1: its "step 3" is this 2.
    EXPECT_EQ(FindMember(json.members, "firstProblemStep")->text, "2");
    const JsonValue* colour = FindMember(json.members, "colour");
    ASSERT_EQ(colour->items.size(), 3u);
    EXPECT_EQ(colour->items[0].text, "44");
}
