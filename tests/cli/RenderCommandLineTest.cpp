// The renderer's command line as users of the GNU tools expect it: what goes
// to standard output, the program's name on every message, -q and -v, and
// the notes on what it does with what it was asked.

#include "RenderCliFixture.h"

#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/image.h>

#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>
#include <string>

namespace
{

// A file that cannot be opened reads as an empty string, just like an empty file, so two missing
// files compare equal. Tests that compare two results check the runs' exit status first.
std::string ReadAll(const wxString& path)
{
    std::stringstream text;
    // Binary mode keeps the bytes as they are on disk, which the image comparisons need. The
    // temporary stream lives to the end of this statement, so its buffer is still there while it
    // is copied.
    text << std::ifstream(path.ToStdString(), std::ios::binary).rdbuf();
    return text.str();
}

// The lines of text that do not start with the program's name.
std::string UnprefixedLines(const std::string& text)
{
    std::string found;
    std::istringstream lines(text);
    // rfind with position 0 can match only at the start of the line, which makes it a starts-with
    // test. The newline put back after each line found means that even a stray blank line gives a
    // result that is not empty.
    for (std::string line; std::getline(lines, line);)
        if (line.rfind("tintlathe-render: ", 0) != 0)
            found += line + "\n";
    return found;
}

}  // namespace

TEST_F(RenderCli, HelpAndVersionGoToStandardOutputAndExitZero)
{
    // The patterns use [\s\S]* where text may run over several lines, because a dot does not match
    // a newline in this regex grammar. The --help pattern therefore also fixes the order of the
    // options it names.
    const struct
    {
        const char* arguments;
        const char* pattern;  // standard output must match
    } cases[] = {
        {"--help", "Usage: tintlathe-render [\\s\\S]*-V, --version[\\s\\S]*--quality[\\s\\S]*-v, --verbose[\\s\\S]*-q, --quiet"},
        {"-h", "Usage: tintlathe-render "},
        {"--version", "^tintlathe-render [0-9]+\\.[0-9]+(\\.[0-9]+)?\n[\\s\\S]*Expat"},
        {"-V", "^tintlathe-render [0-9]+\\.[0-9]+(\\.[0-9]+)?\\n"},
        // Asked for, the version wins over an incomplete command line.
        {"-V --sequence", "^tintlathe-render "},
    };
    for (const auto& c : cases)
    {
        // The redirection is part of the shell text, so help that went to standard error by
        // mistake would show up in outcome.errors and leave out.txt without the match.
        const Outcome outcome = Run(std::string(c.arguments) + " >out.txt");
        EXPECT_EQ(outcome.status, 0) << c.arguments << ": " << outcome.errors;
        EXPECT_EQ(outcome.errors, "") << c.arguments;
        const std::string out = ReadAll(folder.File("out.txt"));
        EXPECT_TRUE(std::regex_search(out, std::regex(c.pattern)))
            << c.arguments << ":\n" << out;
    }
    // The version is the project's, as the build knows it.
    const std::string cmake = ReadAll(TINTLATHE_SOURCE_DIR "/CMakeLists.txt");
    // The match holds iterators into cmake, so that string has to be a named variable that
    // outlives it.
    std::smatch version;
    // [^)]* keeps the search inside the parentheses of project(). The check is fatal because
    // version[1] is used below.
    ASSERT_TRUE(std::regex_search(cmake, version, std::regex("project\\([^)]*VERSION ([0-9.]+)")));
    Run("--version >out.txt");
    // The newline belongs to the expected start: with a project version of 1.2, a first line
    // ending in 1.2.3 would not pass.
    EXPECT_EQ(ReadAll(folder.File("out.txt")).rfind("tintlathe-render " + version[1].str() + "\n", 0), 0u);
}

