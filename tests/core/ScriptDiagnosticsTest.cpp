// Script errors point at the user's own line, and the engine reports the
// failing pixel and how many colour values wrapped.

#include "core/engine/ScriptDiagnostics.h"
#include "RenderTestUtil.h"

#include <gtest/gtest.h>

namespace
{

struct CompileCase
{
    const char* body;
    int line;
    const char* textStart;
};

TEST(ScriptDiagnostics, CompileErrorsNameTheBodyLine)
{
    const CompileCase cases[] = {
        // A stray token on the second line.
        {"local r = 1\nlocal g = = 2\nreturn r, g, 0", 2, "unexpected symbol near '='"},
        {"return 1 +", 1, "unexpected symbol near 'end'"},
        // An unfinished block runs into the wrapper's "end": the last line.
        {"if x > 1 then\nreturn 1, 2, 3\n", 3, "'end' expected"},
        {"local s = \"open\nreturn s", 1, "unfinished string"},
        // Whole-image mode has a longer wrapper; the line is still the user's.
        {"-- SERIAL\nfor i = 1, height do\nr[i][1] = \nend\nreturn r, g, b", 4, "unexpected symbol near 'end'"},
    };
    for (const CompileCase& c : cases)
    {
        ScriptProblem problem;
        EXPECT_FALSE(CheckScriptCompiles(c.body, problem)) << c.body;
        EXPECT_EQ(problem.line, c.line) << c.body << "\n" << problem.text;
        EXPECT_TRUE(problem.text.StartsWith(c.textStart)) << c.body << "\n" << problem.text;
        EXPECT_EQ(FormatScriptProblem(problem), wxString::Format("Line %d: %s", c.line, problem.text));
    }
}

TEST(ScriptDiagnostics, ScriptsThatCompileAreNotReported)
{
    for (const char* body : {"return nx*255, ny*255, 0", "", "-- SERIAL\nreturn r, g, b", "error('later')"})
    {
        ScriptProblem problem;
        EXPECT_TRUE(CheckScriptCompiles(body, problem)) << body << ": " << problem.text;
    }
}

TEST(ScriptDiagnostics, LocatesMessagesOfEitherShape)
{
    const wxString body = "a\nb\nc";
    // Per-pixel wrapper: one header line.
    ScriptProblem p = LocateScriptError("[string \"function script(x,y,nx,ny,width,height,seqI...\"]:3: boom", false,
                                        body);
    EXPECT_EQ(p.line, 2);
    EXPECT_EQ(p.text, "boom");
    // Past the body (the closing "end") clamps to its last line.
    p = LocateScriptError("[string \"x\"]:9: oops", false, body);
    EXPECT_EQ(p.line, 3);
    // No location: the text is kept whole, no line.
    for (const char* bare : {"cancelled", "not enough memory", "[string \"x\"]: no line", "[string \"x\"]:12"})
    {
        p = LocateScriptError(bare, false, body);
        EXPECT_EQ(p.line, 0) << bare;
        EXPECT_EQ(p.text, bare);
        EXPECT_EQ(FormatScriptProblem(p), bare);
    }
    EXPECT_EQ(WrapperHeaderLines(false), 1);
    EXPECT_GT(WrapperHeaderLines(true), 1);
}

TEST(ScriptDiagnostics, RuntimeErrorsGiveTheLineAndTheFirstFailingPixel)
{
    // Fails in the third band only, from row 40 on of 64, at x = 5.
    const wxString body = "local v = 0\nif y >= 40 and x == 5 then\nerror('bad pixel')\nend\nreturn v, v, v";
    RenderResult result = RenderScript(MakeRequest(body, 16, 64));
    ASSERT_TRUE(result.scriptError);
    EXPECT_EQ(result.errorX, 5);
    EXPECT_EQ(result.errorY, 40);
    const ScriptProblem problem = LocateScriptError(result.firstError, false, body);
    EXPECT_EQ(problem.line, 3);
    EXPECT_EQ(problem.text, "bad pixel");
    // Two bands fail; the first in band order is reported.
    result = RenderScript(MakeRequest("if y % 16 == 3 and x == 2 then error('e') end\nreturn 0,0,0", 8, 64));
    EXPECT_EQ(result.errorX, 2);
    EXPECT_EQ(result.errorY, 3);
    EXPECT_EQ(MessageLines(result).size(), 4u);
    // A clean render names no pixel.
    result = RenderScript(MakeRequest("return 1, 2, 3", 8, 8));
    EXPECT_FALSE(result.scriptError);
    EXPECT_EQ(result.errorX, -1);
    EXPECT_EQ(result.firstError, "");
}

TEST(ScriptDiagnostics, CountsWrappedColourValuesInBothModes)
{
    // Per pixel: red -1 wraps everywhere, green 255.9 does not, blue 256 wraps
    // on the left half, so 64 + 32 of 8 x 8.
    RenderResult result = RenderScript(MakeRequest("return -1, 255.9, x < 4 and 256 or -0.5", 8, 8));
    EXPECT_EQ(result.wrappedValues, 96u);
    // NaN counts too.
    result = RenderScript(MakeRequest("return 0/0, 0, 0", 4, 4));
    EXPECT_EQ(result.wrappedValues, 16u);
    // Whole image: one red value of 300 and one blue of -2; the zeros do not count.
    result = RenderScript(MakeRequest("-- SERIAL\nr[1][1] = 300\nb[2][3] = -2\nreturn r, g, b", 4, 4));
    EXPECT_EQ(result.wrappedValues, 2u);
    EXPECT_EQ(PixelAt(result, 0, 0)[0], 300 - 256);
    EXPECT_EQ(result.errorX, -1);
}

}  // namespace
