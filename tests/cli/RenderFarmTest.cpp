// --task and --missing, the renderer's two halves of a render farm: chunks
// that together hold every frame once, and a check that finds what a lost
// or killed task left behind.

#include "../TempDir.h"

#include <wx/dir.h>
#include <wx/filename.h>

#include "ShellOutcome.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace
{

// GoogleTest builds a new fixture for each test, so files are shared by the runs within a test but
// not between tests. Run leaves standard output in out.txt for OutputLines to read, and Files sees
// just the names that start with f, which keeps the script and the captured output out of its
// result.
class RenderFarm : public testing::Test
{
protected:
    TempDir folder;

    void Write(const wxString& name, const std::string& bytes)
    {
        // The temporary stream is flushed and closed at the end of the statement, so the file is
        // complete before the next run looks at it. An existing file is replaced.
        std::ofstream(folder.File(name).ToStdString(), std::ios::binary) << bytes;
    }

    // A missing file reads as an empty string, so comparing two files says something only once
    // they are known to exist.
    std::string Read(const wxString& name)
    {
        std::stringstream bytes;
        bytes << std::ifstream(folder.File(name).ToStdString(), std::ios::binary).rdbuf();
        return bytes.str();
    }

    // The renderer with shell-text arguments; standard output kept in out.txt.
    Outcome Run(const std::string& arguments)
    {
        // The arguments are shell text, so a test can quote a value that holds a space. Each run
        // truncates out.txt, so its lines have to be read before the next run.
        return RunShell(folder.Path().ToStdString(),
                        "'" TINTLATHE_RENDER "' " + arguments + " --image-a None --image-b None --table None"
                            " </dev/null >out.txt",
                        folder.File("stderr.txt").ToStdString());
    }

    // Gives the lines of the latest Run. No output gives an empty vector, while a blank line would
    // be kept as an empty string and break a comparison.
    std::vector<std::string> OutputLines()
    {
        std::vector<std::string> lines;
        std::ifstream text(folder.File("out.txt").ToStdString());
        for (std::string line; std::getline(text, line);)
            lines.push_back(line);
        return lines;
    }

    // Lists one folder without its subfolders, as bare names; with no argument that is the test's
    // own folder.
    std::vector<std::string> Files(const wxString& under = wxString())
    {
        std::vector<std::string> names;
        wxDir dir(under.empty() ? folder.Path() : folder.File(under));
        wxString name;
        for (bool more = dir.GetFirst(&name, "f*", wxDIR_FILES); more; more = dir.GetNext(&name))
            names.push_back(name.ToStdString());
        // wxDir promises no order, so the names are sorted to make the result comparable.
        std::sort(names.begin(), names.end());
        return names;
    }
};

// Builds the name that -o f0000.png stands for at a frame number: 7 gives f0007.png.
std::string FrameName(int index)
{
    return wxString::Format("f%04d.png", index).ToStdString();
}

}  // namespace

