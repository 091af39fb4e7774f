// Reading --@param lines: what each declaration becomes, the faults that
// stop a render (with their line), and the defaults clamped with a note.

#include "core/params/ParamDeclarations.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

// Feeds short scripts to ReadParamDeclarations and checks the three lists it returns: the
// declarations, the errors and the notes. Errors() joins the error messages into one string, so
// comparing it with an empty string demands a faultless read and also prints the messages when
// that fails. The tests go from good declarations, through inferred types and optional fields, to
// faults, clamped defaults and the limit on evaluation. The tables of cases put one declaration in
// each script, so a message cannot have come from another.
std::string Errors(const ParamDeclarations& read)
{
    std::string text;
    for (const ParamMessage& error : read.errors)
        text += FormatParamMessage(error) + "\n";
    return text;
}

TEST(ParamDeclarations, ReadsTheExampleDeclarationsInScriptOrder)
{
    // The literals join into one string and each ends in a newline, so the nth literal is line n
    // of the script. The line numbers expected below rest on that.
    const std::string script =
        "--@param { \"radius\", 0.25, min = 0, max = 1, step = 0.01, label = \"Radius\" }\n"
        "--@param { \"tint\", type = \"color\", default = {255, 160, 60} }\n"
        "--@param { \"centre\", type = \"point\", default = {0.5, 0.5} }\n"
        "--@param { \"mode\", type = \"choice\", values = {\"waves\", \"rings\"}, labels = {\"Waves\", \"Rings\"} }\n"
        "--@param { \"zoom\", 1, min = 0.001, max = 1000, scale = \"log\" }\n"
        "--@param { \"count\", 8, type = \"int\", min = 1, max = 64 }\n"
        "--@param { \"invert\", false }\n"
        "return x, y, 0\n";
    const ParamDeclarations read = ReadParamDeclarations(script);
    // A fatal assertion, as is the one on the size: the indexing below would run past the end of a
    // short list.
    ASSERT_EQ(Errors(read), "");
    EXPECT_TRUE(read.notes.empty());
    ASSERT_EQ(read.list.size(), 7u);
    const ParamDeclaration& radius = read.list[0];
    EXPECT_EQ(radius.name, "radius");
    EXPECT_EQ(radius.line, 1);
    EXPECT_EQ(radius.type, ParamType::Number);
    // Both sides are ParamValues, so the kind held counts as well as the number: radius must hold
    // a double, while count further down must hold an int64_t.
    EXPECT_EQ(radius.defaultValue, ParamValue(0.25));
    EXPECT_EQ(radius.min, 0.0);
    EXPECT_EQ(radius.max, 1.0);
    EXPECT_EQ(radius.step, 0.01);
    EXPECT_EQ(radius.label, "Radius");
    // Neither live nor random is written in the script, so this fixes what a missing one means:
    // true.
    EXPECT_TRUE(radius.live);
    EXPECT_TRUE(radius.random);
    EXPECT_EQ(read.list[1].defaultValue, ParamValue(ParamColor{255, 160, 60}));
    EXPECT_EQ(read.list[2].defaultValue, ParamValue(ParamPoint{0.5, 0.5}));
    const ParamDeclaration& mode = read.list[3];
    EXPECT_EQ(mode.type, ParamType::Choice);
    // The line gives no default, so the first entry of values stands in.
    EXPECT_EQ(mode.defaultValue, ParamValue(std::string("waves")));
    EXPECT_EQ(mode.values, (std::vector<std::string>{"waves", "rings"}));
    EXPECT_EQ(mode.labels, (std::vector<std::string>{"Waves", "Rings"}));
    EXPECT_TRUE(read.list[4].logScale);
    EXPECT_EQ(read.list[5].defaultValue, ParamValue(int64_t(8)));
    EXPECT_EQ(read.list[6].defaultValue, ParamValue(false));
    EXPECT_EQ(read.list[6].line, 7);
}

