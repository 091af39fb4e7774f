// Declared parameters in a render: read before any pixel, the same P in
// every interpreter of both modes, bad declarations shown as a script that
// does not compile is.

#include "RenderTestUtil.h"
#include "core/engine/LuaState.h"
#include "core/params/ParamDeclarations.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{

// To Lua these lines are comments. Each must end in a line break, or the script text appended to
// them would become part of the last comment.
const char kDeclarations[] = "--@param { \"level\", 40, type = \"int\", min = 0, max = 255 }\n"
                             "--@param { \"tint\", type = \"color\", default = {1, 2, 3} }\n"
                             "--@param { \"on\", true }\n";

// Starts from the defaults that the script declares and replaces only "level". The script has to
// declare that name, because the result of Find is dereferenced unchecked.
std::shared_ptr<const ParamSet> Values(const wxString& script, int64_t level)
{
    const ParamDeclarations declared = ReadParamDeclarations(ToScriptBytes(script));
    ParamSet set = DefaultParamSet(declared);
    *set.Find("level") = level;
    return std::make_shared<const ParamSet>(std::move(set));
}

}  // namespace

// Eight rows give each band two, so the loop over the rows reads P from every band's interpreter.
// P.tint[3] counts from 1 and is the last component of the colour, 3.
TEST(ScriptParams, EveryBandAndTheWholeImageModeReadTheSameValues)
{
    const wxString perPixel = wxString(kDeclarations) + "return P.level, P.tint[3], P.on and 9 or 0";
    const wxString wholeImage = wxString(kDeclarations)
                                + "-- SERIAL\nfor y = 1, height do for x = 1, width do\n"
                                  "r[y][x] = P.level; g[y][x] = P.tint[3]; b[y][x] = P.on and 9 or 0\n"
                                  "end end\nreturn r, g, b";
    for (const wxString& script : {perPixel, wholeImage})
    {
        SCOPED_TRACE(script);
        RenderRequest request = MakeRequest(script, 3, 8);
        // Defaults when the caller gives none.
        RenderResult result = RenderScript(request);
        ASSERT_FALSE(result.scriptError) << result.messageText;
        for (int y = 0; y < 8; ++y)
            EXPECT_EQ(PixelAt(result, 2, y), (std::array<int, 3>{40, 3, 9}));
        // The caller's values.
        request.params = Values(script, 200);
        result = RenderScript(request);
        EXPECT_EQ(PixelAt(result, 0, 7), (std::array<int, 3>{200, 3, 9}));
    }
}

TEST(ScriptParams, AValueThatNoLongerFitsItsDeclarationIsTheDefault)
{
    const wxString before = wxString(kDeclarations) + "return P.level, 0, 0";
    RenderRequest request = MakeRequest(before, 2, 2);
    // The values are built from the unedited text, where 200 is within the limit of 255. The
    // request keeps them while its script text changes below.
    request.params = Values(before, 200);
    // The declaration was edited: 200 is now past its limit.
    request.scriptText.Replace("max = 255", "max = 100");
    const RenderResult result = RenderScript(request);
    ASSERT_FALSE(result.scriptError) << result.messageText;
    // The result is the declared default 40, not 100: a stored value out of range is dropped, not
    // moved to the nearest limit.
    EXPECT_EQ(PixelAt(result, 1, 1)[0], 40);
}

// The body would paint white, so a black pixel shows that it did not run. The pixel buffer is
// still allocated, as it is after a compile error.
TEST(ScriptParams, BadDeclarationsRenderNothingAndNameTheirLine)
{
    RenderRequest request = MakeRequest("local a = 1\n--@param { \"r\", 1, min = 3, max = 1 }\nreturn 255, 255, 255", 2, 2);
    request.scriptName = "waves.txt";
    const RenderResult result = RenderScript(request);
    ASSERT_TRUE(result.scriptError);
    ASSERT_EQ(result.errors.size(), 1u);
    EXPECT_EQ(result.errors[0].kind, ScriptErrorKind::Compile);
    EXPECT_EQ(result.errors[0].line, 2);
    EXPECT_EQ(result.messageText, "waves.txt:2: parameter 'r': min (3) is greater than max (1)\n");
    ASSERT_TRUE(result.pixels.data);
    EXPECT_EQ(PixelAt(result, 1, 1), (std::array<int, 3>{0, 0, 0}));
}

// The default 5 is lowered to the maximum 2 and the script runs with that. The note also appears
// in messageText, so text there does not by itself mean failure; scriptError tells the two apart.
TEST(ScriptParams, AClampedDefaultIsANoteNotAnError)
{
    const RenderResult result = RenderScript(MakeRequest("--@param { \"zoom\", 5, min = 0, max = 2 }\nreturn P.zoom, 0, 0", 1, 1));
    EXPECT_FALSE(result.scriptError);
    EXPECT_EQ(PixelAt(result, 0, 0)[0], 2);
    EXPECT_EQ(result.paramNotes, "script:1: parameter 'zoom': the default 5 is above 2; it is 2 now\n");
    EXPECT_EQ(result.messageText, result.paramNotes);
}

TEST(ScriptParams, WritingPOrReadingAnUndeclaredNameIsTheScriptsError)
{
    const struct
    {
        const char* body;
        const char* message;
    } cases[] = {
        {"P.level = 3\nreturn 0, 0, 0", "script:2: P is read-only: cannot set P.level at pixel (0, 0)"},
        {"return P.nope, 0, 0", "script:2: no parameter named 'nope' at pixel (0, 0)"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.body);
        const RenderResult result
            = RenderScript(MakeRequest(wxString("--@param { \"level\", 1 }\n") + c.body, 1, 1));
        ASSERT_TRUE(result.scriptError);
        EXPECT_EQ(MessageLines(result), std::vector<wxString>{c.message});
    }
}