// --missing in an empty folder names exactly a chunk's frames, so the
// chunking of every N can be read without rendering.
TEST_F(RenderFarm, TaskChunksHoldEveryFrameOnceWithSizesWithinOne)
{
    const int min = 3;
    const int max = 10;  // 7 frames: N = 2..6 split unevenly, 8 and 9 leave chunks empty
    for (int n = 1; n <= 9; ++n)
    {
        std::map<std::string, int> seen;
        // The frame at which the next chunk must begin. With N = 3 the sizes are 3, 2 and 2, and
        // it moves from 3 to 6, 8 and 10.
        int previousEnd = min;
        // Starts above any possible chunk size, as there are 7 frames, so the first chunk replaces
        // it.
        int smallest = max;
        int largest = 0;
        for (int k = 0; k < n; ++k)
        {
            const Outcome outcome = Run(wxString::Format("--missing --min %d --max %d --task %d/%d -o f0000.png",
                                                         min, max, k, n)
                                            .ToStdString());
            const std::vector<std::string> lines = OutputLines();
            // No frame has been rendered, so a chunk with frames reports them missing with status
            // 1. An empty chunk has nothing to miss and gives 0.
            EXPECT_EQ(outcome.status, lines.empty() ? 0 : 1) << k << "/" << n << ": " << outcome.errors;
            // Each chunk starts where the one before ended.
            for (size_t i = 0; i < lines.size(); ++i)
                EXPECT_EQ(lines[i], FrameName(previousEnd + int(i))) << k << "/" << n;
            previousEnd += int(lines.size());
            smallest = std::min(smallest, int(lines.size()));
            largest = std::max(largest, int(lines.size()));
            for (const std::string& line : lines)
                ++seen[line];
        }
        // Reaching max shows that no frame at the end is left out; the check of each start above
        // rules out gaps and overlaps between chunks.
        EXPECT_EQ(previousEnd, max) << "N " << n;
        // Holds with empty chunks too: for N = 9 seven chunks have one frame and two have none.
        EXPECT_LE(largest - smallest, 1) << "N " << n;
        EXPECT_EQ(seen.size(), size_t(max - min)) << "N " << n;
        for (const auto& [name, count] : seen)
            EXPECT_EQ(count, 1) << name << " with N " << n;
    }
}

TEST_F(RenderFarm, TaskChunksAreTheBalancedSplit)
{
    // 10 frames in 4: the two larger chunks first.
    const struct
    {
        // K counts from 0. 10 frames in 4 chunks are 2 each with 2 left over, which go to chunks 0
        // and 1. With 11 chunks the last one, 10/11, gets nothing.
        const char* task;
        std::vector<std::string> frames;
    } cases[] = {
        {"0/4", {FrameName(0), FrameName(1), FrameName(2)}},
        {"1/4", {FrameName(3), FrameName(4), FrameName(5)}},
        {"2/4", {FrameName(6), FrameName(7)}},
        {"3/4", {FrameName(8), FrameName(9)}},
        {"0/1", {FrameName(0), FrameName(1), FrameName(2), FrameName(3), FrameName(4), FrameName(5), FrameName(6),
                 FrameName(7), FrameName(8), FrameName(9)}},
        {"9/10", {FrameName(9)}},
        {"10/11", {}},
    };
    for (const auto& c : cases)
    {
        Run(std::string("--missing --min 0 --max 10 -o f0000.png --task ") + c.task);
        EXPECT_EQ(OutputLines(), c.frames) << c.task;
    }
}

// The chunks rendered by separate runs are the frames of one --sequence run,
// byte for byte (nt over the whole range); an empty chunk writes nothing.
TEST_F(RenderFarm, TaskRendersItsChunkAsOneSequenceRunWould)
{
    // Green follows nt, so a chunk that computed nt over its own frames would differ from the
    // whole run. Blue gives each frame its own value: 74 for frame 2, 111 for frame 3, and 3 for
    // frame 7, where 259 wraps.
    Write("s.txt", "return nx * 255, nt * 255, (seqIndex * 37) % 256\n");
    ASSERT_TRUE(wxFileName::Mkdir(folder.File("whole"), 0755));
    ASSERT_TRUE(wxFileName::Mkdir(folder.File("chunks"), 0755));
    const std::string common = "s.txt --width 20 --height 16 --min 2 --max 9 ";
    ASSERT_EQ(Run(common + "--sequence -o whole/f0000.png").status, 0);
    // The 7 frames 2 to 8 split into 2-4, 5-6 and 7-8.
    for (int k = 0; k < 3; ++k)
    {
        const Outcome outcome = Run(common + wxString::Format("--task %d/3 -o chunks/f0000.png", k).ToStdString());
        EXPECT_EQ(outcome.status, 0) << outcome.errors;
    }
    // Fatal, because the comparison below would also accept a frame that is missing from both
    // folders.
    ASSERT_EQ(Files("chunks").size(), 7u);
    for (int index = 2; index < 9; ++index)
        EXPECT_EQ(Read("chunks/" + FrameName(index)), Read("whole/" + FrameName(index))) << index;
    // If all frames looked alike, a chunk that rendered the wrong ones would pass the comparison
    // above; this shows that they differ.
    EXPECT_NE(Read("whole/" + FrameName(2)), Read("whole/" + FrameName(8)));

    // With 7 frames in 9 chunks, the last two are empty. That is a success with a note, so a farm
    // may start more tasks than there are frames.
    const Outcome empty = Run(common + "--task 8/9 -o chunks/g0000.png");
    EXPECT_EQ(empty.status, 0) << empty.errors;
    EXPECT_NE(empty.errors.find("task 8/9 has no frames"), std::string::npos) << empty.errors;
    EXPECT_EQ(Files("chunks").size(), 7u);
}