TEST_F(RenderCli, EveryMessageStartsWithTheProgramsName)
{
    // x == 3 is reached once in each row, so a 16-pixel-high image raises 16 errors, while the
    // rest of the script is valid.
    Write("s.txt", "if x == 3 then error('three') end\nreturn 1, 2, 3\n");
    Write("bad.txt", "return = 1\n");
    // The runs share one folder, and the list mixes refused command lines with renders that go
    // through, so no exit status is checked here. No command before --missing writes an f file, so
    // that one has frames to report.
    const char* commands[] = {
        "",
        "s.txt --no-such-option",
        "s.txt --width wide -o a.png",
        "missing.txt -o a.png",
        "s.txt -o nofolder/a.png --width 16 --height 16",
        "s.txt -o a.png --width 16 --height 16",                      // an error per pixel line
        "bad.txt -o a.png --width 16 --height 16",                    // a compile error
        "s.txt -o a0000.png --sequence --max 2 --width 16 --height 16 --image-a nothere.png",
        "s.txt -o a.webp --width 99999 --height 16 --quality 5 -v",   // warnings, a note, details
        "s.txt -o f0000.png --missing --max 3",
        "s.txt -o f0000.png --task 5/6 --max 3",
        "s.txt -o a.png --set nothing=1",
        "--missing --max 2 -o - ",
    };
    for (const char* command : commands)
    {
        const Outcome outcome = Run(command);
        // Without this check a run that said nothing would pass the prefix check below with no
        // line to look at.
        EXPECT_NE(outcome.errors, "") << command;
        EXPECT_EQ(UnprefixedLines(outcome.errors), "") << command << ":\n" << outcome.errors;
    }
}

TEST_F(RenderCli, QualitySetsJpegQualityAndTheDefaultIsTheLibrarys)
{
    // The colours change from pixel to pixel, which gives the JPEG encoder detail to throw away. A
    // flat image would come out at much the same size at any quality, and the size comparison
    // below would mean little.
    Write("s.txt", "return (x * 7 + y * 13) % 256, (x * y) % 256, (x + y * 3) % 256\n");
    // Each run's options are appended directly to this text, so what NoInputs() returns has to end
    // with a space.
    const std::string render = std::string("s.txt --width 128 --height 128") + NoInputs();
    for (const char* run : {"-o default.jpg", "-o q75.jpg --quality 75", "-o q20.jpg --quality 20",
                            "-o q95.jpg --quality 95", "-o fmt.png --format jpeg --quality 20"})
    {
        const Outcome outcome = Run(render + run);
        // Fatal, because two files that were not written would both read as empty and compare
        // equal below.
        ASSERT_EQ(outcome.status, 0) << run << ": " << outcome.errors;
        EXPECT_EQ(outcome.errors, "") << run;
    }
    // 75 is what an image saved without --quality got before there was one.
    EXPECT_EQ(ReadAll(folder.File("default.jpg")), ReadAll(folder.File("q75.jpg")));
    // --format decides the data whatever the extension: fmt.png must hold the same bytes as the
    // JPEG of quality 20.
    EXPECT_EQ(ReadAll(folder.File("fmt.png")), ReadAll(folder.File("q20.jpg")));
    const size_t low = ReadAll(folder.File("q20.jpg")).size();
    const size_t high = ReadAll(folder.File("q95.jpg")).size();
    // The larger file must be more than twice the smaller: 2000 against 5000 bytes would pass,
    // 2000 against 3000 would not.
    EXPECT_LT(low * 2, high) << low << " vs " << high;
    // Decoding the file shows that the small size comes from compression and not from a broken
    // image.
    EXPECT_TRUE(wxImage(folder.File("q20.jpg")).IsOk());
}

