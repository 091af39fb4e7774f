// tintlathe-render run as a user runs it, in a scratch working folder.

#include "../imageio/AnimationTestUtil.h"
#include "../imageio/ImageTestUtil.h"
#include "core/engine/ScriptEngine.h"

#include <wx/dir.h>
#include <wx/ffile.h>
#include <wx/filename.h>

#include "RenderCliFixture.h"
#include "ShellOutcome.h"

#include <gtest/gtest.h>

#include <regex>

#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

namespace
{

// Builds the expected side of comparisons with Files(). The comparison goes element by element and
// Files() sorts its names, so the literals must be given in sorted order too, for example
// "f0002.png" before "s.txt".
wxArrayString Strings(std::initializer_list<const char*> items)
{
    wxArrayString strings;
    for (const char* item : items)
        strings.push_back(item);
    return strings;
}

}  // namespace

// The script returns its own coordinates and index as a colour, so one pixel proves several
// things: at (5, 7) with --index 3 the file must hold 5, 7, 3. The index also lands in the file
// name, turning out0000.png into out0003.png.
TEST_F(RenderCli, OneRenderWritesTheNameForItsIndex)
{
    Write("s.txt", "return x, y, seqIndex\n");
    const Outcome outcome = Run(std::string("s.txt -o out0000.png --width 20 --height 10 --index 3") + NoInputs());
    EXPECT_EQ(outcome.status, 0) << outcome.errors;
    // The whole of standard error is compared, so the clamp notice must be the only thing said. It
    // is a notice and not a failure: the status above stays 0.
    EXPECT_EQ(outcome.errors, "tintlathe-render: --height 10 is less than 16; using 16\n");
    EXPECT_EQ(Files(), Strings({"out0003.png", "s.txt"}));
    wxImage image(folder.File("out0003.png"));
    ASSERT_TRUE(image.IsOk());
    EXPECT_EQ(image.GetWidth(), 20);
    EXPECT_EQ(image.GetHeight(), 16);  // clamped to the smallest size
    EXPECT_EQ(image.GetRed(5, 7), 5);
    EXPECT_EQ(image.GetGreen(5, 7), 7);
    EXPECT_EQ(image.GetBlue(5, 7), 3);
}

TEST_F(RenderCli, CModulesOnTheScriptsPathLoadAgainstTheProgramsInterpreter)
{
    // A C module built as distributions build them (no interpreter linked
    // in) finds the interpreter's functions in the program.
    Write("s.txt", "package.cpath = '" TINTLATHE_TEST_LUA_MODULES "/?.so'\n"
                   "local m = require 'answer'\nreturn m.answer(), m.answer(x), 0\n");
    // The module's function gives 42 without an argument and 42 plus the argument otherwise, so
    // pixel x = 3 must come out as 42 and 45. The second value shows that arguments from the
    // script reach the C code.
    const Outcome outcome = Run(std::string("s.txt -o m.png --width 16 --height 16") + NoInputs());
    ASSERT_EQ(outcome.status, 0) << outcome.errors;
    wxImage image(folder.File("m.png"));
    ASSERT_TRUE(image.IsOk());
    EXPECT_EQ(image.GetRed(3, 0), 42);
    EXPECT_EQ(image.GetGreen(3, 0), 45);
}

// An error stops only the band it happens in. With 16 rows in four bands of 4 rows, rows 8 and up
// belong to the last two, hence "(in 2 bands)" and the first failing pixel (0, 8).
TEST_F(RenderCli, ScriptErrorIsReportedAndTheImageStillWritten)
{
    Write("s.txt", "if y >= 8 then error('lower half') end\nreturn 1, 2, 3\n");
    const Outcome outcome = Run(std::string("s.txt -o e.png --width 16 --height 16") + NoInputs());
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(outcome.errors, "tintlathe-render: s.txt:1: lower half at pixel (0, 8) (in 2 bands)\n");
    wxImage image(folder.File("e.png"));
    ASSERT_TRUE(image.IsOk());
    // Row 0 lies in a band that did not fail, so its blue value of 3 must have survived the errors
    // further down.
    EXPECT_EQ(image.GetBlue(0, 0), 3);
}

TEST_F(RenderCli, ScriptErrorsNameTheFileAndTheUsersLineAsTheWindowDoes)
{
    // Each row pairs a script with the exact standard error it must give. The line numbers are
    // those of the script as typed, whatever text the program puts around it, and the pixel is
    // named only for per-pixel scripts.
    const struct
    {
        const char* script;
        const char* arguments;  // after the script's name
        const char* errors;
    } cases[] = {
        // The compiler's message once, not a failed call per band.
        {"local r = 1\nlocal g = = 2\nreturn r, g, 0\n", "", "tintlathe-render: s.txt:2: unexpected symbol near '='\n"},
        {"local v = 10\nif y == 5 then\n  error('no colour here')\nend\nreturn v, v, v\n", "",
         "tintlathe-render: s.txt:3: no colour here at pixel (0, 5)\n"},
        // Whole image: the longer wrapper, no pixel.
        {"-- SERIAL\nlocal t = nil\nreturn t.x\n", "", "tintlathe-render: s.txt:3: attempt to index local 't' (a nil value)\n"},
        // In a sequence each frame's line names it.
        {"-- SERIAL\nif seqIndex > 0 then error('later') end\nreturn r, g, b\n", " --sequence --max 3",
         "tintlathe-render: s.txt:2: later in frame 1\ntintlathe-render: s.txt:2: later in frame 2\n"},
    };
    for (const auto& c : cases)
    {
        Write("s.txt", c.script);
        // The same output name serves all rows, which works because only status and messages are
        // compared here. The sequence row runs indices 0 to 2 and fails at 1 and 2, so it must
        // give two lines, and one failed frame is enough for status 1.
        const Outcome outcome = Run(std::string("s.txt -o e0000.png --width 16 --height 16") + c.arguments + NoInputs());
        EXPECT_EQ(outcome.status, 1) << c.script;
        EXPECT_EQ(outcome.errors, c.errors) << c.script;
    }
    // A script from standard input is "stdin".
    Write("in.txt", "\nerror('piped')\n");
    const Outcome piped = Run(std::string("- -o e.png --width 16 --height 16") + NoInputs(), "", folder.File("in.txt").ToStdString());
    EXPECT_EQ(piped.status, 1);
    EXPECT_EQ(piped.errors, "tintlathe-render: stdin:2: piped at pixel (0, 0) (in 4 bands)\n");
}

