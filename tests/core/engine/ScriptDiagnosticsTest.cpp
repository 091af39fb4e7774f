// Script errors point at the user's own line, read the same wherever they
// are shown, and the engine reports the failing pixel and how many colour
// values wrapped.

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
        // An unfinished block runs into the wrapper's "end": the last line
        // the editor shows (the final line break starts none).
        {"if x > 1 then\nreturn 1, 2, 3\n", 2, "'end' expected near <eof>"},
        {"local s = \"open\nreturn s", 1, "unfinished string"},
        // Lines named inside the text are the user's too.
        {"local t = {\n1,\n2\nreturn t", 4, "'}' expected (to close '{' at line 1) near 'return'"},
        {"local a = 1\n::top::\n::top::", 3, "label 'top' already defined on line 2"},
        // Whole-image mode has a longer wrapper; the line is still the user's.
        {"-- SERIAL\nfor i = 1, height do\nr[i][1] = \nend\nreturn r, g, b", 4, "unexpected symbol near 'end'"},
        // Old Mac line ends count as the interpreter counts them.
        {"local a = 1\rlocal b = = 2\rreturn a, b, 0", 2, "unexpected symbol near '='"},
    };
    for (const CompileCase& c : cases)
    {
        // Reported once, and nothing of it runs.
        RenderResult result = RenderScript(MakeRequest(c.body, 4, 8));
        ASSERT_EQ(result.errors.size(), 1u) << c.body << "\n" << result.messageText;
        const ScriptError& error = result.errors[0];
        EXPECT_EQ(error.kind, ScriptErrorKind::Compile);
        EXPECT_EQ(error.line, c.line) << c.body << "\n" << error.text;
        EXPECT_TRUE(error.text.StartsWith(c.textStart)) << c.body << "\n" << error.text;
        EXPECT_EQ(result.messageText, wxString::Format("script:%d: %s\n", c.line, error.text)) << c.body;
        EXPECT_TRUE(result.scriptError);

        ScriptProblem problem;
        problem.line = error.line;
        problem.text = error.text;
        EXPECT_EQ(FormatScriptProblem(problem), wxString::Format("Line %d: %s", c.line, error.text));
    }
}

TEST(ScriptDiagnostics, ScriptsThatCompileAreNotReported)
{
    for (const char* body : {"return nx*255, ny*255, 0", "", "-- SERIAL\nreturn r, g, b", "error('later')"})
    {
        const RenderResult result = RenderScript(MakeRequest(body, 4, 8));
        for (const ScriptError& error : result.errors)
            EXPECT_NE(error.kind, ScriptErrorKind::Compile) << body << ": " << error.text;
    }
}

TEST(ScriptDiagnostics, LocatesOnlyMessagesAboutTheWrappedScript)
{
    const wxString body = "a\nb\nc";
    for (bool wholeImage : {false, true})
    {
        const wxString prefix = ScriptChunkPrefix(wholeImage);
        ASSERT_TRUE(prefix.StartsWith("[string \"function script(")) << prefix;
        const int header = WrapperHeaderLines(wholeImage);
        ScriptProblem p = LocateScriptError(prefix + wxString::Format("%d: boom", header + 2), wholeImage, body);
        EXPECT_EQ(p.line, 2);
        EXPECT_EQ(p.text, "boom");
        // Past the body (the closing "end") clamps to its last line.
        p = LocateScriptError(prefix + wxString::Format("%d: oops", header + 9), wholeImage, body);
        EXPECT_EQ(p.line, 3);
        // The other mode's prefix is not this script's.
        p = LocateScriptError(ScriptChunkPrefix(!wholeImage) + "20: elsewhere", wholeImage, body);
        EXPECT_EQ(p.line, 0);
    }
    EXPECT_EQ(WrapperHeaderLines(false), 1);
    EXPECT_EQ(WrapperHeaderLines(true), 13);
    // No location, or a chunk the script loaded itself: the text is kept whole.
    for (const char* bare : {"cancelled", "not enough memory", "[string \"x\"]:9: loaded chunk",
                             "[string \"function script(x,y,nx,ny,width,height,seqInd...\"]: no line",
                             "[string \"function script(x,y,nx,ny,width,height,seqInd...\"]:12"})
    {
        const ScriptProblem p = LocateScriptError(bare, false, body);
        EXPECT_EQ(p.line, 0) << bare;
        EXPECT_EQ(p.text, bare);
        EXPECT_EQ(FormatScriptProblem(p), bare);
    }
}

struct RuntimeCase
{
    const char* body;
    int32_t width;
    int32_t height;
    const char* message;  // the whole message text
};

