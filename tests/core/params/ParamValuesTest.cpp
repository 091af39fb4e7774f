// Values by type from text (the --set spelling), the order in which the
// layers of values are merged, and the values an edit of the declarations
// keeps.

#include "core/params/ParamFile.h"
#include "core/params/ParamValues.h"

#include "../../TempDir.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdlib>
#include <string>

namespace
{

// Every value type is here, with and without limits. The order matters: error messages list the
// names in it and merged values follow it. mode has no default, so its first choice, waves, is
// taken.
const char kScript[] =
    "--@param { \"radius\", 0.25, min = 0, max = 1, soft_max = 0.5 }\n"
    "--@param { \"count\", 8, type = \"int\", min = 1, max = 64 }\n"
    "--@param { \"big\", 0, type = \"int\" }\n"
    "--@param { \"free\", 0 }\n"
    "--@param { \"invert\", false }\n"
    "--@param { \"tint\", type = \"color\", default = {255, 160, 60} }\n"
    "--@param { \"centre\", type = \"point\" }\n"
    "--@param { \"mode\", type = \"choice\", values = {\"waves\", \"rings\"} }\n";

const ParamDeclarations& Declarations()
{
    // Read once, at the first call, and shared by the tests as const. Tests that need other
    // declarations read their own.
    static const ParamDeclarations read = ReadParamDeclarations(kScript);
    return read;
}

TEST(ParamValues, ReadsGoodValuesByType)
{
    // Must hold before the table is run, because the result of Find is dereferenced there without
    // a check.
    ASSERT_TRUE(Declarations().Ok());
    struct Case
    {
        const char* name;
        const char* text;
        // Compared as a variant, so the type has to match as well as the number: "8.0" for count
        // must come back as an int64_t and not as a double.
        ParamValue value;
    };
    // An int takes any spelling whose value is whole, so "1e1" gives 10. In a short colour each
    // digit is doubled: #fa3 is ff, aa, 33, which gives 255, 170, 51. The big value is minus 2 to
    // the power 53, the end of the range in which a double holds every whole number.
    const Case cases[] = {
        {"radius", "0.5", 0.5},
        {"radius", " .75 ", 0.75},
        {"radius", "+1", 1.0},
        {"radius", "1e-3", 0.001},
        {"radius", "0.9", 0.9},  // past soft_max: soft limits do not restrict
        {"radius", "-0", -0.0},
        {"free", "-1.5E+3", -1500.0},
        {"free", "1e-300", 1e-300},
        {"count", "64", int64_t(64)},
        {"count", "8.0", int64_t(8)},
        {"count", "1e1", int64_t(10)},
        {"big", "-9007199254740992", int64_t(-9007199254740992)},
        {"invert", "true", true},
        {"invert", "FALSE", false},
        {"invert", "1", true},
        {"invert", "0", false},
        {"tint", "255,160,60", ParamColor{255, 160, 60}},
        {"tint", " 0 , 1 ,2 ", ParamColor{0, 1, 2}},
        {"tint", "#ffa03c", ParamColor{255, 160, 60}},
        {"tint", "#FFA03C", ParamColor{255, 160, 60}},
        {"tint", "#fa3", ParamColor{255, 170, 51}},
        {"centre", "0.3,0.7", ParamPoint{0.3, 0.7}},
        {"centre", "0, 1", ParamPoint{0, 1}},
        {"mode", "rings", std::string("rings")},
    };
    for (const Case& c : cases)
    {
        ParamValue value;
        std::string error;
        EXPECT_TRUE(ParseParamValue(*Declarations().Find(c.name), c.text, value, error)) << c.text << ": " << error;
        EXPECT_EQ(value, c.value) << c.name << " " << c.text;
    }
    // -0.0 and 0.0 compare equal, so the table above cannot show whether the sign was kept;
    // signbit can.
    ParamValue negativeZero;
    std::string error;
    ASSERT_TRUE(ParseParamValue(*Declarations().Find("radius"), "-0", negativeZero, error));
    EXPECT_TRUE(std::signbit(std::get<double>(negativeZero)));
}

TEST(ParamValues, RefusesBadValuesNamingWhatIsAllowed)
{
    struct Case
    {
        const char* name;
        const char* text;
        // Looked for as a part of the error, so one row per kind of fault spells out the whole
        // message and the others only its end.
        const char* message;
    };
    // Among these are spellings that the C library's own number parser would take, such as 0x10,
    // inf and nan, and 1e999, which overflows a double. 9007199254740993 is 2 to the power 53 plus
    // 1: by way of a double it would silently become ...992. A choice must match in case, though
    // true and false need not.
    const Case cases[] = {
        {"radius", "abc", "parameter 'radius' takes a number from 0 to 1, not 'abc'"},
        {"radius", "0,5", "parameter 'radius' takes a number from 0 to 1, not '0,5'"},
        {"radius", "1.5", "parameter 'radius' takes a number from 0 to 1, not '1.5'"},
        {"radius", "-0.01", "not '-0.01'"},
        {"radius", "", "not ''"},
        {"radius", "0x10", "not '0x10'"},
        {"free", "inf", "parameter 'free' takes a number, not 'inf'"},
        {"free", "nan", "not 'nan'"},
        {"free", "1e999", "not '1e999'"},
        {"free", "1 2", "not '1 2'"},
        {"free", "++1", "not '++1'"},
        {"count", "2.5", "parameter 'count' takes a whole number from 1 to 64, not '2.5'"},
        {"count", "0", "parameter 'count' takes a whole number from 1 to 64, not '0'"},
        {"count", "65", "not '65'"},
        {"big", "9007199254740993", "parameter 'big' takes a whole number, not '9007199254740993'"},
        {"invert", "yes", "parameter 'invert' takes true or false (or 1 or 0), not 'yes'"},
        {"invert", "2", "not '2'"},
        {"tint", "red", "parameter 'tint' takes a colour as R,G,B with each from 0 to 255, or #rrggbb, not 'red'"},
        {"tint", "256,0,0", "not '256,0,0'"},
        {"tint", "1,2", "not '1,2'"},
        {"tint", "1,2,3,4", "not '1,2,3,4'"},
        {"tint", "1.5,2,3", "not '1.5,2,3'"},
        {"tint", "#ffa03", "not '#ffa03'"},
        {"tint", "#gga03c", "not '#gga03c'"},
        {"centre", "0.5", "parameter 'centre' takes a point as NX,NY with each from 0 to 1, not '0.5'"},
        {"centre", "1.5,0", "not '1.5,0'"},
        {"centre", "0.5;0.5", "not '0.5;0.5'"},
        {"mode", "Rings", "parameter 'mode' takes one of: waves, rings, not 'Rings'"},
        {"mode", "", "not ''"},
    };
    for (const Case& c : cases)
    {
        // A value no row could produce, which shows below that a refused text leaves the output
        // alone.
        ParamValue value = 42.0;
        std::string error;
        EXPECT_FALSE(ParseParamValue(*Declarations().Find(c.name), c.text, value, error)) << c.text;
        EXPECT_NE(error.find(c.message), std::string::npos) << c.text << "\n got: " << error << "\n want: " << c.message;
        EXPECT_EQ(value, ParamValue(42.0)) << "a refused value leaves the old one";
    }
}

TEST(ParamValues, FormattedValuesReadBackTheSame)
{
    for (const ParamDeclaration& declaration : Declarations().list)
    {
        // Every declaration is tried with every text, and the pairs that are refused are skipped.
        // A parameter added to the script therefore needs a text here that it accepts, or it goes
        // through unchecked.
        for (const std::string& text : {std::string("0.1"), std::string("0.3,0.7"), std::string("#010203"),
                                        std::string("rings"), std::string("true"), std::string("7")})
        {
            ParamValue value;
            std::string error;
            if (!ParseParamValue(declaration, text, value, error))
                continue;
            ParamValue again;
            ASSERT_TRUE(ParseParamValue(declaration, FormatParamValue(value), again, error)) << error;
            // Values are compared, not texts, since the spelling may change on the way: "#010203"
            // is written back as "1,2,3".
            EXPECT_EQ(again, value) << FormatParamValue(value);
        }
    }
    // Numbers are written in a short form that still reads back exactly, without digits such as
    // 0.1000000000000000055.
    EXPECT_EQ(FormatParamValue(0.1), "0.1");
    EXPECT_EQ(FormatParamValue(1e-300), "1e-300");
    EXPECT_EQ(FormatParamValue(ParamColor{255, 160, 60}), "255,160,60");
}

TEST(ParamValues, LaterLayersWin)
{
    const ParamDeclarations& declarations = Declarations();
    std::string error;
    ParamFileData file;
    ASSERT_TRUE(ParseParamFileText(R"({"version": 1,
        "last": {"radius": 0.1, "count": 2, "tint": [1, 2, 3]},
        "presets": {"Warm": {"radius": 0.2, "count": 3}, "Cold": {"mode": "rings"}}})",
                                   file, error))
        << error;
    ParamSources sources;
    // sources keeps pointers into file, so file has to live until the merge is done.
    sources.saved = &file.last;
    sources.presets = &file.presets;
    sources.presetName = "Warm";
    // radius is given in every layer and goes 0.25, 0.1, 0.2, 0.3, 0.35 from the default up to the
    // last item. The other parameters each stop at an earlier layer.
    sources.setItems = {"radius=0.3", "invert=true", "radius=0.35"};
    ParamSet values;
    std::vector<std::string> errors;
    std::vector<std::string> notes;
    ASSERT_TRUE(MergeParamValues(declarations, sources, values, errors, notes));
    EXPECT_TRUE(errors.empty());
    EXPECT_EQ(*values.Find("radius"), ParamValue(0.35));     // --set, the last one
    EXPECT_EQ(*values.Find("count"), ParamValue(int64_t(3)));  // the preset over the saved values
    EXPECT_EQ(*values.Find("tint"), ParamValue(ParamColor{1, 2, 3}));  // saved values over the default
    EXPECT_EQ(*values.Find("invert"), ParamValue(true));
    EXPECT_EQ(*values.Find("mode"), ParamValue(std::string("waves")));  // the default
    // There is one entry for each declaration, in declared order, also for those that no layer
    // mentions.
    ASSERT_EQ(values.entries.size(), declarations.list.size());
    EXPECT_EQ(values.entries[0].name, "radius");

    ParamSet defaults;
    // With no saved values, preset or items, only the lowest layer is left.
    ASSERT_TRUE(MergeParamValues(declarations, ParamSources(), defaults, errors, notes));
    EXPECT_EQ(defaults, DefaultParamSet(declarations));
}