TEST_F(RenderCli, ReadsTheScriptFromStandardInputAndDecodesLikeOpen)
{
    // UTF-16 with a byte-order mark and CR LF line ends.
    const std::string utf16("\xFF\xFE" "r\0e\0t\0u\0r\0n\0 \0" "9\0,\0 \0" "8\0,\0 \0" "7\0\r\0\n\0", 34);
    // The string above needs its explicit length because it is full of zero bytes, where a plain
    // literal would end at the first. The 34 bytes are the 2 of the mark plus 16 characters of 2
    // bytes each; a change to the text must change the number as well.
    Write("s16.txt", utf16);
    // The first pass takes the script from standard input, the second by its file name. Both must
    // decode the same bytes to the same picture.
    for (const char* arguments : {"- -o in.png", "s16.txt -o in.png"})
    {
        const Outcome outcome = Run(arguments + std::string(NoInputs()), "", "s16.txt");
        EXPECT_EQ(outcome.status, 0) << arguments << ": " << outcome.errors;
        wxImage image(folder.File("in.png"));
        ASSERT_TRUE(image.IsOk()) << arguments;
        EXPECT_EQ(image.GetRed(3, 3), 9);
        EXPECT_EQ(image.GetBlue(3, 3), 7);
        // Both passes write in.png. Without this removal the second could find the first one's
        // image and pass without having written anything.
        wxRemoveFile(folder.File("in.png"));
    }
}

// Status 2 stands for faults found in the command line or its files, as against 1 for script
// errors and 3 for a cancelled run. The script itself is valid, so only the arguments can be at
// fault.
TEST_F(RenderCli, UsageAndInputFaultsExitWithTwoAndWriteNothing)
{
    Write("s.txt", "return 1, 2, 3\n");
    // The folder serves two rows, once as the script and once as the output file. It never shows
    // up in the file lists below, since Files() asks for plain files only.
    ASSERT_TRUE(wxMkdir(folder.File("dir")));
    const struct
    {
        const char* arguments;
        const char* message;
    } cases[] = {
        {"", "SCRIPT"},
        {"s.txt --no-such-option", "no-such-option"},
        {"s.txt --width wide", "width"},
        {"s.txt --time-limit 0", "--time-limit"},
        {"s.txt --memory-limit -5", "--memory-limit"},
        {"s.txt --png-level 10", "--png-level"},
        {"s.txt --png-level -1", "--png-level"},
        {"s.txt -o x.jpg --quality 0", "tintlathe-render: --quality must be a whole number from 1 to 100\n"},
        {"s.txt -o x.jpg --quality 101", "tintlathe-render: --quality must be a whole number from 1 to 100\n"},
        {"s.txt -o x.png -q -v", "--quiet and --verbose ask for opposite things"},
        // Outside the source tree the default output is not taken.
        {"s.txt", "tintlathe-render: no output given: name the image file with -o FILE"},
        {"s.txt --sequence", "tintlathe-render: no output given"},
        {"missing.txt -o x.png", "cannot read the script file \"missing.txt\""},
        {"dir -o x.png", "cannot read the script file \"dir\""},
        {"s.txt -o nofolder/x.png", "cannot write the image file \"nofolder/x.png\""},
        {"s.txt -o dir", "cannot write the image file \"dir\""},
    };
    for (const auto& c : cases)
    {
        const Outcome outcome = Run(std::string(c.arguments) + NoInputs());
        EXPECT_EQ(outcome.status, 2) << c.arguments;
        // Only a part of the message is looked for, so the rows can stay short where the rest of
        // the wording does not matter. Rows that quote the program's prefix and the line end pin
        // the text more tightly.
        EXPECT_NE(outcome.errors.find(c.message), std::string::npos) << c.arguments << ": " << outcome.errors;
        EXPECT_EQ(Files(), Strings({"s.txt"})) << c.arguments;
    }
}

// Two kinds of fault are told apart: a whole number outside the range gets the program's own
// message, while text that is no whole number is refused as a numeric value. 0 and 1025 are the
// nearest values outside each end.
TEST_F(RenderCli, ThreadsOutsideOneTo1024AreUsageErrors)
{
    Write("s.txt", "return 1, 2, 3\n");
    const struct
    {
        const char* value;
        const char* message;
    } cases[] = {
        {"0", "--threads must be a whole number from 1 to 1024"},
        {"-3", "--threads must be a whole number from 1 to 1024"},
        {"1025", "--threads must be a whole number from 1 to 1024"},
        {"2.5", "'2.5' is not a correct numeric value for option 'threads'"},
        {"many", "'many' is not a correct numeric value for option 'threads'"},
    };
    for (const auto& c : cases)
    {
        const Outcome outcome = Run(std::string("s.txt -o t.png --threads ") + c.value + NoInputs());
        EXPECT_EQ(outcome.status, 2) << c.value;
        EXPECT_NE(outcome.errors.find(c.message), std::string::npos) << c.value << ": " << outcome.errors;
        EXPECT_EQ(Files(), Strings({"s.txt"})) << c.value;
    }
}