TEST(ScriptDiagnostics, RuntimeErrorsReadAsTheUsersFileLineAndPixel)
{
    const RuntimeCase cases[] = {
        // Fails in the third band only, from row 40 on of 64, at x = 5.
        {"local v = 0\nif y >= 40 and y < 48 and x == 5 then\nerror('bad pixel')\nend\nreturn v, v, v", 16, 64,
         "script:3: bad pixel at pixel (5, 40)\n"},
        // Inside a function of the script's own: still its line.
        {"local function f(a)\n  return a.b\nend\nreturn f(nil), 0, 0", 2, 1,
         "script:2: attempt to index local 'a' (a nil value) at pixel (0, 0)\n"},
        // error with level 2 blames the line that called f.
        {"local function f()\n  error('caller', 2)\nend\n\nf()", 2, 1, "script:5: caller at pixel (0, 0)\n"},
        // Level 2 from the body itself, and level 0: no line to give.
        {"error('nobody', 2)", 2, 1, "script: nobody at pixel (0, 0)\n"},
        {"error('bare', 0)", 2, 1, "script: bare at pixel (0, 0)\n"},
        // A chunk the script loaded keeps its own name and line.
        {"local f = load('\\nerror(\"inner\")')\nf()", 2, 1,
         "script: [string \"...\"]:2: inner at pixel (0, 0)\n"},
        // Error objects that are not strings.
        {"error({})", 2, 1, "script: (error object is a table value) at pixel (0, 0)\n"},
        {"error()", 2, 1, "script: (error object is a nil value) at pixel (0, 0)\n"},
        {"\nerror(42)", 2, 1, "script:2: 42 at pixel (0, 0)\n"},
        {"error(42, 0)", 2, 1, "script: 42 at pixel (0, 0)\n"},
        // Whole image: the longer wrapper, no pixel.
        {"-- SERIAL\nlocal t = nil\nreturn t.x", 4, 4, "script:3: attempt to index local 't' (a nil value)\n"},
        {"error('here') -- SERIAL", 4, 4, "script:1: here\n"},
        {"-- SERIAL\nerror({})", 4, 4, "script: (error object is a table value)\n"},
    };
    for (const RuntimeCase& c : cases)
    {
        RenderResult result = RenderScript(MakeRequest(c.body, c.width, c.height));
        EXPECT_TRUE(result.scriptError) << c.body;
        EXPECT_EQ(result.messageText, wxString(c.message)) << c.body;
    }
}

TEST(ScriptDiagnostics, EqualErrorsFromSeveralBandsAreOneLine)
{
    const struct
    {
        const char* body;
        int32_t height;
        std::vector<wxString> lines;
    } cases[] = {
        // Every band fails alike: the first band's pixel, and the count.
        {"error('e')", 8, {"script:1: e at pixel (0, 0) (in 4 bands)"}},
        {"if y >= 4 then error('boom') end\nreturn 1, 2, 3", 8, {"script:1: boom at pixel (0, 4) (in 2 bands)"}},
        // Different messages stay apart, in band order.
        {"error('y' .. y)", 8,
         {"script:1: y0 at pixel (0, 0)", "script:1: y2 at pixel (0, 2)", "script:1: y4 at pixel (0, 4)",
          "script:1: y6 at pixel (0, 6)"}},
        {"if y < 4 then error('top') end\nerror('bottom')", 8,
         {"script:1: top at pixel (0, 0) (in 2 bands)", "script:2: bottom at pixel (0, 4) (in 2 bands)"}},
        // One row high: band 3 alone.
        {"error('e')", 1, {"script:1: e at pixel (0, 0)"}},
    };
    for (const auto& c : cases)
    {
        RenderResult result = RenderScript(MakeRequest(c.body, 3, c.height));
        EXPECT_EQ(MessageLines(result), c.lines) << c.body;
    }
}

TEST(ScriptDiagnostics, NameAndFrameComeFromTheRequest)
{
    RenderRequest request = MakeRequest("local a = 1\nerror('late')", 4, 4);
    request.scriptName = "waves.txt";
    request.seqIndex = 7;
    EXPECT_EQ(RenderScript(request).messageText, "waves.txt:2: late at pixel (0, 0) (in 4 bands)\n");
    request.inSequence = true;
    EXPECT_EQ(RenderScript(request).messageText, "waves.txt:2: late at pixel (0, 0) in frame 7 (in 4 bands)\n");
    request.scriptText = "-- SERIAL\nerror('late')";
    EXPECT_EQ(RenderScript(request).messageText, "waves.txt:2: late in frame 7\n");
    request.scriptText = "return (";
    EXPECT_EQ(RenderScript(request).messageText, "waves.txt:1: unexpected symbol near 'end' in frame 7\n");

    EXPECT_EQ(ScriptNameForMessages(""), "");
    EXPECT_EQ(ScriptNameForMessages("/tmp/some folder/waves.txt"), "waves.txt");
    EXPECT_EQ(ScriptNameForMessages("waves.txt"), "waves.txt");
}

