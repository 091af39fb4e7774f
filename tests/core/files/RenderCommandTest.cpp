/*
 * Checks the command line that renders the current script with tintlathe-render outside the
 * program. ChangedParamItems turns parameter values into name=value items, RenderCommandArguments
 * joins them with size, index, inputs and output name into a list of words, and RenderCommandLine
 * quotes each word for the shell. Quoting is tested against a real sh as well as against fixed
 * strings. The output name has rules of its own, because the renderer could otherwise number it or
 * write over the script.
 */
#include "core/files/RenderCommand.h"

#include "../../TempDir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace
{

// What sh makes of line: each word it passes to printf, ended by a NUL.
std::string WordsAsShellReadsThem(const wxString& line)
{
    // Has to outlive the pipe, since sh reads the script from this folder while it runs.
    TempDir dir;
    const wxString script = dir.File("words.sh");
    {
        std::FILE* file = std::fopen(script.fn_str(), "wb");
        // printf repeats its format for every argument. No argument can contain a NUL, so words
        // with spaces or line breaks stay distinct and an empty word still leaves its mark.
        const std::string text = "printf '%s\\0' " + line.utf8_string() + "\n";
        std::fwrite(text.data(), 1, text.size(), file);
        std::fclose(file);
    }
    // The line under test is in a file, not in this command, so the shell that popen starts does
    // not interpret it a second time.
    std::FILE* pipe = popen(("sh '" + script.utf8_string() + "'").c_str(), "r");
    std::string out;
    char buffer[256];
    // Appends by count, because the output contains NUL bytes at which a C string would end.
    for (size_t got; (got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        out.append(buffer, got);
    pclose(pipe);
    return out;
}

// Covers three kinds of input: a relative path, the name None and an empty string. The index range
// keeps its defaults.
RenderCommandInputs SampleInputs()
{
    RenderCommandInputs inputs;
    inputs.scriptPath = "/home/me/art/shader.txt";
    inputs.workingFolder = "/opt/work";
    inputs.width = 320;
    inputs.height = 200;
    inputs.index = 7;
    inputs.imageA = "Samples/DefaultImageA_2K.png";
    inputs.imageB = "None";
    inputs.table = "";
    return inputs;
}

}  // namespace

TEST(RenderCommandTest, QuotedArgumentsReadBackUnchangedBySh)
{
    const std::vector<wxString> arguments = {
        "plain.txt", "", "with space", "it's", "$HOME", "`date`", "a\nb", "back\\slash", "\"double\"", "*.png",
        "~user", "semi;colon", "tab\there", "!bang", wxString::FromUTF8("grün ü.txt"), "'", "''", "--set=a=1",
    };
    wxString line;
    std::string expected;
    for (const wxString& argument : arguments)
    {
        // All words go into one line, so a quoting mistake in one of them also shifts or swallows
        // its neighbours.
        line += " " + ShellQuote(argument);
        expected += argument.utf8_string() + '\0';
    }
    EXPECT_EQ(WordsAsShellReadsThem(line), expected) << line;
}

TEST(RenderCommandTest, QuotesOnlyWhatNeedsIt)
{
    // Inside single quotes sh takes everything literally except the quote itself, so it's closes
    // the quotes, adds \' and opens them again. An equals sign is plain within a word but quoted
    // at its start, where zsh would expand it.
    const struct
    {
        const char* argument;
        const char* quoted;
    } cases[] = {
        {"shader.txt", "shader.txt"},
        {"/a/b-c_d,e:f@g%h+i=j", "/a/b-c_d,e:f@g%h+i=j"},
        {"", "''"},
        {"a b", "'a b'"},
        {"it's", "'it'\\''s'"},
        {"$x", "'$x'"},
        {"tint=#ffa03c", "'tint=#ffa03c'"},
        {"=x.txt", "'=x.txt'"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ShellQuote(c.argument), wxString(c.quoted)) << c.argument;
}

TEST(RenderCommandTest, SetItemsOnlyForValuesAwayFromTheirDefaults)
{
    const ParamDeclarations declarations = ReadParamDeclarations(
        "--@param { \"radius\", 0.25, min = 0, max = 1 }\n"
        "--@param { \"tint\", type = \"color\", default = {255, 160, 60} }\n"
        "--@param { \"centre\", type = \"point\", default = {0.5, 0.5} }\n"
        "--@param { \"mode\", type = \"choice\", values = {\"waves\", \"rings and things\"} }\n"
        "--@param { \"invert\", false }\n"
        "--@param { \"count\", 8, type = \"int\", min = 1, max = 64 }\n"
        "return 0, 0, 0\n");
    ASSERT_TRUE(declarations.Ok());
    ParamSet values = DefaultParamSet(declarations);
    // Untouched defaults give no items, which keeps the command short.
    EXPECT_TRUE(ChangedParamItems(declarations, values).empty());
    *values.Find("radius") = 0.1;
    *values.Find("centre") = ParamPoint{0.3, 0.7};
    *values.Find("mode") = std::string("rings and things");
    *values.Find("invert") = true;
    // Items follow the order of the declarations; tint and count keep their defaults and are left
    // out. The spaces in the choice are not quoted yet, as these are plain words and not shell
    // text.
    const std::vector<std::string> expected = {"radius=0.1", "centre=0.3,0.7", "mode=rings and things", "invert=true"};
    EXPECT_EQ(ChangedParamItems(declarations, values), expected);
}

TEST(RenderCommandTest, OutputNameBesideTheScriptIsNeverNumberedNorTheScript)
{
    // wave2.png would be read as a numbered template and become wave9.png at index 7, so _image is
    // put behind the digit. A percent sign is replaced for the same reason. A script that is
    // itself a .png, in either letter case, gets the suffix so that its own file is not the
    // output.
    const struct
    {
        const char* script;
        const char* output;
    } cases[] = {
        {"/a/shader.txt", "shader.png"},
        {"/a/wave2.txt", "wave2_image.png"},
        {"/a/100%05d.txt", "100_05d.png"},
        {"/a/picture.png", "picture_image.png"},
        {"/a/PICTURE.PNG", "PICTURE_image.png"},
        {"/a/no extension", "no extension.png"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RenderCommandOutputName(c.script), wxString(c.output)) << c.script;
}

TEST(RenderCommandTest, ArgumentsNameEveryInputWholeAndTheScriptByItsName)
{
    RenderCommandInputs inputs = SampleInputs();
    // The relative image is joined to the working folder, while script and output are bare names:
    // the command is meant to run in the script's folder. An empty table is written out as None.
    const std::vector<wxString> expected = {
        "tintlathe-render", "--width", "320", "--height", "200", "--index", "7",
        "--image-a", "/opt/work/Samples/DefaultImageA_2K.png", "--image-b", "None", "--table", "None",
        "--set", "radius=0.5", "-o", "shader.png", "shader.txt"};
    EXPECT_EQ(RenderCommandArguments(inputs, {"radius=0.5"}), expected);

    // A range other than the renderer's own is given; so is an absolute input.
    inputs.minIndex = 5;
    inputs.maxIndex = 9;
    inputs.table = "/data/t0001.txt";
    // A name starting with a dash would be taken for an option, so script and output get ./ in
    // front.
    inputs.scriptPath = "/a/-odd name.txt";
    const std::vector<wxString> ranged = RenderCommandArguments(inputs, {});
    const std::vector<wxString> expectedRanged = {
        "tintlathe-render", "--width", "320", "--height", "200", "--index", "7", "--min", "5", "--max", "9",
        "--image-a", "/opt/work/Samples/DefaultImageA_2K.png", "--image-b", "None", "--table", "/data/t0001.txt",
        "-o", "./-odd name.png", "./-odd name.txt"};
    EXPECT_EQ(ranged, expectedRanged);
    // The same words joined by spaces; only the two names containing a space need quotes.
    EXPECT_EQ(RenderCommandLine(inputs, {}),
              "tintlathe-render --width 320 --height 200 --index 7 --min 5 --max 9 --image-a "
              "/opt/work/Samples/DefaultImageA_2K.png --image-b None --table /data/t0001.txt -o './-odd name.png' "
              "'./-odd name.txt'");
}