TEST_F(RenderCli, VerboseNamesEachFramesPathAndThreadsKeepTheBytes)
{
    // The counts follow from 512 x 512 = 262144 pixels. Columns 256 to 511 wrap the red value of
    // half of them, 131072, and the lower rows do the same for green, together 262144. With
    // math.random(0, 255) as red only green wraps, so 131072 remain. The bad values come once per
    // pixel and channel, so each kind counts 262144.
    const struct
    {
        const char* script;
        const char* threads;
        const char* lines;  // standard error with --verbose
    } cases[] = {
        // x and y above 255 wrap: half the pixels' red, half their green.
        {"return x, y, seqIndex", "1",
         "frame 0: four bands: threads 4 or fewer, T s, 262144 colour values wrapped into 0..255; NaN 0, infinite 0, not a number 0, errors 0\n"
         "frame 1: four bands: threads 4 or fewer, T s, 262144 colour values wrapped into 0..255; NaN 0, infinite 0, not a number 0, errors 0\n"},
        {"return x, y, seqIndex", "8",
         "frame 0: fast: 8 threads, T s, 262144 colour values wrapped into 0..255; NaN 0, infinite 0, not a number 0, errors 0\n"
         "frame 1: fast: 8 threads, T s, 262144 colour values wrapped into 0..255; NaN 0, infinite 0, not a number 0, errors 0\n"},
        {"return math.random(0, 255), y, seqIndex", "8",
         "frame 0: four bands: math.random was called at pixel (0, 0), T s, 131072 colour values wrapped into 0..255; NaN 0, infinite 0, not a number 0, errors 0\n"
         "frame 1: four bands: math.random was called at pixel (0, 0), T s, 131072 colour values wrapped into 0..255; NaN 0, infinite 0, not a number 0, errors 0\n"},
        // Each kind has a count of its own; a value wraps only when finite.
        {"return 0 / 0, 1 / 0, {}", "8",
         "frame 0: fast: 8 threads, T s, 0 colour values wrapped into 0..255; NaN 262144, infinite 262144, not a number "
         "262144, errors 0\n"
         "frame 1: fast: 8 threads, T s, 0 colour values wrapped into 0..255; NaN 262144, infinite 262144, not a number "
         "262144, errors 0\n"},
        {"-- SERIAL\nreturn r, g, b", "8",
         "frame 0: whole image: one thread, T s, 0 colour values wrapped into 0..255; NaN 0, infinite 0, not a number 0, errors 0\n"
         "frame 1: whole image: one thread, T s, 0 colour values wrapped into 0..255; NaN 0, infinite 0, not a number 0, errors 0\n"},
    };
    for (const auto& c : cases)
    {
        Write("s.txt", c.script);
        // Enough pixels for 8 slices.
        const std::string common = std::string("s.txt --sequence --max 2 --width 512 --height 512") + NoInputs();
        // The options can be appended without a leading space because NoInputs() ends with one.
        // The output name comes last so that the verbose and the quiet run differ in their files
        // and can be compared afterwards.
        const Outcome verbose = Run(common + "-o v0000.png --verbose --threads " + c.threads);
        EXPECT_EQ(verbose.status, 0) << c.script;
        // The time varies; the inputs line is another test's.
        std::string said = std::regex_replace(verbose.errors, std::regex("[0-9]+\\.[0-9]{3} s"), "T s");
        // Dropping these lines, like replacing the time by T, leaves text that is the same on
        // every machine and run.
        said = std::regex_replace(said, std::regex("tintlathe-render: frame [0-9]+ inputs: [^\n]*\n"), "");
        // The table holds its lines without the program's prefix, which is added here at the start
        // and after each line break. The lookahead wants another character to follow, so the final
        // line break gains no stray prefix.
        EXPECT_EQ(said, std::regex_replace(c.lines, std::regex("(^|\n)(?=.)"), "$1tintlathe-render: "))
            << c.script << ", threads " << c.threads;
        // This run always has 4 threads while the verbose one has 1 or 8, so the cmp calls below
        // compare different ways of dividing the work. A difference in any byte of either frame
        // gives cmp a status other than 0. Without --verbose nothing may be said at all.
        const Outcome quiet = Run(common + "-o q0000.png --threads 4");
        EXPECT_EQ(quiet.errors, "") << c.script;
        for (const char* frame : {"0000", "0001"})
            EXPECT_EQ(Shell(std::string("cmp v") + frame + ".png q" + frame + ".png").status, 0)
                << c.script << ", frame " << frame;
    }
}

TEST_F(RenderCli, PngLevelTradesSizeForSpeedAndKeepsThePixels)
{
    // The picture is regular, so it compresses well. With noise the size comparison below would
    // fail even though the levels work.
    Write("s.txt", "return x, math.floor(y / 4), (x + y) % 7\n");
    const std::string common = std::string("s.txt --width 256 --height 256") + NoInputs();
    for (const char* arguments : {" -o fast.png --png-level 0", " -o small.png --png-level 9", " -o usual.png"})
    {
        const Outcome outcome = Run(common + arguments);
        ASSERT_EQ(outcome.status, 0) << arguments << ": " << outcome.errors;
    }
    // Level 0 stores the rows uncompressed: at least the raw pixel bytes.
    const wxULongLong fast = wxFileName::GetSize(folder.File("fast.png"));
    const wxULongLong small = wxFileName::GetSize(folder.File("small.png"));
    // 256 x 256 x 3 is 196608 raw bytes, and the file adds its headers on top, so it can only be
    // larger.
    EXPECT_GE(fast, wxULongLong(256 * 256 * 3));
    // The strongest level must give less than half the uncompressed size, a wide margin that does
    // not depend on the exact output of the compression library.
    EXPECT_LT(small * 2, fast);
    const wxImage usual(folder.File("usual.png"));
    ASSERT_TRUE(usual.IsOk());
    for (const char* name : {"fast.png", "small.png"})
    {
        const wxImage image(folder.File(name));
        ASSERT_TRUE(image.IsOk()) << name;
        // The decoded pixels are compared and not the files, whose bytes differ by design: the
        // level may change the packing but never the picture.
        EXPECT_EQ(0, std::memcmp(image.GetData(), usual.GetData(), 256 * 256 * 3)) << name;
    }
}

// --max is exclusive, so 2 to 5 gives the three frames 2, 3 and 4. The index is added to the
// number in the name, here 0.
TEST_F(RenderCli, SequenceSavesMinToMaxMinusOne)
{
    Write("s.txt", "return seqIndex, nt * 300, 0\n");
    const Outcome outcome = Run(std::string("s.txt --sequence --min 2 --max 5 -o f0000.png") + NoInputs());
    EXPECT_EQ(outcome.status, 0) << outcome.errors;
    EXPECT_EQ(outcome.errors, "");  // no progress line without a terminal
    EXPECT_EQ(Files(), Strings({"f0002.png", "f0003.png", "f0004.png", "s.txt"}));
    for (int index = 2; index < 5; ++index)
    {
        wxImage image(folder.File(wxString::Format("f%04d.png", index)));
        ASSERT_TRUE(image.IsOk());
        EXPECT_EQ(image.GetRed(0, 0), index);
        // nt is (index - min) / (max - min), here 0, 1/3 and 2/3, so the factor of 300 gives 0,
        // 100 and 200. nt does not reach 1 on the last frame.
        EXPECT_EQ(image.GetGreen(0, 0), (index - 2) * 100);
    }
}

// Chunks of one range may be rendered by separate runs, so each frame must look as it would in the
// full run. The end of a chunk is exclusive like --max: 12:14 means 12 and 13.
TEST_F(RenderCli, FramesRenderOnlyTheirChunkWithNtOfTheWholeRange)
{
    Write("s.txt", "return seqIndex, nt * 250, 0\n");
    // --frames implies --sequence; nt runs over 10..15, not over the chunk.
    const Outcome outcome = Run(std::string("s.txt --min 10 --max 15 --frames 12:14 -o f0000.png") + NoInputs());
    EXPECT_EQ(outcome.status, 0) << outcome.errors;
    EXPECT_EQ(Files(), Strings({"f0012.png", "f0013.png", "s.txt"}));
    for (int index = 12; index < 14; ++index)
    {
        wxImage image(folder.File(wxString::Format("f%04d.png", index)));
        ASSERT_TRUE(image.IsOk());
        EXPECT_EQ(image.GetRed(0, 0), index);
        // Frame 12 has nt = (12 - 10) / 5 = 0.4, and 0.4 * 250 = 100, which equals (12 - 10) * 50.
        // Had nt been taken over the chunk alone, frame 12 would give 0.
        EXPECT_EQ(image.GetGreen(0, 0), (index - 10) * 50);
    }
}

