/*
 * Runs texts with a marked caret through the edit that turns a number literal into a script
 * parameter. For each row, NumberLiteralAt looks for the literal, MakeParameterEditFor builds the
 * edit and ApplyMakeParameterEdit carries it out. The result is compared with the whole expected
 * script and then read back by ReadParamDeclarations. A second test puts proposed names to
 * NewParamNameProblem, where an empty answer means that the name can be used.
 */
#include "core/editor/MakeParameter.h"

#include "core/params/ParamDeclarations.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

// "|" in the text marks where the caret is; it is taken out.
struct Case
{
    const char* text;
    // The script after making the parameter "k"; null: nothing is offered.
    const char* expected;
};

}  // namespace

TEST(MakeParameterTest, EditsTheLiteralUnderTheCaret)
{
    // The expected range follows the value: 3 gives 0 to 6, and -4 gives -8 to 8. Zero has nothing
    // to double, so it gets 0 to 1. The step is one unit of the last digit written, 0.01 for 0.25
    // and 1/16 for 0x1.8, except that zero gets 0.01.
    const Case cases[] = {
        // Integers, decimals, exponents, hexadecimal.
        {"return 3|, 0, 0", "--@param { \"k\", 3, min = 0, max = 6, step = 1 }\nreturn P.k, 0, 0"},
        {"local r = 0.2|5", "--@param { \"k\", 0.25, min = 0, max = 0.5, step = 0.01 }\nlocal r = P.k"},
        {"x = |2.5e-3", "--@param { \"k\", 0.0025, min = 0, max = 0.005, step = 1e-04 }\nx = P.k"},
        {"x = 1e3|", "--@param { \"k\", 1000, min = 0, max = 2000, step = 1 }\nx = P.k"},
        {"x = 0xf|f", "--@param { \"k\", 255, min = 0, max = 510, step = 1 }\nx = P.k"},
        {"x = 0x1.8|", "--@param { \"k\", 1.5, min = 0, max = 3, step = 0.0625 }\nx = P.k"},
        {"x = .5|", "--@param { \"k\", 0.5, min = 0, max = 1, step = 0.1 }\nx = P.k"},
        {"x = 0|", "--@param { \"k\", 0, min = 0, max = 1, step = 0.01 }\nx = P.k"},
        // A unary minus joins the number; a binary one stays an operator.
        {"local a = -0.|5", "--@param { \"k\", -0.5, min = -1, max = 1, step = 0.1 }\nlocal a = P.k"},
        {"return -|1, 0, 0", "--@param { \"k\", -1, min = -2, max = 2, step = 1 }\nreturn P.k, 0, 0"},
        {"local a = f(- 4|)", "--@param { \"k\", -4, min = -8, max = 8, step = 1 }\nlocal a = f(P.k)"},
        {"local a = nx - 3|", "--@param { \"k\", 3, min = 0, max = 6, step = 1 }\nlocal a = nx - P.k"},
        {"local a = t[1]-3|", "--@param { \"k\", 3, min = 0, max = 6, step = 1 }\nlocal a = t[1]-P.k"},
        {"local a = (nx)-|3", "--@param { \"k\", 3, min = 0, max = 6, step = 1 }\nlocal a = (nx)-P.k"},
        {"local a = 2 -|3", "--@param { \"k\", 3, min = 0, max = 6, step = 1 }\nlocal a = 2 -P.k"},
        // -2^2 is -(2^2): the minus stays where it is.
        {"local a = -2|^2", "--@param { \"k\", 2, min = 0, max = 4, step = 1 }\nlocal a = -P.k^2"},
        // After the declarations already there, wherever they are.
        {"--@param { \"a\", 1 }\nreturn 2|",
         "--@param { \"a\", 1 }\n--@param { \"k\", 2, min = 0, max = 4, step = 1 }\nreturn P.k"},
        {"-- header\n  --@param { \"a\", 1 }\n---@param x\nreturn 2|",
         "-- header\n  --@param { \"a\", 1 }\n--@param { \"k\", 2, min = 0, max = 4, step = 1 }\n---@param x\n"
         "return P.k"},
        {"return 5|\n--@param { \"a\", 1 }",
         "return P.k\n--@param { \"a\", 1 }\n--@param { \"k\", 5, min = 0, max = 10, step = 1 }"},
        // Not offered: strings, comments, names, plain code.
        {"local s = \"1|2\"", nullptr},
        {"-- 1|2", nullptr},
        {"--[[ 4|2 ]] return 0", nullptr},
        {"local x12| = 1", nullptr},
        {"return n|x", nullptr},
        {"local a = 1.2.|3", nullptr},
    };
    for (const Case& c : cases)
    {
        wxString text = wxString::FromUTF8(c.text);
        // The mark's index is also the caret's position once the mark is gone. In "return 3|, 0,
        // 0" it is 8, just behind the digit at index 7, so a caret touching the end of a number
        // counts as on it.
        const long caret = text.Find('|');
        text.Remove(caret, 1);
        const std::optional<NumberLiteral> literal = NumberLiteralAt(text, caret);
        if (c.expected == nullptr)
        {
            EXPECT_FALSE(literal.has_value()) << c.text;
            continue;
        }
        // Stops the whole test, not just this row, because the literal is dereferenced next.
        ASSERT_TRUE(literal.has_value()) << c.text;
        const wxString result = ApplyMakeParameterEdit(text, MakeParameterEditFor(text, *literal, "k"));
        EXPECT_EQ(result.utf8_string(), std::string(c.expected)) << c.text;
        // The new declaration is one the script reads without complaint.
        const ParamDeclarations declared = ReadParamDeclarations(result.utf8_string());
        // Notes are checked as well as errors, so a declaration that is accepted with a remark
        // fails too.
        EXPECT_TRUE(declared.Ok() && declared.notes.empty()) << result;
        EXPECT_NE(declared.Find("k"), nullptr) << result;
    }
}

TEST(MakeParameterTest, NamesMustBeNewLuaNames)
{
    const wxString script = "--@param { \"radius\", 0.5 }\nreturn 1, 2, 3";
    // The last name is well formed and fails only because the script above declares it.
    for (const char* bad : {"", "1abc", "end", "a b", "a-b", "P.x", "gr\xc3\xbcn", "radius"})
        EXPECT_FALSE(NewParamNameProblem(script, wxString::FromUTF8(bad)).empty()) << bad;
    EXPECT_NE(NewParamNameProblem(script, "radius").Find("declared"), wxNOT_FOUND);
    EXPECT_NE(NewParamNameProblem(script, "end").Find("Lua's own words"), wxNOT_FOUND);
    EXPECT_NE(NewParamNameProblem(script, "1abc").Find("not a Lua name"), wxNOT_FOUND);
    // Case matters, so "Radius" is free beside "radius", and "P" is accepted although scripts read
    // their parameters through P.
    for (const char* good : {"speed", "_x", "P", "Radius", "r2"})
        EXPECT_TRUE(NewParamNameProblem(script, good).empty()) << good;
}