// A number as default gives Number even when it is whole, as with -2; an int must be asked for
// with type. A boolean gives Bool, and the presence of values gives Choice, with or without a
// default.
TEST(ParamDeclarations, InfersTypeAndDefault)
{
    struct Case
    {
        const char* declaration;
        ParamType type;
        ParamValue defaultValue;
    };
    // Where no default is given, one is made up from the type: false, the first choice, black, or
    // the middle point. For numbers it is 0 moved into the limits: min = 3 gives 3, max = -1 gives
    // -1, and no limits give 0. 9007199254740992 is 2^53, the end of the range in which a double
    // holds every whole number exactly, so the int must arrive unrounded.
    const Case cases[] = {
        {"{ \"a\", 1.5 }", ParamType::Number, 1.5},
        {"{ \"a\", default = -2 }", ParamType::Number, -2.0},
        {"{ \"a\", true }", ParamType::Bool, true},
        {"{ \"a\", type = \"bool\" }", ParamType::Bool, false},
        {"{ \"a\", values = {\"x\", \"y\"} }", ParamType::Choice, std::string("x")},
        {"{ \"a\", \"y\", values = {\"x\", \"y\"} }", ParamType::Choice, std::string("y")},
        {"{ \"a\", type = \"int\", min = 3, max = 9 }", ParamType::Int, int64_t(3)},
        {"{ \"a\", type = \"number\", max = -1 }", ParamType::Number, -1.0},
        {"{ \"a\", type = \"number\" }", ParamType::Number, 0.0},
        {"{ \"a\", 9007199254740992, type = \"int\" }", ParamType::Int, int64_t(9007199254740992)},
        {"{ \"a\", type = \"color\" }", ParamType::Color, ParamColor{0, 0, 0}},
        {"{ \"a\", type = \"point\" }", ParamType::Point, ParamPoint{0.5, 0.5}},
        {"{ \"a\", {0, 1}, type = \"point\" }", ParamType::Point, ParamPoint{0, 1}},
    };
    for (const Case& c : cases)
    {
        // No newline follows the declaration, so a marker on an unfinished last line has to be
        // found too.
        const ParamDeclarations read = ReadParamDeclarations(std::string("--@param ") + c.declaration);
        ASSERT_EQ(Errors(read), "") << c.declaration;
        ASSERT_EQ(read.list.size(), 1u) << c.declaration;
        EXPECT_EQ(read.list[0].type, c.type) << c.declaration;
        EXPECT_EQ(read.list[0].defaultValue, c.defaultValue) << c.declaration;
        // A made-up default that starts inside the limits is no clamping: min = 3 giving 3 must
        // not leave a note.
        EXPECT_TRUE(read.notes.empty()) << c.declaration;
    }
}

TEST(ParamDeclarations, ReadsEveryOptionalField)
{
    const ParamDeclarations read = ReadParamDeclarations(
        "--@param { \"speed\", 2, min = 0, max = 10, soft_min = 1, soft_max = 5, step = 0.5, digits = 3,"
        " label = \"Speed\", help = \"How fast\", group = \"Motion\", live = false, random = false,"
        " was = {\"velocity\", \"v\"} }\n"
        "--@param { \"r\", 1, was = \"radius\" } -- a trailing comment\n");
    ASSERT_EQ(Errors(read), "");
    ASSERT_EQ(read.list.size(), 2u);
    const ParamDeclaration& speed = read.list[0];
    EXPECT_EQ(speed.softMin, 1.0);
    EXPECT_EQ(speed.softMax, 5.0);
    EXPECT_EQ(speed.digits, 3);
    EXPECT_EQ(speed.help, "How fast");
    EXPECT_EQ(speed.group, "Motion");
    EXPECT_FALSE(speed.live);
    EXPECT_FALSE(speed.random);
    EXPECT_EQ(speed.was, (std::vector<std::string>{"velocity", "v"}));
    // One plain string for was is read as a list of one name.
    EXPECT_EQ(read.list[1].was, (std::vector<std::string>{"radius"}));
    // Without a label the name itself is shown.
    EXPECT_EQ(read.list[1].ShownLabel(), "r");
    // The word in strings is text, not a function.
    const ParamDeclarations words =
        ReadParamDeclarations("--@param { \"a\", 1, label = \"a function\", help = [==[function]]]==] }");
    ASSERT_EQ(Errors(words), "");
    // A long string opened with two equals signs closes only at the same two, so of the three
    // brackets after the word, the first two belong to the text and the third starts the closing
    // mark.
    EXPECT_EQ(words.list[0].help, "function]]");
}