TEST_F(RenderCli, FramesOutsideTheRangeOrMalformedAreUsageErrors)
{
    Write("s.txt", "return 1, 2, 3\n");
    // Three stages are covered: text that is not two whole numbers, a pair that is empty or
    // reversed, and a pair that reaches outside the range. The number with eleven digits does not
    // fit 32 bits and counts as malformed.
    const struct
    {
        const char* arguments;
        const char* message;
    } cases[] = {
        {"--frames 5", "FIRST:END"},
        {"--frames 1:x", "FIRST:END"},
        {"--frames :4", "FIRST:END"},
        {"--frames 1:2:3", "FIRST:END"},
        {"--frames 1:99999999999", "FIRST:END"},
        {"--frames 4:4", "with FIRST below END"},
        {"--frames 5:4", "with FIRST below END"},
        {"--min 2 --max 8 --frames 1:4", "inside --min 2 to --max 8"},
        {"--min 2 --max 8 --frames 6:9", "inside --min 2 to --max 8"},
        // An empty range has no frames to hand out.
        {"--min 5 --max 5 --frames 5:6", "inside --min 5 to --max 5"},
    };
    for (const auto& c : cases)
    {
        const Outcome outcome = Run(std::string("s.txt -o f0000.png ") + c.arguments + NoInputs());
        EXPECT_EQ(outcome.status, 2) << c.arguments;
        EXPECT_NE(outcome.errors.find(c.message), std::string::npos) << c.arguments << ": " << outcome.errors;
        EXPECT_EQ(Files(), Strings({"s.txt"})) << c.arguments;
    }
    // The edges of the range are inside it.
    const Outcome edges = Run(std::string("s.txt -o f0000.png --min 2 --max 4 --frames 2:4") + NoInputs());
    EXPECT_EQ(edges.status, 0) << edges.errors;
    EXPECT_EQ(Files(), Strings({"f0002.png", "f0003.png", "s.txt"}));
}

TEST_F(RenderCli, DefaultInputsAreFoundBesideTheProgramButTypedPathsMeanTheWorkingFolder)
{
    // An install laid out as cmake --install does, run from an empty folder.
    const wxString bin = folder.File("prefix") + "/bin";
    // The program sits in prefix/bin and its data in prefix/share/tintlathe/Samples, so the data
    // can be reached from the program's own place, whatever the working folder is.
    const wxString data = folder.File("prefix") + "/share/tintlathe/Samples";
    ASSERT_TRUE(wxFileName::Mkdir(bin, 0755, wxPATH_MKDIR_FULL));
    ASSERT_TRUE(wxFileName::Mkdir(data, 0755, wxPATH_MKDIR_FULL));
    ASSERT_TRUE(wxFileName::Mkdir(folder.File("work"), 0755));
    ASSERT_TRUE(wxCopyFile(TINTLATHE_RENDER, bin + "/tintlathe-render"));
    ASSERT_EQ(chmod((bin + "/tintlathe-render").fn_str(), 0755), 0);
    // All of the default inputs have to be copied: a file that cannot be found brings a warning,
    // and the first run below must say nothing.
    for (const char* name : {"DefaultImageA_2K.png", "DefaultImageB_2K.png", "table.txt"})
        ASSERT_TRUE(wxCopyFile(wxString(TINTLATHE_SOURCE_DIR "/Samples/") + name, data + "/" + name));
    Write("work/s.txt", "return x, y, 0\n");
    // The run starts inside work, which has no Samples folder. The defaults can therefore not be
    // found through the working folder, and the empty standard error shows that they were found
    // beside the program.
    const std::string render = "cd work && ../prefix/bin/tintlathe-render s.txt --width 16 --height 16 -o o.png";
    const Outcome found = Shell(render);
    EXPECT_EQ(found.status, 0) << found.errors;
    EXPECT_EQ(found.errors, "");
    // Typed, the same relative name is looked for in the working folder only.
    const Outcome typed = Shell(render + " --image-a Samples/DefaultImageA_2K.png");
    // An input that cannot be read is only warned about, so the run still ends with 0; the
    // difference from the first run shows in the message alone.
    EXPECT_EQ(typed.status, 0) << typed.errors;
    EXPECT_NE(typed.errors.find("base image A \"Samples/DefaultImageA_2K.png\" cannot be read"), std::string::npos)
        << typed.errors;
}

TEST_F(RenderCli, SequenceShowsProgressOnATerminal)
{
    // script(1) gives the renderer a terminal; its output is the terminal's.
    Write("s.txt", "return 0, 0, 0\n");
    const std::string command = "'" TINTLATHE_RENDER "' s.txt --sequence --max 3 -o t0000.png" + std::string(NoInputs());
    // -e: script(1) ends with the renderer's own exit status.
    const Outcome outcome = Shell("script -qefc \"" + command + "\" /dev/null > terminal.txt");
    std::ifstream terminal(folder.File("terminal.txt").ToStdString());
    std::stringstream text;
    text << terminal.rdbuf();
    EXPECT_EQ(outcome.status, 0) << outcome.errors << text.str();
    EXPECT_NE(text.str().find("frame 3 of 3"), std::string::npos) << text.str();
    // The redirection creates terminal.txt in the scratch folder, so it belongs in the list.
    EXPECT_EQ(Files(), Strings({"s.txt", "t0000.png", "t0001.png", "t0002.png", "terminal.txt"}));
}

// Frame 1 fails, yet its file is written and frame 2 still follows. The failure is kept for the
// end, where it makes the status 1.
TEST_F(RenderCli, SequenceGoesOnAfterScriptErrors)
{
    Write("s.txt", "if seqIndex == 1 then error('odd frame') end\nreturn seqIndex, 0, 0\n");
    const Outcome outcome = Run(std::string("s.txt --sequence --max 3 -o e0000.png") + NoInputs());
    EXPECT_EQ(outcome.status, 1);
    EXPECT_NE(outcome.errors.find("s.txt:1: odd frame at pixel (0, 0) in frame 1 (in 4 bands)\n"), std::string::npos)
        << outcome.errors;
    EXPECT_EQ(Files(), Strings({"e0000.png", "e0001.png", "e0002.png", "s.txt"}));
}