TEST_F(RenderCli, NotesAndWarningsSayWhatIsDoneInsteadAndQuietKeepsOnlyWarnings)
{
    Write("s.txt", "return 1, 2, 3\n");
    const struct
    {
        const char* arguments;
        const char* said;       // standard error
        // nullptr means the same text as without -q, which is how a warning that stays is written
        // down. An empty string means that -q silences the note.
        const char* saidQuiet;  // with -q
        const char* file;       // what is written
    } cases[] = {
        {"-o out.webp", "tintlathe-render: writing PNG data to out.webp (.webp is not png, jpg or bmp; --format "
                        "chooses)\n",
         nullptr, "out.webp"},
        {"-o out", "tintlathe-render: writing PNG data to out (no extension: png, jpg or bmp choose)\n", nullptr,
         "out"},
        // Chosen by --format, the name is what the user wants.
        {"-o out.webp --format png", "", nullptr, "out.webp"},
        {"-o Out.JPG", "", nullptr, "Out.JPG"},
        {"-o big.png --width 20000", "tintlathe-render: --width 20000 is more than 16384; using 16384\n", nullptr,
         "big.png"},
        {"-o small.png --height 3 --width -7",
         "tintlathe-render: --width -7 is less than 16; using 16\n"
         "tintlathe-render: --height 3 is less than 16; using 16\n",
         nullptr, "small.png"},
        {"-o q.png --quality 40", "tintlathe-render: --quality 40 has no effect: the output is not a JPEG\n", "",
         "q.png"},
        {"-o q.bmp --quality 40", "tintlathe-render: --quality 40 has no effect: the output is not a JPEG\n", "",
         "q.bmp"},
        {"-o - --quality 40 >q.out", "tintlathe-render: --quality 40 has no effect: the output is not a JPEG\n", "",
         "q.out"},
        {"--animation q.gif --max 2 --quality 40", "tintlathe-render: --quality has no effect on an animation\n", "",
         "q.gif"},
    };
    for (const auto& c : cases)
        for (const bool quiet : {false, true})
        {
            // A case's own --width or --height comes after the fixed ones, and the later value is
            // the one used, as the messages about 20000 and -7 show. The small.png case also fixes
            // the order of its messages: width first, although --height is given first.
            const std::string arguments = std::string("s.txt --width 16 --height 16 ") + c.arguments + NoInputs()
                                          + (quiet ? " -q" : "");
            const Outcome outcome = Run(arguments);
            EXPECT_EQ(outcome.status, 0) << arguments << ": " << outcome.errors;
            // The condition groups as (quiet && saidQuiet != nullptr), so a case without a quiet
            // text expects the same message in both rounds.
            EXPECT_EQ(outcome.errors, quiet && c.saidQuiet != nullptr ? c.saidQuiet : c.said) << arguments;
            EXPECT_TRUE(wxFileExists(folder.File(c.file))) << arguments;
            // The file has to go before the round with -q, or that round would pass the existence
            // check on the file left by the first one.
            wxRemoveFile(folder.File(c.file));
        }
    // The data is PNG whatever the name.
    Run(std::string("s.txt -o out.webp") + NoInputs());
    EXPECT_EQ(ReadAll(folder.File("out.webp")).substr(0, 8), "\x89PNG\r\n\x1a\n");
}

TEST_F(RenderCli, QuietDropsTheProgressLineAndTheNotesButNotErrors)
{
    // The error is raised at a single pixel of frame 1, so exactly one error message is expected
    // among three frames.
    Write("s.txt", "if seqIndex == 1 and x == 0 and y == 0 then error('one') end\nreturn 0, 0, 0\n");
    // The command is placed between double quotes below, so it quotes with single quotes itself.
    // The missing image A is named after the NoInputs() text so that it takes effect and causes
    // the warning.
    const std::string command = "'" TINTLATHE_RENDER "' s.txt --sequence --max 3 -o t0000.png -q --width 16 "
                                "--height 16"
                                + std::string(NoInputs()) + " --image-a nothere.png";
    // script runs the renderer on a pseudo-terminal, so that it sees a terminal as a user's
    // session would give it. -e hands on the renderer's exit status, and both its output streams
    // arrive together in terminal.txt.
    const Outcome outcome = Shell("script -qefc \"" + command + "\" /dev/null > terminal.txt");
    const std::string terminal = ReadAll(folder.File("terminal.txt"));
    EXPECT_EQ(outcome.status, 1) << terminal;
    EXPECT_EQ(terminal.find("frame 3 of 3"), std::string::npos) << terminal;
    // Parts of the text are searched for instead of comparing it whole, since a terminal turns
    // line ends into \r\n and mixes the streams.
    EXPECT_NE(terminal.find("tintlathe-render: s.txt:1: one at pixel (0, 0) in frame 1"), std::string::npos)
        << terminal;
    EXPECT_NE(terminal.find("tintlathe-render: warning: base image A \"nothere.png\" cannot be read"),
              std::string::npos)
        << terminal;
    // A task with nothing to do says so, unless told to be quiet.
    EXPECT_NE(Run("s.txt -o f0000.png --task 5/6 --max 3").errors, "");
    const Outcome quietTask = Run("s.txt -o f0000.png --task 5/6 --max 3 -q");
    EXPECT_EQ(quietTask.status, 0);
    EXPECT_EQ(quietTask.errors, "");
}