TEST(ScriptDiagnostics, FormatsEachKindOfError)
{
    auto make = [](ScriptErrorKind kind, int line, const char* text, int32_t x, int bands) {
        ScriptError error;
        error.kind = kind;
        error.line = line;
        error.text = text;
        error.message = text;
        error.x = x;
        error.y = x >= 0 ? x + 1 : -1;
        error.bands = bands;
        return error;
    };
    const struct
    {
        ScriptError error;
        bool inSequence;
        const char* name;
        const char* expected;
    } cases[] = {
        {make(ScriptErrorKind::Compile, 4, "'=' expected", -1, 1), false, "", "script:4: '=' expected"},
        {make(ScriptErrorKind::Runtime, 4, "boom", 2, 1), false, "a.txt", "a.txt:4: boom at pixel (2, 3)"},
        {make(ScriptErrorKind::Runtime, 0, "bare", 0, 3), true, "a.txt", "a.txt: bare at pixel (0, 1) in frame -2 (in 3 bands)"},
        {make(ScriptErrorKind::Runtime, 9, "whole", -1, 1), true, "", "script:9: whole in frame -2"},
        // The program's own faults name no script.
        {make(ScriptErrorKind::Fault, 0, "not enough memory to start the script interpreter", -1, 4), false, "a.txt",
         "not enough memory to start the script interpreter (in 4 bands)"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatScriptError(c.error, c.name, c.inSequence, -2), wxString(c.expected));

    // Equal errors merge, keeping the first pixel; compile errors are not a band's.
    std::vector<ScriptError> errors;
    AddScriptError(errors, make(ScriptErrorKind::Runtime, 1, "x", 0, 1));
    AddScriptError(errors, make(ScriptErrorKind::Runtime, 1, "x", 5, 1));
    AddScriptError(errors, make(ScriptErrorKind::Fault, 1, "x", -1, 1));
    AddScriptError(errors, make(ScriptErrorKind::Compile, 1, "c", -1, 1));
    AddScriptError(errors, make(ScriptErrorKind::Compile, 1, "c", -1, 1));
    ASSERT_EQ(errors.size(), 3u);
    EXPECT_EQ(errors[0].bands, 2);
    EXPECT_EQ(errors[0].x, 0);
    EXPECT_EQ(errors[2].bands, 1);
    EXPECT_EQ(FormatScriptErrors(errors, "", false, 0),
              "script:1: x at pixel (0, 1) (in 2 bands)\nx\nscript:1: c\n");
}

TEST(ScriptDiagnostics, ResultCarriesTheFirstFailingPixel)
{
    // Two bands fail; the first in band order comes first.
    RenderResult result = RenderScript(MakeRequest("if y % 16 == 3 and x == 2 then error('e') end\nreturn 0,0,0", 8, 64));
    ASSERT_EQ(result.errors.size(), 1u);
    EXPECT_EQ(result.errors[0].x, 2);
    EXPECT_EQ(result.errors[0].y, 3);
    EXPECT_EQ(result.errors[0].line, 1);
    EXPECT_EQ(result.errors[0].text, "e");
    EXPECT_EQ(result.errors[0].bands, 4);
    // A clean render has none.
    result = RenderScript(MakeRequest("return 1, 2, 3", 8, 8));
    EXPECT_FALSE(result.scriptError);
    EXPECT_TRUE(result.errors.empty());
    EXPECT_EQ(result.messageText, "");
}

TEST(ScriptDiagnostics, CountsWrappedColourValuesInBothModes)
{
    // Per pixel: red -1 wraps everywhere, green 255.9 does not, blue 256 wraps
    // on the left half, so 64 + 32 of 8 x 8.
    RenderResult result = RenderScript(MakeRequest("return -1, 255.9, x < 4 and 256 or -0.5", 8, 8));
    EXPECT_EQ(result.problems.wrapped, 96u);
    // NaN has a count of its own.
    result = RenderScript(MakeRequest("return 0/0, 0, 0", 4, 4));
    EXPECT_EQ(result.problems.wrapped, 0u);
    EXPECT_EQ(result.problems.nan, 16u);
    // Whole image: one red value of 300 and one blue of -2; the zeros do not count.
    result = RenderScript(MakeRequest("-- SERIAL\nr[1][1] = 300\nb[2][3] = -2\nreturn r, g, b", 4, 4));
    EXPECT_EQ(result.problems.wrapped, 2u);
    EXPECT_EQ(PixelAt(result, 0, 0)[0], 300 - 256);
    EXPECT_TRUE(result.errors.empty());
}

}  // namespace