TEST_F(RenderCli, EveryRunOverMinToMaxNeedsMinBelowMax)
{
    Write("s.txt", "return seqIndex, 0, 0\n");
    // Both an empty range (5 to 5) and a reversed one (7 to 3) hold no frames. Each row expects
    // the option that asked for the range to be named, so that the user sees why --min and --max
    // matter in this run.
    const struct
    {
        const char* arguments;
        const char* message;
    } cases[] = {
        {"--sequence --min 5 --max 5", "--sequence needs --min below --max; --min 5 to --max 5 holds no frames"},
        {"--sequence --min 7 --max 3", "--sequence needs --min below --max; --min 7 to --max 3 holds no frames"},
        {"--animation a.gif --min 5 --max 5", "--animation needs --min below --max"},
        {"--task 0/2 --min 5 --max 5", "--task needs --min below --max; --min 5 to --max 5 holds no frames"},
        {"--missing --min 9 --max 2", "--missing needs --min below --max; --min 9 to --max 2 holds no frames"},
    };
    for (const auto& c : cases)
    {
        const Outcome outcome = Run(std::string("s.txt -o img0010.png ") + c.arguments + NoInputs());
        EXPECT_EQ(outcome.status, 2) << c.arguments;
        // The prefix is joined to the message so that the message must stand directly after it, at
        // the start of what the program says.
        EXPECT_NE(outcome.errors.find(std::string("tintlathe-render: ") + c.message), std::string::npos)
            << c.arguments << ": " << outcome.errors;
        EXPECT_EQ(Files(), Strings({"s.txt"})) << c.arguments;
    }
    // One image needs no range.
    const Outcome one = Run(std::string("s.txt --min 5 --max 5 --index 5 -o img0010.png") + NoInputs());
    EXPECT_EQ(one.status, 0) << one.errors;
    // The index counts on from the number in the name: 10 + 5 gives img0015.png. The other tests
    // use names ending in zeros, where the sum is the index itself.
    EXPECT_EQ(Files(), Strings({"img0015.png", "s.txt"}));
}

TEST_F(RenderCli, PercentSignsInTemplatesAreLiteral)
{
    Write("s.txt", "return 1, 2, 3\n");
    // Used as a printf format, these names would go wrong in different ways: %s and %n ask for
    // arguments nobody passed, and %99999d would pad to 99999 characters. The single quotes in the
    // command keep the shell from touching them.
    for (const char* name : {"100%.png", "%s%n.png", "%99999d.png"})
    {
        const Outcome outcome = Run(std::string("s.txt -o '") + name + "'" + NoInputs());
        EXPECT_EQ(outcome.status, 0) << name << ": " << outcome.errors;
        EXPECT_TRUE(wxFileExists(folder.File(name))) << name;
    }
}

TEST_F(RenderCli, TimeLimitAndInterruptCancelWithoutWriting)
{
    Write("loop.txt", "while true do end\n");
    Outcome outcome = Run(std::string("loop.txt -o c.png --time-limit 0.3") + NoInputs());
    // Status 3 marks a cancelled run, whether the time limit or an interrupt ended it, and differs
    // from the 1 of a script error.
    EXPECT_EQ(outcome.status, 3);
    EXPECT_NE(outcome.errors.find("cancelled: the frame at index 0 ran longer than 0.3 s"), std::string::npos)
        << outcome.errors;
    // The interrupt comes once the script runs: a loaded machine may take
    // longer than any fixed delay to get there.
    Write("marked.txt", "io.open('running', 'w'):close()\nwhile true do end\n");
    // Run() would wait for a script that never ends, so the shell starts the renderer in the
    // background and keeps its process number. It looks for the marker file up to 600 times, 0.05
    // s apart, so about 30 s at most, then interrupts; the final wait passes on the renderer's
    // status.
    outcome = Shell("'" TINTLATHE_RENDER "' marked.txt -o c.png" + std::string(NoInputs()) + " </dev/null & pid=$!; "
                    "for i in $(seq 600); do [ -e running ] && break; sleep 0.05; done; kill -INT $pid; wait $pid");
    EXPECT_EQ(outcome.status, 3);
    // The marker and its script are removed so that the exact file list at the end of the test
    // does not include them.
    wxRemoveFile(folder.File("running"));
    wxRemoveFile(folder.File("marked.txt"));
    EXPECT_NE(outcome.errors.find("cancelled at index 0"), std::string::npos) << outcome.errors;
    // A sequence keeps the frames finished before the cancel.
    Write("slow.txt", "if seqIndex == 2 then while true do end end\nreturn 1, 1, 1\n");
    // The limit applies to each frame and not to the whole run. Frames 0 and 1 finish and are
    // saved, frame 2 loops until its 0.5 s are over, and frame 3 is not started.
    outcome = Run(std::string("slow.txt --sequence --max 4 -o q0000.png --time-limit 0.5") + NoInputs());
    EXPECT_EQ(outcome.status, 3);
    // The list also covers the two cancelled single renders above: c.png must not exist after
    // either of them.
    EXPECT_EQ(Files(), Strings({"loop.txt", "q0000.png", "q0001.png", "slow.txt"}));
}

// The script never stops growing its table, so without the limit it would not end by itself.
// Hitting the limit counts as an ordinary script error: status 1, and the image is written all the
// same.
TEST_F(RenderCli, MemoryLimitTurnsRunawayGrowthIntoAScriptError)
{
    Write("grow.txt", "local t = {} while true do t[#t + 1] = {} end\n");
    const Outcome outcome = Run(std::string("grow.txt -o m.png --memory-limit 16") + NoInputs());
    EXPECT_EQ(outcome.status, 1);
    EXPECT_NE(outcome.errors.find("not enough memory"), std::string::npos) << outcome.errors;
    EXPECT_TRUE(wxFileExists(folder.File("m.png")));
}

TEST_F(RenderCli, MissingInputsAreWarnedAbout)
{
    Write("s.txt", "return C.GetRGB(0, 0, 0, 0)\n");
    // NoInputs() is left out because it names None for every input, which asks for no file. Here
    // two names are given that do not exist.
    const Outcome outcome = Run("s.txt -o w.png --image-a nothere.png --image-b None --table nothere.txt");
    EXPECT_EQ(outcome.status, 0);
    EXPECT_NE(outcome.errors.find("warning: base image A \"nothere.png\""), std::string::npos) << outcome.errors;
    EXPECT_NE(outcome.errors.find("warning: table file \"nothere.txt\""), std::string::npos) << outcome.errors;
    wxImage image(folder.File("w.png"));
    ASSERT_TRUE(image.IsOk());
    // Red 255 and green 0 fit the magenta that stands in for a base image that is not there. The
    // script gets a colour and no error, which is why the status is 0.
    EXPECT_EQ(image.GetRed(0, 0), 255);
    EXPECT_EQ(image.GetGreen(0, 0), 0);
}