TEST(ParamValues, MergeFaultsAreAllReportedAndNothingIsChanged)
{
    ParamFileData file;
    // The presets can be empty, because only their names appear in the message for an unknown one.
    file.presets.push_back({"Warm", {}});
    file.presets.push_back({"Cold", {}});
    struct Case
    {
        const char* preset;
        std::vector<std::string> set;
        const char* message;
    };
    // One fault per row, each with its full message. An item's message begins with the item as it
    // was typed, so the user can find it among several.
    const Case cases[] = {
        {"", {"size=3"},
         "--set size=3: no parameter named 'size'; the script declares: radius, count, big, free, invert, tint, centre, mode"},
        {"", {"radius"}, "--set radius: write NAME=VALUE"},
        {"", {"radius=2"}, "--set radius=2: parameter 'radius' takes a number from 0 to 1, not '2'"},
        {"", {"mode=spirals"}, "--set mode=spirals: parameter 'mode' takes one of: waves, rings, not 'spirals'"},
        {"Hot", {}, "no preset named 'Hot' in shader.txt.params.json; the presets are: Warm, Cold"},
    };
    for (const Case& c : cases)
    {
        ParamSources sources;
        sources.presets = &file.presets;
        sources.presetName = c.preset;
        sources.presetFileName = "shader.txt.params.json";
        sources.setItems = c.set;
        ParamSet values;
        // An entry that no declaration has: if it is still the only one after the failed merge,
        // the output was neither cleared nor partly filled.
        values.entries.push_back({"untouched", 1.0});
        std::vector<std::string> errors;
        std::vector<std::string> notes;
        EXPECT_FALSE(MergeParamValues(Declarations(), sources, values, errors, notes));
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_EQ(errors[0], c.message);
        EXPECT_EQ(values.entries.size(), 1u);
    }
    // Here no list of presets is given at all, which must be reported and not followed as a null
    // pointer; the message then has no file name either.
    ParamSources noPresets;
    noPresets.presetName = "Any";
    ParamSet values;
    std::vector<std::string> errors;
    std::vector<std::string> notes;
    EXPECT_FALSE(MergeParamValues(Declarations(), noPresets, values, errors, notes));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], "no preset named 'Any'; there are no presets");
    const ParamDeclarations none = ReadParamDeclarations("return 0, 0, 0");
    // With the preset name cleared, the items are the only fault left.
    noPresets.presetName.clear();
    noPresets.setItems = {"a=1", "b=2"};
    // Emptied so that the count below belongs to this merge alone.
    errors.clear();
    EXPECT_FALSE(MergeParamValues(none, noPresets, values, errors, notes));
    // Both items are reported; the first fault does not end the check.
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[0], "--set a=1: no parameter named 'a'; the script declares no parameters");
}