TEST_F(RenderFarm, BadTaskValuesAreUsageErrors)
{
    // The script is valid, so a refusal can come only from the arguments.
    Write("s.txt", "return 1, 2, 3\n");
    // A number too large for K/N gets the same message as text that is not a number. K must stay
    // below N, so 4/4 is refused with 3 as the highest. An empty range of frames is an error,
    // unlike an empty chunk of a range that has some.
    const struct
    {
        const char* arguments;
        const char* message;
    } cases[] = {
        {"--task 3", "must be K/N"},
        {"--task 1/x", "must be K/N"},
        {"--task /4", "must be K/N"},
        {"--task 1/2/3", "must be K/N"},
        {"--task 1.5/4", "must be K/N"},
        {"--task ' 1/4'", "must be K/N"},
        {"--task 1/99999999999", "must be K/N"},
        {"--task 0/0", "at least 1"},
        {"--task 4/4", "K must be 0 to 3"},
        {"--task 1/4 --frames 0:4", "give one of them"},
        {"--task 1/4 --animation a.gif", "--animation is one file"},
        {"--task 0/2 --min 5 --max 5", "needs --min below --max"},
        {"--missing --min 6 --max 5", "needs --min below --max"},
        {"--missing --animation a.gif", "--missing looks for numbered image files"},
        {"--missing -o -", "--missing looks for numbered image files"},
    };
    for (const auto& c : cases)
    {
        const Outcome outcome = Run(std::string("s.txt -o f0000.png ") + c.arguments);
        // 2 is the status of a command line that is refused, apart from the 1 of frames found
        // missing.
        EXPECT_EQ(outcome.status, 2) << c.arguments;
        EXPECT_NE(outcome.errors.find(c.message), std::string::npos) << c.arguments << ": " << outcome.errors;
        // No frame may appear: the arguments have to be refused before any rendering starts.
        EXPECT_EQ(Files(), std::vector<std::string>()) << c.arguments;
    }
    // Rendering still needs a script; only --missing goes without.
    const Outcome noScript = Run("-o f0000.png --sequence --max 2");
    EXPECT_EQ(noScript.status, 2);
    EXPECT_NE(noScript.errors.find("no SCRIPT"), std::string::npos) << noScript.errors;
}