TEST_F(RenderCli, WritesTheSameBytesAsTheEngine)
{
    // Whole-image and per-pixel scripts against a base image: the file holds
    // exactly what the engine returns for the same request.
    const wxImage base = PatternImage(40, 30, 11);
    ASSERT_TRUE(base.SaveFile(folder.File("base.png"), wxBITMAP_TYPE_PNG));
    // One script reads the base image and uses nt, the other fills the whole image itself. Some
    // results are fractional or leave 0..255, so the conversion to bytes has to agree as well.
    const char* scripts[] = {
        "local r, g, b = C.GetRGBNormal(0, nx * 1.5, ny, 1)\nreturn r + nt * 50, g * 3.7, b - x",
        "-- SERIAL\nfor i = 1, height do for j = 1, width do r[i][j] = i * j g[i][j] = C.BytesToShortLE(j, 1) "
        "end end return r, g, b",
    };
    for (const char* script : scripts)
    {
        Write("s.txt", script);
        const Outcome outcome = Run("s.txt -o same.png --width 33 --height 21 --index 7 --min 2 --max 9 "
                                    "--image-a base.png --image-b None --table None");
        ASSERT_EQ(outcome.status, 0) << outcome.errors;
        wxImage written(folder.File("same.png"));
        ASSERT_TRUE(written.IsOk());

        RenderRequest request;
        request.scriptText = wxString(script) + "\n";
        request.width = 33;
        request.height = 21;
        request.seqIndex = 7;
        // The program works nt out from its options: (7 - 2) / (9 - 2) = 5/7. The engine takes it
        // ready made, so this must be changed along with --index, --min or --max in the command
        // above.
        request.nt = 5.0f / 7.0f;
        // GetData() gives a pointer into base, which is declared outside the loop and so outlives
        // the render. The size must be that of the pattern image.
        request.images[0] = {base.GetData(), 40, 30};
        const RenderResult expected = RenderScript(request);
        // A message here would mean that the script failed in the engine, and equal pixels would
        // then prove little.
        ASSERT_EQ(expected.messageText, "");
        EXPECT_EQ(0, memcmp(written.GetData(), expected.pixels.data.get(), 33 * 21 * 3)) << script;
    }
}

TEST_F(RenderCli, ShippedSamplesRenderWithoutErrors)
{
    // From the repository root, as the program is started, with the default inputs.
    const char* samples[] = {"Default", "ExampleGetRGB", "ExampleQuad", "ExampleTable", "ExampleSequence",
                             "ExampleWholeImage", "ExampleUserDefined01", "ExampleUserDefined02"};
    for (const char* sample : samples)
    {
        // The path is absolute because the command changes to the source folder: a relative name
        // would leave the image among the sources.
        const wxString output = folder.File(wxString(sample) + "_x.png");
        const Outcome outcome = Shell("cd '" TINTLATHE_SOURCE_DIR "' && '" TINTLATHE_RENDER "' Samples/" + std::string(sample)
                                      + ".txt --width 96 --height 96 --index 40 -o '" + output.ToStdString() + "'");
        EXPECT_EQ(outcome.status, 0) << sample << ": " << outcome.errors;
        // Empty standard error means more than status 0: a default input that was not found would
        // only bring a warning and leave the status alone.
        EXPECT_EQ(outcome.errors, "") << sample;
        wxImage image(output);
        ASSERT_TRUE(image.IsOk()) << sample;
        // A picture, not a flat fill or the magenta of a missing image.
        EXPECT_GT(image.CountColours(64), 20u) << sample;
        size_t magenta = 0;
        for (int i = 0; i < 96 * 96; ++i)
            magenta += image.GetData()[i * 3] == 255 && image.GetData()[i * 3 + 1] == 0 && image.GetData()[i * 3 + 2] == 255;
        // Fewer than 921 of the 9216 pixels may be pure magenta. The sample may use the colour
        // here and there, but an image filled from an absent input would be far over.
        EXPECT_LT(magenta, 96u * 96u / 10) << sample;
    }
}

// os.exit ends the renderer with the script's status, from any band, every
// time (exit handlers on a worker thread used to crash it now and then).
TEST_F(RenderCli, OsExitEndsTheProgramWithTheScriptsStatus)
{
    // The rows reach different bands: with 64 rows in four bands, row 40 lies in the third and row
    // 63 in the last. Numbers become the status as they are, true gives 0 and false 1, and an
    // argument of another kind such as 'x' gives 0. The last row does the same in whole-image
    // mode.
    const struct
    {
        const char* script;
        int status;
    } cases[] = {
        {"if x == 5 and y == 40 then os.exit(7) end\nreturn 0, 0, 0", 7},
        {"if y == 63 then os.exit(false) end\nreturn 0, 0, 0", 1},
        {"os.exit(true)\nreturn 0, 0, 0", 0},
        {"os.exit('x')\nreturn 0, 0, 0", 0},
        {"-- SERIAL\nos.exit(3)\nreturn r, g, b", 3},
    };
    for (const auto& c : cases)
    {
        Write("exit.txt", c.script);
        for (int run = 0; run < 10; ++run)
        {
            const Outcome outcome = Run(std::string("exit.txt -o out.png --width 64 --height 64") + NoInputs());
            ASSERT_EQ(outcome.status, c.status) << c.script << "\nrun " << run << ": " << outcome.errors;
        }
        // The exit comes before anything is saved, so even the rows that end with 0 leave no
        // image.
        EXPECT_FALSE(wxFileExists(folder.File("out.png")));
    }
}

