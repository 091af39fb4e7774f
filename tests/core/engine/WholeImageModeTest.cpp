/*
 * Renders small scripts in the mode where a script returns the whole image as three tables, and
 * checks the pixels and messages that come back. A "-- SERIAL" marker in the script selects the
 * mode. The script becomes the body of a generated function that first fills r, g and b with
 * zeros, so line numbers in raw errors run ahead of the script's own and are mapped back for the
 * message.
 */
#include "RenderTestUtil.h"
#include "core/engine/ScriptDiagnostics.h"

#include <gtest/gtest.h>

namespace
{

RenderResult RenderWholeImageBody(const wxString& body, int32_t width = 3, int32_t height = 2, int32_t seqIndex = 0)
{
    RenderRequest request = MakeRequest("-- SERIAL\n" + body, width, height);
    request.seqIndex = seqIndex;
    return RenderScript(request);
}

}  // namespace

TEST(WholeImageModeTest, WrapsTheBodyWithZeroFilledTables)
{
    EXPECT_EQ(WrapWholeImageScript("return r, g, b"),
              "function script(width,height,seqIndex)\nr = {}\ng = {}\nb = {}\n"
              "for i = 1, height do\nr[i] = {}\ng[i] = {}\nb[i] = {}\n"
              "for j = 1, width do\nr[i][j] = 0\ng[i][j] = 0\nb[i][j] = 0\nend end\n"
              "return r, g, b\nend\n");
}

TEST(WholeImageModeTest, ReadsTheThreeTablesIntoPixels)
{
    // Tables are indexed from 1, row first, so [2][3] is the pixel at x 2, y 1. Numbers drop their
    // fraction and keep the low eight bits: 263 gives 7, -1 gives 255 and 255.7 gives 255. Numeric
    // strings convert, while tables and booleans count as 0.
    const struct
    {
        const char* body;
        std::array<int, 3> topLeft;
        std::array<int, 3> bottomRight;
    } cases[] = {
        {"return r, g, b", {0, 0, 0}, {0, 0, 0}},
        {"r[1][1] = 255 return r, g, b", {255, 0, 0}, {0, 0, 0}},
        {"b[2][3] = 256 + 7 g[2][3] = -1 r[2][3] = '17' return r, g, b", {0, 0, 0}, {17, 255, 7}},
        {"r[1][1] = 255.7 g[1][1] = {} b[1][1] = true return r, g, b", {255, 0, 0}, {0, 0, 0}},
        {"r[1][1] = seqIndex return r, g, b", {9, 0, 0}, {0, 0, 0}},
        {"r[1][1] = C.BytesToShortBE(0, 200) return r, g, b", {200, 0, 0}, {0, 0, 0}},
        // Any three tables of the right shape; extra rows and columns are not read.
        {"local t = {} for i = 1, 5 do t[i] = {} for j = 1, 9 do t[i][j] = i * 10 + j end end\n"
         "return t, t, t",
         {11, 11, 11}, {23, 23, 23}},
        // Raw reads: a metatable does not fill holes.
        {"r[1] = setmetatable({}, {__index = function() return 99 end}) return r, g, b", {0, 0, 0}, {0, 0, 0}},
        // Whatever is not a table reads as zeros, at either level.
        {"return", {0, 0, 0}, {0, 0, 0}},
        {"r[2] = 7 r[1][1] = 1 return r, 'x', 5", {1, 0, 0}, {0, 0, 0}},
    };
    for (const auto& c : cases)
    {
        RenderResult result = RenderWholeImageBody(c.body, 3, 2, 9);
        ASSERT_TRUE(result.pixels.data);
        EXPECT_EQ(result.messageText, "") << c.body;
        EXPECT_EQ(PixelAt(result, 0, 0), c.topLeft) << c.body;
        EXPECT_EQ(PixelAt(result, 2, 1), c.bottomRight) << c.body;
    }
}

TEST(WholeImageModeTest, ErrorsGoToTheMessageAsOneLine)
{
    const struct
    {
        const char* body;
        const char* needle;
    } cases[] = {
        {"return (", "script:2: unexpected symbol near 'end'"},
        {"local p = C.GetRGB(0, 0, 0, 0)", "GetRGB"},
        {"return x + 1", "global 'x'"},
        {"error({})", "(error object is a table value)"},
    };
    for (const auto& c : cases)
    {
        RenderResult result = RenderWholeImageBody(c.body);
        EXPECT_TRUE(result.scriptError) << c.body;
        EXPECT_NE(result.messageText.find(c.needle), wxString::npos) << result.messageText;
        EXPECT_EQ(result.messageText.Freq('\n'), 1) << c.body;
        EXPECT_TRUE(result.messageText.EndsWith("\n")) << c.body;
        EXPECT_TRUE(result.pixels.data);
    }
}

TEST(WholeImageModeTest, UserLineOneIsTheInterpretersLineFourteen)
{
    // The marker goes on the user's first line here, so the error is on it.
    RenderResult result = RenderScript(MakeRequest("error('here') -- SERIAL", 2, 2));
    EXPECT_EQ(result.messageText, "script:1: here\n");
    ASSERT_EQ(result.errors.size(), 1u);
    EXPECT_EQ(result.errors[0].message, ScriptChunkPrefix(true) + "14: here");
}

TEST(WholeImageModeTest, PerPixelHostFunctionsAreAbsent)
{
    RenderResult result = RenderWholeImageBody("r[1][1] = (C.GetRGB == nil and C.GetTableValue == nil) and 1 or 0 return r, g, b");
    EXPECT_EQ(PixelAt(result, 0, 0)[0], 1);
}