TEST(ParamDeclarations, FindsOnlyLinesThatStartWithTheMarker)
{
    // The marker must be the first thing on the line after blanks. In "---@param" the marker's
    // text does occur, but one character in, so a plain search would take it wrongly; the same
    // goes for the comment and the string. No space is needed between the marker and the brace.
    const std::string script =
        "  \t--@param { \"indented\", 1 }\r\n"  // blanks before it, Windows line end
        "---@param x number\n"                   // a LuaDoc annotation
        "-- --@param { \"quoted\", 1 }\n"
        "local s = \"--@param { 'inside', 1 }\"\n"
        "--@param{\"tight\", 2}\n"
        "return 0, 0, 0\n";
    const ParamDeclarations read = ReadParamDeclarations(script);
    ASSERT_EQ(Errors(read), "");
    ASSERT_EQ(read.list.size(), 2u);
    EXPECT_EQ(read.list[0].name, "indented");
    EXPECT_EQ(read.list[0].line, 1);
    EXPECT_EQ(read.list[1].name, "tight");
    // Lines that declare nothing still count, and the Windows line end counts once: the tight
    // declaration is the fifth line, though only the second one found.
    EXPECT_EQ(read.list[1].line, 5);
}

TEST(ParamDeclarations, BadDeclarationsGiveTheirLineAndWhy)
{
    // The message is a fragment to be found inside the error's text, so a case may leave out the
    // "parameter 'a': " in front or the tail.
    struct Case
    {
        const char* declaration;
        const char* message;
    };
    // The cases follow the stages of reading. First the text must be a single table constructor.
    // Then it is evaluated with no globals, so os and tonumber are nil, and even a string has no
    // methods. A function is refused by its own message: the endless loop is not reported as
    // running too long, and joining a function to a string is not reported as a bad concatenation.
    // After that come the name, unknown keys, and the rules for each type.
    const Case cases[] = {
        {"{ \"a\", 1", "it does not parse: '}' expected near <eof>"},
        {"", "expected a table constructor after --@param"},
        {"\"a\", 1", "expected a table constructor after --@param"},
        {"{ \"a\", 1 } , os.exit()", "it is not one table constructor { ... }: there is more after its closing }"},
        {"{ \"a\", 1 }; x = 1", "there is more after its closing }"},
        {"{ \"a\", 1 }.x", "there is more after its closing }"},
        {"{ \"a\", os.exit() }", "it cannot be evaluated: attempt to index global 'os' (a nil value)"},
        {"{ \"a\", tonumber(\"1\") }", "it cannot be evaluated: attempt to call global 'tonumber' (a nil value)"},
        {"{ \"a\", (\"x\"):rep(10) }", "it cannot be evaluated: attempt to index constant 'x' (a string value)"},
        {"{ \"a\", (function() while true do end end)() }", "a declaration holds constants only: no function"},
        {"{ \"a\", 1, help = \"x\" .. function() end }", "a declaration holds constants only: no function"},
        {"{ \"a\", ({})() }", "it cannot be evaluated: attempt to call a table value"},
        {"{ 1, 2 }", "the first entry must be the parameter's name in quotes, not a number"},
        {"{ type = \"int\" }", "the first entry must be the parameter's name"},
        {"{ \"1x\", 1 }", "the name '1x' is not a Lua name"},
        {"{ \"end\", 1 }", "the name 'end' is not a Lua name"},
        {"{ \"my-name\", 1 }", "the name 'my-name' is not a Lua name"},
        {"{ \"a\", 1, 3 }", "unexpected entry [3]"},
        {"{ \"a\", 1, [true] = 1 }", "unexpected key (a boolean)"},
        {"{ \"a\", 1, mni = 0 }",
         "unknown field 'mni'; known fields: default, type, min, max, soft_min, soft_max, step, digits, scale, label, "
         "help, group, live, random, was, values, labels"},
        {"{ \"a\", 1, type = \"colour\" }",
         "parameter 'a': unknown type 'colour'; known types: number, int, bool, choice, color, point"},
        {"{ \"a\", 1, min = 2, max = 1 }", "parameter 'a': min (2) is greater than max (1)"},
        {"{ \"a\", 1, soft_min = 2, soft_max = 1 }", "parameter 'a': soft_min (2) is greater than soft_max (1)"},
        {"{ \"a\", 1, min = \"a\" }", "parameter 'a': field 'min' must be a number, not a string"},
        {"{ \"a\", 1, label = 5 }", "parameter 'a': field 'label' must be a string, not a number"},
        {"{ \"a\", 1, live = 0 }", "parameter 'a': field 'live' must be true or false, not a number"},
        {"{ \"a\", 1, max = 1/0 }", "parameter 'a': field 'max' must be a finite number"},
        {"{ \"a\", 1, step = 0 }", "parameter 'a': step must be greater than 0, not 0"},
        {"{ \"a\", 1, digits = 2.5 }", "parameter 'a': digits must be a whole number from 0 to 17, not 2.5"},
        {"{ \"a\", 1, scale = \"log\" }", "parameter 'a': scale = \"log\" needs min greater than 0"},
        {"{ \"a\", 1, scale = \"log\", min = 0 }", "parameter 'a': scale = \"log\" needs min greater than 0 (min is 0)"},
        {"{ \"a\", 1, scale = \"exp\" }", "parameter 'a': unknown scale 'exp'; known scales: linear, log"},
        {"{ \"a\", type = \"choice\" }", "parameter 'a': a choice needs values = {\"a\", \"b\", ...}"},
        {"{ \"a\", type = \"choice\", values = {} }", "parameter 'a': a choice needs at least one value"},
        {"{ \"a\", values = {\"x\", 2} }", "parameter 'a': field 'values' must be a list of strings, but holds a number"},
        {"{ \"a\", values = {\"x\", \"x\"} }", "parameter 'a': the value 'x' is given twice"},
        {"{ \"a\", values = {\"x\", \"y\"}, labels = {\"X\"} }",
         "parameter 'a': labels has 1 entries for 2 values; give one label for each value"},
        {"{ \"a\", \"z\", values = {\"x\", \"y\"} }", "parameter 'a': the default 'z' is not one of the values"},
        {"{ \"a\", 1, values = {\"x\"} }", "parameter 'a': field 'values' is for choice parameters, not number"},
        {"{ \"a\", true, min = 0 }", "parameter 'a': field 'min' is for number and int parameters, not bool"},
        {"{ \"a\", type = \"color\", default = {255, 0} }",
         "parameter 'a': a color default is {r, g, b}: three whole numbers from 0 to 255"},
        {"{ \"a\", type = \"color\", default = {1, 2, 3, 4} }", "a color default is {r, g, b}"},
        {"{ \"a\", type = \"color\", default = {1, 2, 3.5} }", "a color default is {r, g, b}"},
        {"{ \"a\", type = \"color\", default = {1, 2, 3, x = 1} }", "a color default is {r, g, b}"},
        {"{ \"a\", type = \"point\", default = {0.5} }",
         "parameter 'a': a point default is {nx, ny}: two numbers from 0 to 1"},
        {"{ \"a\", type = \"point\", default = {\"0\", 1} }", "a point default is {nx, ny}"},
        {"{ \"a\", 2.5, type = \"int\" }", "parameter 'a': the default of an int parameter must be a whole number, not 2.5"},
        {"{ \"a\", 1, type = \"int\", max = 9.5 }", "field 'max' of an int parameter must be a whole number, not 9.5"},
        {"{ \"a\", 1, default = 2 }", "parameter 'a': the default is given twice"},
        {"{ \"a\", \"x\" }", "parameter 'a': cannot tell the type from a default that is a string"},
        {"{ \"a\", {1, 2, 3} }", "parameter 'a': a table default needs type = \"color\" or type = \"point\""},
        {"{ \"a\" }", "parameter 'a': give a default or a type"},
        {"{ \"a\", type = \"bool\", default = 1 }", "the default of a bool parameter must be true or false, not a number"},
        {"{ \"a\", 1, was = {\"b\", \"2c\"} }", "parameter 'a': 'was' holds '2c', which is not a Lua name"},
    };
    for (const Case& c : cases)
    {
        const std::string script = std::string("local a = 1\n--@param ") + c.declaration + "\nreturn 0, 0, 0\n";
        const ParamDeclarations read = ReadParamDeclarations(script);
        // Exactly one error: the first fault ends the reading of that declaration, so one mistake
        // does not bring a string of further messages.
        ASSERT_EQ(read.errors.size(), 1u) << c.declaration << "\n" << Errors(read);
        EXPECT_EQ(read.errors[0].line, 2) << c.declaration;
        EXPECT_NE(read.errors[0].text.find(c.message), std::string::npos)
            << c.declaration << "\n got: " << read.errors[0].text << "\n want: " << c.message;
        // A faulty declaration is left out as a whole; the list does not hold a half-filled one.
        EXPECT_TRUE(read.list.empty()) << c.declaration;
    }
}