// Complete frames in each format pass; a missing, truncated, wrong-sized,
// damaged or foreign file is listed, in order, and only from the chunk asked.
TEST_F(RenderFarm, MissingListsEveryFrameThatIsNotACompleteImage)
{
    Write("s.txt", "return nx * 255, ny * 255, (seqIndex * 37) % 256\n");
    for (const char* extension : {"png", "jpg", "bmp"})
    {
        // The extension chooses the format, so the same steps cover PNG, JPEG and BMP.
        const std::string out = std::string("f0000.") + extension;
        ASSERT_EQ(Run("s.txt --width 24 --height 16 --sequence --min 0 --max 3 -o " + out).status, 0) << extension;
        const Outcome whole = Run("--missing --width 24 --height 16 --min 0 --max 3 -o " + out);
        EXPECT_EQ(whole.status, 0) << extension << ": " << whole.errors;
        EXPECT_EQ(OutputLines(), std::vector<std::string>()) << extension;
        EXPECT_EQ(whole.errors, "") << extension;

        // Cut anywhere (the header, the pixels, the last byte), a file is
        // incomplete. Every length was tried once; these keep the test short.
        const std::string bytes = Read(wxString("f0001.") + extension);
        // The last two lengths drop two bytes and one byte. The subtraction cannot wrap below
        // zero, since the check above has accepted this file as a complete image.
        std::vector<size_t> lengths = {0, 1, 2, 5, 9, 20, 30, 40, 60, bytes.size() - 2, bytes.size() - 1};
        // Adds cuts at one to seven eighths of the file: for 800 bytes, at 100, 200 and so on up
        // to 700.
        for (size_t part = 1; part < 8; ++part)
            lengths.push_back(bytes.size() * part / 8);
        for (const size_t length : lengths)
        {
            Write(wxString("f0001.") + extension, bytes.substr(0, length));
            const Outcome cut = Run("--missing --width 24 --height 16 --min 0 --max 3 -o " + out);
            ASSERT_EQ(cut.status, 1) << extension << " cut to " << length;
            // Frames 0 and 2 are still whole, so the cut frame must be the one name listed.
            ASSERT_EQ(OutputLines(), std::vector<std::string>{std::string("f0001.") + extension});
        }
        // The whole file has to be back before the size check, or the frame would be listed for
        // being cut short.
        Write(wxString("f0001.") + extension, bytes);
        // Whole, but not the size asked for.
        const Outcome size = Run("--missing --width 24 --height 17 --min 1 --max 2 -o " + out);
        EXPECT_EQ(size.status, 1);
        EXPECT_NE(size.errors.find("24 x 16, not 24 x 17"), std::string::npos) << size.errors;
    }

    ASSERT_EQ(Run("s.txt --width 24 --height 16 --sequence --min 0 --max 8 -o f0000.png").status, 0);
    std::string damaged = Read("f0002.png");
    // Flipping one bit leaves the length as it was, so the damage shows only when the contents are
    // checked.
    damaged[damaged.size() / 2] ^= 0x10;  // a checksum no longer matches
    Write("f0002.png", damaged);
    std::remove(folder.File("f0003.png").fn_str());
    Write("f0004.png", "not an image at all\n");
    // The old bytes are read before Write opens the file and empties it. Data after the end of a
    // whole image counts as damage too.
    Write("f0005.png", Read("f0005.png") + "trailing");
    ASSERT_TRUE(wxFileName::Mkdir(folder.File("f0006.png"), 0755) || wxRemoveFile(folder.File("f0006.png")));
    const Outcome outcome = Run("--missing --width 24 --height 16 --min 0 --max 8 -o f0000.png");
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(OutputLines(),
              (std::vector<std::string>{FrameName(2), FrameName(3), FrameName(4), FrameName(5), FrameName(6)}));
    // The names go to standard output, where a script can pick them up, and the reasons and the
    // count to standard error.
    for (const char* reason : {"f0002.png: damaged", "f0003.png: missing", "f0004.png: not a PNG, JPEG or BMP image",
                               "f0005.png: damaged", "5 of 8 frames"})
        EXPECT_NE(outcome.errors.find(reason), std::string::npos) << reason << " in " << outcome.errors;

    // Chunk 1 of 4 is frames 2 and 3; chunk 3 of 4 (6, 7) has only the folder.
    EXPECT_EQ(Run("--missing --width 24 --height 16 --min 0 --max 8 --task 1/4 -o f0000.png").status, 1);
    EXPECT_EQ(OutputLines(), (std::vector<std::string>{FrameName(2), FrameName(3)}));
    EXPECT_EQ(Run("--missing --width 24 --height 16 --min 0 --max 8 --task 3/4 -o f0000.png").status, 1);
    EXPECT_EQ(OutputLines(), (std::vector<std::string>{FrameName(6)}));
    // --frames leaves out its end as --max does, so 7:8 is frame 7 alone, which is whole, and the
    // damage in other frames does not matter.
    EXPECT_EQ(Run("--missing --width 24 --height 16 --min 0 --max 8 --frames 7:8 -o f0000.png").status, 0);
    EXPECT_EQ(OutputLines(), std::vector<std::string>());
}