TEST(ParamValues, SavedValuesThatNoLongerFitAreErrorsForTheRendererAndNotesForTheWindow)
{
    ParamFileData file;
    std::string error;
    // radius is out of range, mode is not among the choices and tint has the wrong shape; count
    // fits. "gone" is not declared, and it gives neither an error nor a note.
    ASSERT_TRUE(ParseParamFileText(R"({"last": {"radius": 5, "count": 3, "mode": "spirals", "gone": 1,
        "tint": {"r": 1}}})", file, error));
    ParamSources sources;
    sources.saved = &file.last;
    ParamSet values;
    std::vector<std::string> errors;
    std::vector<std::string> notes;
    EXPECT_FALSE(MergeParamValues(Declarations(), sources, values, errors, notes));
    ASSERT_EQ(errors.size(), 3u);
    // Faults come in the order of the declarations, not of the file: tint is second here although
    // the file has mode before it.
    EXPECT_EQ(errors[0], "saved values: parameter 'radius' takes a number from 0 to 1, not '5'");
    // The saved JSON is quoted in the message, and its spacing is part of the text compared, so a
    // change in how JSON is laid out shows up here.
    EXPECT_EQ(errors[1], "saved values: parameter 'tint' takes a colour as R,G,B with each from 0 to 255, or #rrggbb, "
                         "not the saved {   \"r\": 1 }");

    // The same faults become notes when strict is off, and the merge succeeds. strict is on unless
    // it is changed, as the call above relies on.
    sources.strict = false;
    errors.clear();
    ASSERT_TRUE(MergeParamValues(Declarations(), sources, values, errors, notes));
    ASSERT_EQ(notes.size(), 3u);
    EXPECT_EQ(notes[2], "saved values: parameter 'mode' takes one of: waves, rings, not 'spirals'; the value is not used");
    // A value that does not fit gives way to the default, while the fitting one beside it is kept.
    EXPECT_EQ(*values.Find("radius"), ParamValue(0.25));
    EXPECT_EQ(*values.Find("count"), ParamValue(int64_t(3)));
}

