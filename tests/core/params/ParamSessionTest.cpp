// The window's parameter session: values kept across edits of the
// declarations, one undo step per drag, seeded Randomize within limits, and
// the file beside the script (last values, presets, a file left untouched).

#include "core/params/ParamSession.h"

#include "../../TempDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace
{

// The tests below count on these numbers: radius starts at 0.25, count at 8, and fixed keeps out
// of Randomize. The text "max = 64" is also searched for by one test, so a change of count's
// limits must be made there too.
const char kScript[] = "--@param { \"radius\", 0.25, min = 0, max = 1, step = 0.01 }\n"
                       "--@param { \"count\", 8, type = \"int\", min = 1, max = 64 }\n"
                       "--@param { \"mode\", type = \"choice\", values = {\"waves\", \"rings\"} }\n"
                       "--@param { \"fixed\", 0.5, min = 0, max = 1, random = false }\n"
                       "return nx, ny, 0\n";

// The name must be declared and its value must be held as a double. Find's result is dereferenced
// without a check, and std::get throws for another type, so count is read with std::get<int64_t>
// instead.
double Number(const ParamSession& session, const std::string& name)
{
    return std::get<double>(*session.Values().Find(name));
}

std::string ReadAll(const wxString& path)
{
    // Read as binary so that the text can be compared byte for byte with what was written. A file
    // that does not open gives an empty string.
    std::ifstream in(path.fn_str(), std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

void WriteAll(const wxString& path, const std::string& bytes)
{
    // The stream is flushed and closed when it goes out of scope, so a session opened right after
    // the call finds the whole text on disk.
    std::ofstream out(path.fn_str(), std::ios::binary | std::ios::trunc);
    out << bytes;
}

// For the tests that need only whether the value was taken; the error text is dropped.
bool SetNumber(ParamSession& session, const std::string& name, double value)
{
    std::string error;
    return session.Set(name, value, error);
}

}  // namespace

TEST(ParamSession, EditKeepsValuesThatStillFitAndKeepsAllWhileALineIsBroken)
{
    ParamSession session;
    // The result tells whether the declarations changed: true for the first script, false for a
    // mere shift of lines or a line that cannot be read, true for new limits or an emptied script.
    EXPECT_TRUE(session.SetScriptText(kScript));
    ASSERT_TRUE(SetNumber(session, "radius", 0.75));
    std::string error;
    // An int parameter holds an int64_t, so the value is made as one; 40 lies within 1 to 64 now
    // and past the limit of 10 set further down.
    ASSERT_TRUE(session.Set("count", int64_t(40), error));

    // A line added above: same widgets, same values.
    EXPECT_FALSE(session.SetScriptText(std::string("-- note\n") + kScript));
    EXPECT_EQ(Number(session, "radius"), 0.75);

    // Half-typed declaration: nothing is lost meanwhile.
    EXPECT_FALSE(session.SetScriptText("--@param { \"radius\", 0.25, min = 0, max = \n"));
    EXPECT_EQ(Number(session, "radius"), 0.75);

    // count's new limits no longer take 40; radius's still take 0.75.
    std::string edited = kScript;
    // The first "max = 64" is on count's line, as the other limits read "max = 1". Both texts are
    // 8 characters long, so only the number changes.
    edited.replace(edited.find("max = 64"), 8, "max = 10");
    EXPECT_TRUE(session.SetScriptText(edited));
    EXPECT_EQ(Number(session, "radius"), 0.75);
    // 40 is dropped and the value falls back to the declared default, 8, not to the nearest limit,
    // 10.
    EXPECT_EQ(std::get<int64_t>(*session.Values().Find("count")), 8);

    // Replaced in two steps, as an editor does: cleared, then the new text.
    EXPECT_TRUE(session.SetScriptText(""));
    EXPECT_FALSE(session.HasParams());
    EXPECT_TRUE(session.SetScriptText(edited));
    EXPECT_EQ(Number(session, "radius"), 0.75);
}

TEST(ParamSession, LabelsAreReadAsUtf8)
{
    ParamSession session;
    session.SetScriptText("--@param { \"r\", 1, label = \"半径\" }\n");
    // Asserted rather than expected, because the next line indexes the list.
    ASSERT_EQ(session.Declarations().list.size(), 1u);
    EXPECT_EQ(session.Declarations().list[0].label, "半径");
}

TEST(ParamSession, ADragIsOneUndoStepAndValueStepsAreSeparate)
{
    ParamSession session;
    session.SetScriptText(kScript);
    // The sets between the two gesture calls join into one step, whose undo returns to the value
    // before BeginGesture. The history is then 0.25, 0.6, 0.9, with 0.3, 0.4 and 0.5 nowhere in
    // it.
    session.BeginGesture();
    for (double v : {0.3, 0.4, 0.5, 0.6})
        ASSERT_TRUE(SetNumber(session, "radius", v));
    session.EndGesture();
    ASSERT_TRUE(SetNumber(session, "radius", 0.9));

    ASSERT_TRUE(session.Undo());
    EXPECT_EQ(Number(session, "radius"), 0.6);
    ASSERT_TRUE(session.Undo());
    EXPECT_EQ(Number(session, "radius"), 0.25);
    EXPECT_FALSE(session.Undo());
    ASSERT_TRUE(session.Redo());
    EXPECT_EQ(Number(session, "radius"), 0.6);
    // A new change after an undo drops what could be redone.
    ASSERT_TRUE(SetNumber(session, "radius", 0.1));
    EXPECT_FALSE(session.CanRedo());

    // A gesture that ends where it began is no step; neither is setting the
    // value in force.
    const bool before = session.CanUndo();
    session.Undo();
    session.Undo();
    EXPECT_FALSE(session.CanUndo());
    // The gesture passes through 0.5 but ends at its starting value, 0.25. What counts is the
    // start against the end, not whether something was set in between.
    session.BeginGesture();
    SetNumber(session, "radius", 0.5);
    SetNumber(session, "radius", 0.25);
    session.EndGesture();
    SetNumber(session, "radius", 0.25);
    EXPECT_FALSE(session.CanUndo());
    EXPECT_TRUE(before);
}

TEST(ParamSession, RefusesValuesOutsideHardLimitsAndReadsTypedText)
{
    ParamSession session;
    session.SetScriptText(kScript);
    std::string error;
    EXPECT_FALSE(SetNumber(session, "radius", 1.5));
    EXPECT_FALSE(session.SetFromText("count", "2.5", '.', error));
    EXPECT_NE(error, "");
    // An unknown name is refused like a bad value.
    EXPECT_FALSE(session.SetFromText("nothing", "1", '.', error));

    struct Case
    {
        // In the rows with ok false, value is only a filler and is not compared.
        const char* text;
        char separator;
        bool ok;
        double value;
    };
    // A decimal comma is read only where the separator is a comma, while a decimal point is read
    // with either: "0,5" fails with '.', but "0.5" passes with ','. Spaces around the number and a
    // missing leading zero are accepted.
    const Case cases[] = {{" 0.5 ", '.', true, 0.5}, {"0,5", ',', true, 0.5},  {"0.5", ',', true, 0.5},
                          {"0,5", '.', false, 0},    {"abc", '.', false, 0},   {".75", ',', true, 0.75}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(session.SetFromText("radius", c.text, c.separator, error), c.ok);
        if (c.ok)
        {
            EXPECT_EQ(Number(session, "radius"), c.value);
        }
    }

    // The script above has no point parameter, so the parser is called directly with a declaration
    // built by hand.
    ParamValue point;
    ParamDeclaration pointDeclaration;
    pointDeclaration.name = "p";
    pointDeclaration.type = ParamType::Point;
    // Where the comma marks decimals, a semicolon parts the coordinates: "0,3; 0,7" gives 0.3 and
    // 0.7. The spelling with points and a comma between, tried last, must still be accepted.
    ASSERT_TRUE(ParseTypedParamValue(pointDeclaration, "0,3; 0,7", ',', point, error)) << error;
    EXPECT_EQ(std::get<ParamPoint>(point), (ParamPoint{0.3, 0.7}));
    ASSERT_TRUE(ParseTypedParamValue(pointDeclaration, "0.3,0.7", ',', point, error)) << error;
}

TEST(ParamSession, ResetOneAndAll)
{
    ParamSession session;
    session.SetScriptText(kScript);
    SetNumber(session, "radius", 0.75);
    SetNumber(session, "fixed", 0.1);
    EXPECT_TRUE(session.Reset("radius"));
    EXPECT_EQ(Number(session, "radius"), 0.25);
    EXPECT_EQ(Number(session, "fixed"), 0.1);
    // fixed is still at 0.1 here, so the reset has something to change, and the Undo below shows
    // that it went into the history.
    session.ResetAll();
    EXPECT_EQ(session.Values(), DefaultParamSet(session.Declarations()));
    session.Undo();
    EXPECT_EQ(Number(session, "fixed"), 0.1);
}

TEST(ParamSession, RandomizeIsSeededStaysInLimitsAndLeavesRandomFalseAlone)
{
    // Each line stands for one rule of the draw: soft limits inside wider hard ones, a log scale,
    // steps counted from min, no limits at all, random = false, and the two types with several
    // components.
    const char script[] = "--@param { \"a\", 0.5, min = 0, max = 10, soft_min = 2, soft_max = 3 }\n"
                          "--@param { \"z\", 1, min = 0.001, max = 1000, scale = \"log\" }\n"
                          "--@param { \"n\", 8, type = \"int\", min = 1, max = 4000, step = 5 }\n"
                          "--@param { \"free\", 1 }\n"
                          "--@param { \"keep\", 0.5, random = false }\n"
                          "--@param { \"c\", type = \"color\", default = {1, 2, 3} }\n"
                          "--@param { \"p\", type = \"point\", default = {0.5, 0.5} }\n";
    ParamSession first;
    ParamSession second;
    first.SetScriptText(script);
    second.SetScriptText(script);
    first.Randomize(42);
    second.Randomize(42);
    EXPECT_EQ(first.Values(), second.Values());
    // The second session already holds the values for 42, so this also shows that a new draw
    // replaces them.
    second.Randomize(43);
    EXPECT_FALSE(first.Values() == second.Values());

    int belowOne = 0;
    for (uint64_t seed = 0; seed < 200; ++seed)
    {
        first.Randomize(seed);
        const double a = Number(first, "a");
        // The draw keeps to the soft limits, 2 to 3, though the hard ones would allow 0 to 10.
        EXPECT_GE(a, 2.0);
        EXPECT_LE(a, 3.0);
        const double z = Number(first, "z");
        EXPECT_GE(z, 0.001);
        EXPECT_LE(z, 1000.0);
        belowOne += z < 1.0 ? 1 : 0;
        const int64_t n = std::get<int64_t>(*first.Values().Find("n"));
        // Steps start at min, not at 0: the values are 1, 6, 11 and so on up to 3996, since the
        // next one, 4001, is past the maximum.
        EXPECT_EQ((n - 1) % 5, 0) << n;
        const double f = Number(first, "free");
        // Without limits the draw still needs a range; for a default of 1 it has to lie within 0
        // to 2.
        EXPECT_GE(f, 0.0);
        EXPECT_LE(f, 2.0);
        EXPECT_EQ(Number(first, "keep"), 0.5);
        const ParamPoint p = std::get<ParamPoint>(*first.Values().Find("p"));
        EXPECT_TRUE(p.x >= 0 && p.x <= 1 && p.y >= 0 && p.y <= 1);
    }
    // Drawn on the log scale, about half fall below the middle value 1.
    EXPECT_GT(belowOne, 60);
    EXPECT_LT(belowOne, 140);
}

TEST(ParamSession, FileKeepsLastValuesAndPresetsAcrossRenameAndRemoval)
{
    TempDir dir;
    const wxString script = dir.File("s.txt");
    ParamSession session;
    std::vector<std::string> messages;
    session.OpenFile(script, kScript, messages);
    EXPECT_TRUE(messages.empty());
    wxString why;
    // Nothing differs from the defaults: no file is made.
    EXPECT_TRUE(session.StoreLast(why));
    EXPECT_FALSE(wxFileName::FileExists(ParamFilePathFor(script)));

    SetNumber(session, "radius", 0.5);
    SetNumber(session, "fixed", 0.1);
    // The preset holds radius 0.5 while the last values will hold 0.9, so the checks below can
    // tell which of the two was read.
    ASSERT_TRUE(session.SavePreset("Half", why)) << why;
    SetNumber(session, "radius", 0.9);
    ASSERT_TRUE(session.StoreLast(why)) << why;

    // radius renamed to size (was = radius), fixed removed.
    const std::string renamed = "--@param { \"size\", 0.25, min = 0, max = 1, was = {\"radius\"} }\n"
                                "--@param { \"count\", 8, type = \"int\", min = 1, max = 64 }\n";
    ParamSession reopened;
    reopened.OpenFile(script, renamed, messages);
    // The saved name is still "radius"; the was list leads it to size. The preset is carried over
    // in the same way further down.
    EXPECT_EQ(Number(reopened, "size"), 0.9);
    ASSERT_EQ(reopened.UnusedNames(), std::vector<std::string>{"fixed"});
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find("fixed"), std::string::npos);
    EXPECT_EQ(reopened.PresetNames(), std::vector<std::string>{"Half"});
    ASSERT_TRUE(reopened.ApplyPreset("Half", messages));
    EXPECT_EQ(Number(reopened, "size"), 0.5);
    // The removed parameter's value is still in the file after a store.
    SetNumber(reopened, "size", 0.3);
    ASSERT_TRUE(reopened.StoreLast(why));
    EXPECT_NE(ReadAll(ParamFilePathFor(script)).find("\"fixed\""), std::string::npos);
    // Only the set to 0.3 is undone, which returns to the preset's 0.5; storing in between adds no
    // step.
    EXPECT_TRUE(reopened.Undo());
    EXPECT_EQ(Number(reopened, "size"), 0.5);

    ASSERT_TRUE(reopened.DeletePreset("Half", why));
    EXPECT_TRUE(reopened.PresetNames().empty());
    EXPECT_FALSE(reopened.DeletePreset("Half", why));
}

TEST(ParamSession, AFileThatCannotBeReadIsNeverWritten)
{
    TempDir dir;
    const wxString script = dir.File("s.txt");
    // The text stops before its closing braces, so it cannot be parsed, although a value for
    // radius can be seen in it.
    const std::string broken = "{ \"last\": { \"radius\": 0.5 ";
    WriteAll(ParamFilePathFor(script), broken);
    ParamSession session;
    std::vector<std::string> messages;
    session.OpenFile(script, kScript, messages);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find("cannot be read"), std::string::npos);
    EXPECT_EQ(Number(session, "radius"), 0.25);
    SetNumber(session, "radius", 0.75);
    wxString why;
    // The result is not looked at, as the file's bytes decide at the end; SavePreset, on the other
    // hand, must report the failure.
    session.StoreLast(why);
    EXPECT_FALSE(session.SavePreset("X", why));
    EXPECT_EQ(ReadAll(ParamFilePathFor(script)), broken);
}