// The largest size the window offers, per pixel: 805 MB of pixels render and
// save; checked byte for byte at band edges and corners in the BMP file.
// (Whole-image mode at this size needs 13.6 GB and five minutes, so it is
// measured by hand, not here.)
TEST_F(RenderCli, LargestSizeRendersPerPixel)
{
    const int32_t side = 16384;
    // All values stay within 0..255, so no wrapping hides a fault. The 251 gives blue a period
    // that does not divide the image width, so pixels moved by a whole multiple of 256 still show
    // up.
    Write("big.txt", "return x % 256, y % 256, (x + y) % 251");
    const Outcome outcome = Run(std::string("big.txt -o big.bmp --width 16384 --height 16384") + NoInputs());
    ASSERT_EQ(outcome.status, 0) << outcome.errors;
    std::ifstream bmp(folder.File("big.bmp").ToStdString(), std::ios::binary);
    bmp.seekg(0, std::ios::end);
    const std::streamoff header = 54;
    // The header takes 14 + 40 = 54 bytes. A row is 16384 x 3 = 49152 bytes, a multiple of 4, so
    // BMP adds no padding and the size is exactly 805306368 + 54. Another width might need padding
    // here and in the seek below.
    ASSERT_EQ(static_cast<std::streamoff>(bmp.tellg()), header + std::streamoff(side) * side * 3);
    // Four bands of 16384 rows have 4096 rows each, so the rows 4095 and 4096, 8191 and 8192,
    // 12287 and 12288 lie on the two sides of each seam.
    const int32_t probes[][2] = {{0, 0}, {16383, 0}, {0, 16383}, {16383, 16383}, {7, 4095}, {9, 4096},
                                 {300, 8191}, {301, 8192}, {12345, 12287}, {4321, 12288}};
    for (const auto& probe : probes)
    {
        const int32_t x = probe[0];
        const int32_t y = probe[1];
        // Rows run bottom up, pixels blue, green, red.
        bmp.seekg(header + (std::streamoff(side - 1 - y) * side + x) * 3);
        unsigned char bgr[3] = {};
        bmp.read(reinterpret_cast<char*>(bgr), 3);
        EXPECT_EQ(bgr[2], x % 256) << x << "," << y;
        EXPECT_EQ(bgr[1], y % 256) << x << "," << y;
        EXPECT_EQ(bgr[0], (x + y) % 251) << x << "," << y;
    }
    bmp.close();
    wxRemoveFile(folder.File("big.bmp"));
}

