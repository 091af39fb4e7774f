/*
 * Feeds lists of words to ParseWindowCommandLine and compares the action, the files and the error
 * text that come back, then checks the fixed parts of the usage and version texts. Each row of the
 * table is parsed on its own, so the rows share no state.
 */
#include "core/Version.h"
#include "core/startup/WindowCommandLine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using Action = WindowCommandLine::Action;

TEST(WindowCommandLine, OptionsFilesAndTheToolkitsOwnWords)
{
    const struct
    {
        // The words after the program's name: a first word "a.txt" already counts as a file.
        std::vector<std::string> args;
        Action action;
        // Files met before the deciding word are kept and later ones are not: "a.txt --helpme"
        // reports a.txt, "-x a.txt" reports none.
        std::vector<std::string> files;
        std::string error;
    } cases[] = {
        {{}, Action::Run, {}, ""},
        {{"a.txt"}, Action::Run, {"a.txt"}, ""},
        {{"a.txt", "dir/b.tintlathe", "/abs/c.lua"}, Action::Run, {"a.txt", "dir/b.tintlathe", "/abs/c.lua"}, ""},
        {{"-h"}, Action::Help, {}, ""},
        {{"--help"}, Action::Help, {}, ""},
        {{"-V"}, Action::Version, {}, ""},
        {{"--version"}, Action::Version, {}, ""},
        // The first answer wins, wherever it stands, as in GNU tools.
        {{"a.txt", "--version", "--help"}, Action::Version, {"a.txt"}, ""},
        {{"--frobnicate"}, Action::UsageError, {}, "unrecognized option '--frobnicate'"},
        {{"-x", "a.txt"}, Action::UsageError, {}, "invalid option '-x'"},
        // Short options do not combine: there is nothing to combine.
        {{"-hV"}, Action::UsageError, {}, "invalid option '-hV'"},
        {{"a.txt", "--helpme"}, Action::UsageError, {"a.txt"}, "unrecognized option '--helpme'"},
        // GTK takes these out of argv itself.
        {{"--display=:3", "a.txt"}, Action::Run, {"a.txt"}, ""},
        {{"--display", ":3", "a.txt"}, Action::Run, {"a.txt"}, ""},
        {{"--class", "Tl", "--name", "tl", "--g-fatal-warnings", "a.txt"}, Action::Run, {"a.txt"}, ""},
        {{"a.txt", "--display"}, Action::UsageError, {"a.txt"}, "option '--display' needs a value"},
        {{"--displayx"}, Action::UsageError, {}, "unrecognized option '--displayx'"},
        // After "--" every word is a file, and "-" alone is a file name.
        {{"--", "--help", "-x"}, Action::Run, {"--help", "-x"}, ""},
        {{"-", "a.txt"}, Action::Run, {"-", "a.txt"}, ""},
    };
    for (const auto& c : cases)
    {
        // Brackets keep the words apart in a failure message: [--display][:3] is two words,
        // [--display=:3] is one.
        std::string shown;
        for (const std::string& word : c.args)
            shown += "[" + word + "]";
        const WindowCommandLine line = ParseWindowCommandLine(c.args);
        EXPECT_EQ(line.action, c.action) << shown;
        EXPECT_EQ(line.files, c.files) << shown;
        EXPECT_EQ(line.error, c.error) << shown;
    }
}

TEST(WindowCommandLine, HelpAndVersionTexts)
{
    const std::string usage = WindowUsageText();
    // Searching backwards from position 0 can match only at the very start, so this is a prefix
    // test.
    EXPECT_EQ(usage.rfind("Usage: tintlathe [OPTION]... [FILE]...\n", 0), 0u);
    for (const char* option : {"-h, --help", "-V, --version", "--display"})
        EXPECT_NE(usage.find(option), std::string::npos) << option;
    EXPECT_EQ(usage.back(), '\n');
    // The version macro is a string literal that the compiler joins with its neighbours.
    EXPECT_EQ(WindowVersionText(), "tintlathe " TINTLATHE_VERSION "\n");
}