TEST(ParamSession, SavedValuesThatNoLongerFitAreNotedAndDefaulted)
{
    TempDir dir;
    const wxString script = dir.File("s.txt");
    // radius 5 is past its maximum of 1, while count 9 fits. Each value is judged by itself, so
    // one bad entry does not discard the rest.
    WriteAll(ParamFilePathFor(script), "{ \"version\": 1, \"last\": { \"radius\": 5, \"count\": 9 } }");
    ParamSession session;
    std::vector<std::string> messages;
    session.OpenFile(script, kScript, messages);
    EXPECT_EQ(Number(session, "radius"), 0.25);
    EXPECT_EQ(std::get<int64_t>(*session.Values().Find("count")), 9);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find("radius"), std::string::npos);
    // Loading saved values is the starting point of the history, not a step in it.
    EXPECT_FALSE(session.CanUndo());
}

TEST(ParamSession, SnapshotChangesOnlyWithTheValues)
{
    ParamSession session;
    session.SetScriptText(kScript);
    const auto first = session.Snapshot();
    session.SetScriptText(std::string("\n") + kScript);
    // This compares the pointers, not the values behind them: an edit that leaves the values alone
    // must hand out the same snapshot again.
    EXPECT_EQ(session.Snapshot(), first);
    SetNumber(session, "radius", 0.5);
    const auto second = session.Snapshot();
    EXPECT_NE(second, first);
    // The older snapshot keeps its value after the change, so a holder of it never sees values
    // shift underneath.
    EXPECT_EQ(std::get<double>(*first->Find("radius")), 0.25);
    EXPECT_EQ(std::get<double>(*second->Find("radius")), 0.5);
}

TEST(ParamSession, MoveCarriesPresetsToTheNewName)
{
    TempDir dir;
    ParamSession session;
    std::vector<std::string> messages;
    session.OpenFile(dir.File("a.txt"), kScript, messages);
    SetNumber(session, "radius", 0.5);
    wxString why;
    ASSERT_TRUE(session.SavePreset("P", why));
    session.MoveTo(dir.File("b.txt"), messages);
    // Stores under the new path; the second session then opens b.txt with nothing else to go by,
    // so both the preset and the value 0.5 must come from the file beside it.
    ASSERT_TRUE(session.StoreLast(why));
    ParamSession other;
    other.OpenFile(dir.File("b.txt"), kScript, messages);
    EXPECT_EQ(other.PresetNames(), std::vector<std::string>{"P"});
    EXPECT_EQ(Number(other, "radius"), 0.5);
}