TEST(ParamDeclarations, OtherFaultsOfTheWholeScript)
{
    const ParamDeclarations read = ReadParamDeclarations(
        "--@param { \"a\", 1 }\n"
        "--@params { \"b\", 1 }\n"
        "--@param { \"a\", 2 }\n"
        "--@param { \"c\", 1, min = 5, max = 1 }\n"
        "--@param { \"d\", 1 }\n");
    ASSERT_EQ(read.errors.size(), 3u) << Errors(read);
    EXPECT_EQ(FormatParamMessage(read.errors[0]), "line 2: '--@params' is not a declaration; write --@param { ... }");
    // The first declaration of a name holds and the later one is dropped; the message points back
    // to the one kept.
    EXPECT_EQ(FormatParamMessage(read.errors[1]), "line 3: parameter 'a' is declared twice (first at line 1)");
    EXPECT_EQ(read.errors[2].line, 4);
    // The good ones are still read, for the panel to show while the rest is mended.
    ASSERT_EQ(read.list.size(), 2u);
    EXPECT_EQ(read.list[1].name, "d");
    // The list can hold entries although the read failed, so a caller must ask Ok() and not
    // whether the list is empty.
    EXPECT_FALSE(read.Ok());
}

TEST(ParamDeclarations, DefaultsOutsideTheirLimitsAreClampedWithANote)
{
    struct Case
    {
        const char* declaration;
        ParamValue defaultValue;
        const char* note;
    };
    // A value outside its limits moves to the nearest one and is noted, not refused: 2 within 0 to
    // 1 becomes 1. Colors and points are clamped part by part, so {300, -4, 7} becomes {255, 0,
    // 7}. In the last case the default 1 is fine and it is the soft limit that moves, from 9 to
    // the hard maximum 4.
    const Case cases[] = {
        {"{ \"a\", 2, min = 0, max = 1 }", 1.0, "parameter 'a': the default 2 is above 1; it is 1 now"},
        {"{ \"a\", -0.5, min = 0 }", 0.0, "parameter 'a': the default -0.5 is below 0; it is 0 now"},
        {"{ \"a\", 100, type = \"int\", min = 1, max = 64 }", int64_t(64), "the default 100 is above 64; it is 64 now"},
        {"{ \"a\", type = \"color\", default = {300, -4, 7} }", ParamColor{255, 0, 7}, "red 300 is above 255"},
        {"{ \"a\", type = \"point\", default = {1.5, 0.25} }", ParamPoint{1, 0.25}, "nx 1.5 is above 1; it is 1 now"},
        {"{ \"a\", 1, min = 0, max = 4, soft_max = 9 }", 1.0, "soft_max 9 is above max; it is 4 now"},
    };
    for (const Case& c : cases)
    {
        const ParamDeclarations read = ReadParamDeclarations(std::string("\n--@param ") + c.declaration);
        ASSERT_EQ(Errors(read), "") << c.declaration;
        ASSERT_EQ(read.list.size(), 1u);
        EXPECT_EQ(read.list[0].defaultValue, c.defaultValue) << c.declaration;
        // At least one note is asked for, not exactly one, because the color case has two parts
        // out of range; only the first note is compared.
        ASSERT_FALSE(read.notes.empty()) << c.declaration;
        EXPECT_EQ(read.notes[0].line, 2);
        EXPECT_NE(read.notes[0].text.find(c.note), std::string::npos) << read.notes[0].text;
    }
    // The cases above hold just the default, so the moved soft limit itself is checked here.
    const ParamDeclarations soft = ReadParamDeclarations("--@param { \"a\", 1, min = 0, max = 4, soft_max = 9 }");
    EXPECT_EQ(soft.list[0].softMax, 4.0);
}

TEST(ParamDeclarations, AnInstructionBudgetStopsALongEvaluation)
{
    // #{} is not folded by the compiler: each costs instructions at run time.
    std::string sum = "#{}";
    // One more " + #{}" makes a table, takes its length and adds, so about three instructions.
    // With a budget of N, N / 2 additions cost about 1.5 N, enough to pass it whatever its value.
    for (int i = 0; i < kParamDeclarationInstructions / 2; ++i)
        sum += " + #{}";
    const ParamDeclarations read = ReadParamDeclarations("--@param { \"a\", " + sum + " }");
    ASSERT_EQ(read.errors.size(), 1u);
    EXPECT_EQ(read.errors[0].text, "it cannot be evaluated: it runs too long: a declaration holds constants only");
    // The same expression with two terms is accepted, so it is the length of the run that is
    // refused, not the operator or the empty tables.
    const ParamDeclarations shortSum = ReadParamDeclarations("--@param { \"a\", #{} + #{} }");
    EXPECT_EQ(Errors(shortSum), "");
}

}  // namespace