TEST(ParamValues, EditsKeepValuesThatStillFit)
{
    const ParamDeclarations before = ReadParamDeclarations(
        "--@param { \"r\", 0.5, min = 0, max = 1 }\n"
        "--@param { \"count\", 8, type = \"int\" }\n"
        "--@param { \"size\", 40, min = 0, max = 100 }\n"
        "--@param { \"mode\", values = {\"a\", \"b\", \"c\"} }\n"
        "--@param { \"flag\", false }\n"
        "--@param { \"gone\", 1 }\n");
    ASSERT_TRUE(before.Ok());
    // Each value is then moved off its default, so that below a kept value cannot be mistaken for
    // a default.
    ParamSet values = DefaultParamSet(before);
    *values.Find("r") = 0.75;
    *values.Find("count") = int64_t(12);
    *values.Find("size") = 90.0;
    *values.Find("mode") = std::string("c");
    *values.Find("flag") = true;
    *values.Find("gone") = 5.0;
    const ParamDeclarations after = ReadParamDeclarations(
        "--@param { \"flag\", false }\n"                        // moved: kept
        "--@param { \"radius\", 0.5, was = {\"r\"} }\n"         // renamed: kept
        "--@param { \"count\", 8 }\n"                           // now a number: dropped
        "--@param { \"size\", 40, min = 0, max = 50 }\n"        // 90 is past the new max: dropped
        "--@param { \"mode\", values = {\"a\", \"b\"} }\n"      // "c" is gone: dropped
        "--@param { \"extra\", 3 }\n");
    ASSERT_TRUE(after.Ok());
    const ParamSet kept = KeepValuesAcrossEdit(values, after);
    // The result follows the new declarations alone: six entries in their order, with extra added
    // and gone left out.
    ASSERT_EQ(kept.entries.size(), 6u);
    EXPECT_EQ(kept.entries[0].name, "flag");
    EXPECT_EQ(*kept.Find("flag"), ParamValue(true));
    EXPECT_EQ(*kept.Find("radius"), ParamValue(0.75));
    // The saved 12 would also be valid as a number, but the type has changed from int to number,
    // so the default is used, and it is a double now.
    EXPECT_EQ(*kept.Find("count"), ParamValue(8.0));
    EXPECT_EQ(*kept.Find("size"), ParamValue(40.0));
    EXPECT_EQ(*kept.Find("mode"), ParamValue(std::string("a")));
    EXPECT_EQ(*kept.Find("extra"), ParamValue(3.0));
    EXPECT_EQ(kept.Find("gone"), nullptr);
}