namespace
{

// Reads a whole file without any conversion. A file that cannot be opened gives an empty string
// and no error, so two absent files would compare equal; callers need a check that at least one
// side holds something.
std::string FileBytes(const wxString& path)
{
    std::ifstream in(path.ToStdString(), std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// Fills the three channels row by row with the three forms of math.random, all staying below 256.
// It writes to whole-image tables, so users must put the "-- SERIAL" line in front of it.
const char kRandomFill[] = "for i = 1, height do for j = 1, width do\n"
                           "  r[i][j] = math.random(0, 255) g[i][j] = math.random() * 256 b[i][j] = math.random(256) - 1\n"
                           "end end\n"
                           "return r, g, b\n";

}  // namespace

// math.random draws from a generator of each interpreter's own: runs, and the
// frames of a sequence that does not seed it, are the same file, which holds
// what the engine (and so the window) gives.
TEST_F(RenderCli, RandomScriptsWriteTheSameBytesEveryRun)
{
    const std::string scripts[] = {
        "return math.random(0, 255), math.random() * 256, math.random(256) - 1\n",
        std::string("-- SERIAL\n") + kRandomFill,
    };
    for (const std::string& script : scripts)
    {
        Write("s.txt", script);
        const std::string size = " --width 256 --height 256";
        ASSERT_EQ(Run("s.txt -o a.png" + size + NoInputs()).status, 0) << script;
        ASSERT_EQ(Run("s.txt -o b.png" + size + NoInputs()).status, 0) << script;
        // The script does not use the index, so each frame must start from the same generator
        // state as a single run. If the state carried over, the second frame would already differ
        // from a.png.
        ASSERT_EQ(Run("s.txt --sequence --min 0 --max 3 -o f0000.png" + size + NoInputs()).status, 0) << script;
        const std::string first = FileBytes(folder.File("a.png"));
        ASSERT_FALSE(first.empty());
        // The strings are compared inside EXPECT_TRUE because EXPECT_EQ would print both binary
        // files when they differ.
        for (const char* other : {"b.png", "f0000.png", "f0001.png", "f0002.png"})
            EXPECT_TRUE(FileBytes(folder.File(other)) == first) << other << " differs for " << script;

        wxImage written(folder.File("a.png"));
        ASSERT_TRUE(written.IsOk());
        RenderRequest request;
        request.scriptText = script;
        request.width = 256;
        request.height = 256;
        const RenderResult expected = RenderScript(request);
        ASSERT_EQ(expected.messageText, "");
        EXPECT_EQ(0, memcmp(written.GetData(), expected.pixels.data.get(), 256 * 256 * 3)) << script;
    }
}

TEST_F(RenderCli, SeedingWithTheIndexGivesEveryFrameItsOwnNoise)
{
    // As the script guide seeds it: seeds 0 and 1 are one and the same.
    Write("s.txt", std::string("-- SERIAL\nmath.randomseed(seqIndex + 1)\n") + kRandomFill);
    // seqIndex + 1 gives the seeds 1, 2 and 3. Seeding with the bare index would use 0 and 1 for
    // the first two frames and make them alike, which the first comparison below would catch.
    const std::string arguments = std::string("s.txt --sequence --min 0 --max 3 --width 64 --height 64") + NoInputs();
    ASSERT_EQ(Run(arguments + " -o f0000.png").status, 0);
    ASSERT_EQ(Run(arguments + " -o g0000.png").status, 0);
    const std::string frames[] = {FileBytes(folder.File("f0000.png")), FileBytes(folder.File("f0001.png")),
                                  FileBytes(folder.File("f0002.png"))};
    EXPECT_FALSE(frames[0] == frames[1]);
    EXPECT_FALSE(frames[1] == frames[2]);
    EXPECT_FALSE(frames[0] == frames[2]);
    // The second run shows that the noise differs between frames but not between runs: frame n of
    // one equals frame n of the other.
    EXPECT_TRUE(FileBytes(folder.File("g0000.png")) == frames[0]);
    EXPECT_TRUE(FileBytes(folder.File("g0001.png")) == frames[1]);
    EXPECT_TRUE(FileBytes(folder.File("g0002.png")) == frames[2]);
}

namespace
{
// Brings a decoded image into the form Compare() takes, three bytes per pixel without padding; 64
// x 32 gives 6144 bytes. The cast comes first so that the whole product is computed as size_t.
Frame PixelsOf(const wxImage& image)
{
    return Frame(image.GetData(), image.GetData() + size_t(image.GetWidth()) * image.GetHeight() * 3);
}
}  // namespace

TEST_F(RenderCli, AnimationGifHoldsTheSequencesFrames)
{
    // Few colours come back exactly; a gradient within what 256 dithered
    // colours allow (see the GIF writer's tests for the bounds).
    const struct
    {
        const char* script;
        bool exact;
    } cases[] = {{"return math.floor(x / 16) * 60, seqIndex * 50, 0\n", true},
                 {"return x * 4, y * 8, 255 - x * 2 - seqIndex * 9\n", false}};
    // Every script is rendered twice with the same range and size, once as a GIF and once as PNG
    // files, which lose nothing and so serve as the reference. The first script has four colours
    // per frame, the second a different one for each of its 2048 pixels, far more than a GIF
    // palette holds.
    for (const auto& c : cases)
    {
        Write("a.txt", c.script);
        Outcome outcome = Run(std::string("a.txt --min 2 --max 5 --width 64 --height 32 --animation a.gif") + NoInputs());
        ASSERT_EQ(outcome.status, 0) << outcome.errors;
        outcome = Run(std::string("a.txt --sequence --min 2 --max 5 --width 64 --height 32 -o f0000.png") + NoInputs());
        ASSERT_EQ(outcome.status, 0) << outcome.errors;
        const std::vector<wxImage> frames = DecodeGif(folder.File("a.gif"));
        ASSERT_EQ(frames.size(), 3u) << c.script;
        // GIF counts delays in hundredths of a second: 100 / 24 is about 4.17 and is stored as 4,
        // once for each of the three frames.
        EXPECT_EQ(ReadGifLayout(ReadBytes(folder.path / "a.gif")).delays, std::vector<int>(3, 4));  // 24 fps
        for (int index = 2; index < 5; ++index)
        {
            const wxImage png(folder.File(wxString::Format("f%04d.png", index)));
            ASSERT_TRUE(png.IsOk());
            // The PNG names carry the index, the decoded frames count from 0, so index 2 belongs
            // to frame 0.
            const Errors errors = Compare(PixelsOf(png), frames[size_t(index - 2)]);
            if (c.exact)
                EXPECT_EQ(errors.maxAbs, 0) << index;
            else
            {
                EXPECT_LT(errors.meanAbs, 10.0) << index;
                EXPECT_LT(errors.meanAbsBox, 3.5) << index;
            }
        }
        EXPECT_EQ(Files(), Strings({"a.gif", "a.txt", "f0002.png", "f0003.png", "f0004.png"}));
        // The next script writes the same names. Removing them first means that its files must be
        // its own.
        for (const char* name : {"a.gif", "f0002.png", "f0003.png", "f0004.png"})
            wxRemoveFile(folder.File(name));
    }
}

TEST_F(RenderCli, AnimationVideoHasTheFramesRateAndSize)
{
    Write("a.txt", "return x, y, seqIndex * 10\n");
    const Outcome outcome =
        Run(std::string("a.txt --frames 3:9 --max 20 --width 48 --height 32 --fps 12 --animation v.webm") + NoInputs());
    ASSERT_EQ(outcome.status, 0) << outcome.errors;
    const Outcome probe = Shell("ffprobe -v error -count_frames -show_entries stream=nb_read_frames,r_frame_rate,"
                                "width,height -of csv=p=0 v.webm >probe.txt");
    ASSERT_EQ(probe.status, 0) << probe.errors;
    // The line holds width, height, rate and number of frames. The chunk 3:9 gives 9 - 3 = 6
    // frames, and --max 20 must not add to them. The frames are counted by decoding them, so a
    // wrong number in the file's header would not pass.
    EXPECT_EQ(ReadBytes(folder.path / "probe.txt"), "48,32,12/1,6\n");
}

TEST_F(RenderCli, AnimationOptionFaultsAreUsageErrors)
{
    Write("a.txt", "return 1, 2, 3\n");
    const struct
    {
        const char* arguments;
        const char* message;
    } cases[] = {
        {"--animation a.gif --fps 0", "--fps must be a whole number from 1 to 100"},
        {"--animation a.gif --fps 101", "--fps must be a whole number from 1 to 100"},
        {"--animation a.gif --fps -3", "--fps must be a whole number from 1 to 100"},
        {"--animation a.gif --fps fast", "'fast' is not a correct numeric value for option 'fps'"},
        {"--fps 10", "--fps only applies to --animation"},
        {"--animation a.avi", "--animation must name a .gif, .mp4 or .webm file, not \"a.avi\""},
        {"--animation missing/a.mp4", "cannot write the animation \"missing/a.mp4\""},
    };
    for (const auto& c : cases)
    {
        const Outcome outcome = Run(std::string("a.txt ") + c.arguments + NoInputs());
        EXPECT_EQ(outcome.status, 2) << c.arguments;
        EXPECT_NE(outcome.errors.find(c.message), std::string::npos) << c.arguments << ": " << outcome.errors;
    }
    // One check after the loop is enough, since nothing removes files in between: a file left by
    // any row would still be there.
    EXPECT_EQ(Files(), Strings({"a.txt"}));
}

TEST_F(RenderCli, AnimationCancelledOrWithoutFfmpegLeavesNoFile)
{
    // An animation is kept whole or not at all. Frames 0 and 1 are finished when frame 2 runs into
    // the limit, yet nothing may remain of them, unlike in a sequence of separate images.
    Write("slow.txt", "if seqIndex == 2 then while true do end end\nreturn x, y, seqIndex\n");
    for (const char* target : {"a.gif", "a.mp4"})
    {
        const Outcome outcome =
            Run(std::string("slow.txt --max 4 --time-limit 0.5 --animation ") + target + NoInputs());
        EXPECT_EQ(outcome.status, 3) << target;
        EXPECT_NE(outcome.errors.find("cancelled: the frame at index 2"), std::string::npos) << outcome.errors;
        EXPECT_NE(outcome.errors.find(std::string("the animation \"") + target + "\" was not written"),
                  std::string::npos)
            << outcome.errors;
    }
    // Interrupted from outside, as Ctrl+C does.
    Write("marked.txt", "if seqIndex == 1 then io.open('running', 'w'):close() while true do end end\nreturn 1, 2, 3\n");
    // The marker is written in frame 1, so the interrupt comes when frame 0 is already done and
    // the video has been started.
    Outcome outcome = Shell("'" TINTLATHE_RENDER "' marked.txt --max 3 --animation b.mp4" + std::string(NoInputs())
                            + " </dev/null & pid=$!; for i in $(seq 600); do [ -e running ] && break; sleep 0.05; "
                              "done; kill -INT $pid; wait $pid");
    EXPECT_EQ(outcome.status, 3) << outcome.errors;
    wxRemoveFile(folder.File("running"));
    wxRemoveFile(folder.File("marked.txt"));
    // The empty search path applies to this one command; the renderer still starts because it is
    // called by its path. --max 2 stops before the looping frame 2, so the absence of ffmpeg is
    // the only thing that can end the run.
    outcome = Run(std::string("slow.txt --max 2 --animation c.mp4") + NoInputs(), "PATH=/nonexistent ");
    EXPECT_EQ(outcome.status, 2);
    EXPECT_NE(outcome.errors.find("ffmpeg was not found on the PATH; install it to export MP4 or WebM"),
              std::string::npos)
        << outcome.errors;
    EXPECT_EQ(Files(), Strings({"slow.txt"}));
}