TEST_F(RenderCli, VerboseSaysEachFramesInputsAndTime)
{
    // 300 and -1 lie outside 0..255 and 7 inside, so two values of each pixel wrap: 2 * 16 * 16 =
    // 512, the count expected below.
    Write("s.txt", "return 300, -1, 7\n");
    Write("t.txt", "1 2 3\n");
    // --max is exclusive, so this renders frames 2 and 3, and %04d in the image name becomes 0002
    // and 0003.
    const Outcome outcome = Run("s.txt -v --width 16 --height 16 --sequence --min 2 --max 4 -o v0000.png "
                                "--image-a a%04d.png --image-b None --table t.txt");
    EXPECT_EQ(outcome.status, 0) << outcome.errors;
    const std::string timing = " [0-9]+\\.[0-9]{3} s, 512 colour values wrapped into 0\\.\\.255; NaN 0, infinite 0, not a number 0, errors 0\n";
    const std::string expected = "tintlathe-render: warning: base image A \"a0002.png\" cannot be read; its samples "
                                 "are magenta\n"
                                 "tintlathe-render: frame 2: [^\n]*,"
                                 + timing
                                 + "tintlathe-render: frame 2 inputs: image A \"a0002.png\" \\(unreadable\\), image B "
                                   "None, table \"t.txt\"\n"
                                   "tintlathe-render: warning: base image A \"a0003.png\" cannot be read; its samples "
                                   "are magenta\n"
                                   "tintlathe-render: frame 3: [^\n]*,"
                                 + timing
                                 + "tintlathe-render: frame 3 inputs: image A \"a0003.png\" \\(unreadable\\), image B "
                                   "None, table \"t.txt\"\n";
    // regex_match has to cover the whole text, so an extra line or another order of the messages
    // fails too. Only the time and the text after the frame number are left open.
    EXPECT_TRUE(std::regex_match(outcome.errors, std::regex(expected))) << outcome.errors;
}

TEST_F(RenderCli, TheDefaultOutputIsTakenOnlyInASourceTree)
{
    Write("s.txt", "return 1, 2, 3\n");
    // What marks a source tree: both of these, not either alone.
    ASSERT_TRUE(wxFileName::Mkdir(folder.File("tree/src/core"), 0755, wxPATH_MKDIR_FULL));
    // Needs no wxPATH_MKDIR_FULL because the line above has already made tree.
    ASSERT_TRUE(wxFileName::Mkdir(folder.File("tree/Samples"), 0755));
    // This folder has Samples but no src/core/Version.h.in, so it must not pass for a source tree.
    ASSERT_TRUE(wxFileName::Mkdir(folder.File("half/Samples"), 0755, wxPATH_MKDIR_FULL));
    Write("tree/src/core/Version.h.in", "");
    // No -o is given, and the script is named from one level down, since the commands change into
    // tree or half first.
    const std::string render = "'" TINTLATHE_RENDER "' ../s.txt --width 16 --height 16" + std::string(NoInputs());
    const Outcome inTree = Shell("cd tree && " + render);
    EXPECT_EQ(inTree.status, 0) << inTree.errors;
    EXPECT_TRUE(wxFileExists(folder.File("tree/Samples/output0000.png")));
    const Outcome half = Shell("cd half && " + render);
    EXPECT_EQ(half.status, 2);
    // The whole message is compared, so a change to its wording in the renderer has to be made
    // here too.
    EXPECT_EQ(half.errors, "tintlathe-render: no output given: name the image file with -o FILE (a render writes "
                           "Samples/output0000.png by default only in the program's source tree)\n");
    EXPECT_FALSE(wxFileExists(folder.File("half/Samples/output0000.png")));
    // Listing parameters and looking for frames write nothing, so need no -o.
    EXPECT_EQ(Shell("cd half && " + render + " --list-params >/dev/null").status, 0);
    // Status 1 means that frames are missing, where a refused command line would give 2. So
    // --missing still falls back on the default name outside a source tree, and --max 2 makes it
    // look for output0000 and output0001.
    const Outcome missing = Shell("cd half && '" TINTLATHE_RENDER "' --missing --max 2 >/dev/null");
    EXPECT_EQ(missing.status, 1) << missing.errors;
    EXPECT_NE(missing.errors.find("Samples/output0001.png"), std::string::npos) << missing.errors;
}