// The window runs in the user's locale; a decimal comma there must change
// nothing: not the declarations, not --set, not the file.
TEST(ParamValues, ADecimalCommaLocaleChangesNothing)
{
    TempDir dir;
    // Builds the German locale in the temporary folder, so the test does not depend on which
    // locales the machine has installed. It needs the localedef tool.
    const std::string command =
        "localedef -i de_DE -f UTF-8 \"" + (dir.path / "de_DE.UTF-8").string() + "\" >/dev/null 2>&1";
    const int status = std::system(command.c_str());
    // Tells the C library to look for locales in that folder, so it has to be set before setlocale
    // is called.
    setenv("LOCPATH", dir.path.string().c_str(), 1);
    // The locale holds for the whole process. The results are only gathered while it is active and
    // are checked after it is put back, because a failing ASSERT returns at once and would leave
    // the comma to later tests.
    const bool active = std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr;
    ParamDeclarations read;
    ParamValue value;
    // Keeps 1.0 if "0,5" is refused, as it must be even where the locale itself writes numbers
    // that way.
    ParamValue comma = 1.0;
    std::string error;
    std::string file;
    if (active)
    {
        read = ReadParamDeclarations("--@param { \"a\", 0.25, max = 1.5 }");
        if (read.Ok())
        {
            ParseParamValue(read.list[0], "0.5", value, error);
            ParseParamValue(read.list[0], "0,5", comma, error);
            ParamFileData data;
            // A number with decimals, so that a comma from the locale would show in the written
            // text as 0,125.
            data.last.emplace_back("a", ParamValueToJson(0.125));
            file = ParamFileText(data);
        }
    }
    // "C" is the locale a program starts with, so the tests that follow find the usual state.
    std::setlocale(LC_ALL, "C");
    unsetenv("LOCPATH");
    // A missing locale is a failure and not a skip; otherwise the test would pass without having
    // tried a decimal comma.
    ASSERT_TRUE(active) << "no de_DE.UTF-8 locale from localedef (exit status " << status
                        << "); install the 'locales' package";
    ASSERT_TRUE(read.Ok()) << read.errors[0].text;
    EXPECT_EQ(read.list[0].defaultValue, ParamValue(0.25));
    EXPECT_EQ(read.list[0].max, 1.5);
    EXPECT_EQ(value, ParamValue(0.5));
    EXPECT_EQ(comma, ParamValue(1.0));
    EXPECT_NE(file.find("\"a\": 0.125"), std::string::npos) << file;
}

}  // namespace
