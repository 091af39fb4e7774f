// --resume: a sequence stopped part way (killed, or a farm task lost) is
// finished by rendering only what is not on disk as a whole image, and the
// frames come out as one uninterrupted run would have made them.

#include "RenderCliFixture.h"

#include <wx/arrstr.h>
#include <wx/dir.h>
#include <wx/filename.h>

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

namespace
{

class RenderResume : public RenderCli
{
protected:
    std::string Read(const wxString& name)
    {
        std::stringstream bytes;
        bytes << std::ifstream(folder.File(name).ToStdString(), std::ios::binary).rdbuf();
        return bytes.str();
    }

    bool Exists(const wxString& name) { return wxFileName::FileExists(folder.File(name)); }

    // Frames of a script that changes with the index, none of them alike.
    void WriteScript(const std::string& slowFirstPixel = "")
    {
        Write("s.lua", slowFirstPixel + "return x * 3 + seqIndex * 17, y * 5 + nt * 90, (x + y + seqIndex) * 7\n");
    }

    static std::string Frames(const std::string& range, const std::string& out)
    {
        return "s.lua --width 40 --height 24 " + range + std::string(NoInputs()) + " -o " + out + "/f0000.png";
    }

    static wxString Frame(const char* under, int index) { return wxString::Format("%s/f%04d.png", under, index); }
};

TEST_F(RenderResume, AfterAKilledRunTheFramesEqualAWholeRun)
{
    WriteScript();
    ASSERT_EQ(Shell("mkdir whole part").status, 0);
    const Outcome whole = Run(Frames("--sequence --max 12", "whole"));
    ASSERT_EQ(whole.status, 0) << whole.errors;

    // A slow first pixel makes each frame take a while, so the kill lands
    // part way through, whatever the machine.
    WriteScript("if x == 0 and y == 0 then local t = os.clock() while os.clock() - t < 0.2 do end end\n");
    const Outcome killed = Shell("'" TINTLATHE_RENDER "' " + Frames("--sequence --max 12", "part")
                                 + " </dev/null & pid=$!; for i in $(seq 600); do [ -f part/f0002.png ] && break; "
                                   "sleep 0.05; done; kill -9 $pid; wait $pid; exit 0");
    ASSERT_EQ(killed.status, 0) << killed.errors;
    ASSERT_TRUE(Exists(Frame("part", 2)));
    ASSERT_FALSE(Exists(Frame("part", 11))) << "the run ended before the kill: nothing left to resume";
    // A frame cut off in its write, as a copy by another tool may leave it.
    const std::string sixth = Read(Frame("whole", 6));
    Write(Frame("part", 6), sixth.substr(0, sixth.size() / 2));

    WriteScript();
    const Outcome resumed = Run(Frames("--resume --max 12", "part"));
    ASSERT_EQ(resumed.status, 0) << resumed.errors;
    for (int index = 0; index < 12; ++index)
        EXPECT_EQ(Read(Frame("part", index)), Read(Frame("whole", index))) << "frame " << index;
    // Nor is a temporary the killed process was writing left beside them.
    wxArrayString left;
    wxDir::GetAllFiles(folder.File("part"), &left, wxEmptyString, wxDIR_FILES);
    EXPECT_EQ(left.size(), 12u) << (left.empty() ? wxString() : wxJoin(left, ' '));
    // The frames the kill left whole were kept, not made again.
    EXPECT_NE(resumed.errors.find(" of 12 frames were complete already and were kept"), std::string::npos)
        << resumed.errors;
    EXPECT_EQ(resumed.errors.find(" 0 of 12 frames"), std::string::npos) << resumed.errors;
}

// Only a whole image of the asked size is kept: even a PNG missing its last
// byte, or a whole one of another size, is rendered again.
TEST_F(RenderResume, EveryFrameThatIsNotWholeIsRenderedAgain)
{
    WriteScript();
    ASSERT_EQ(Shell("mkdir whole part small").status, 0);
    ASSERT_EQ(Run(Frames("--sequence --max 7", "whole")).status, 0);
    ASSERT_EQ(Run("s.lua --width 24 --height 40" + std::string(NoInputs()) + " -o small/f0000.png").status, 0);
    const std::string second = Read(Frame("whole", 2));
    const struct
    {
        int index;
        std::string bytes;
    } planted[] = {
        {1, second.substr(0, second.size() / 3)},      // cut in its pixel data
        {2, second.substr(0, second.size() - 1)},      // only the checksum's last byte gone
        {3, ""},                                       // created, never written
        {4, Read(Frame("small", 0))},                  // whole, but 24 x 40
        {5, "GIF89a not one of ours"},                 // not an image the renderer writes
        {6, Read(Frame("whole", 0))},                  // whole and of the size: kept as it is
    };
    for (const auto& frame : planted)
        Write(Frame("part", frame.index), frame.bytes);

    const Outcome resumed = Run(Frames("--resume --max 7", "part"));
    ASSERT_EQ(resumed.status, 0) << resumed.errors;
    for (int index = 0; index < 6; ++index)
        EXPECT_EQ(Read(Frame("part", index)), Read(Frame("whole", index))) << "frame " << index;
    EXPECT_EQ(Read(Frame("part", 6)), Read(Frame("whole", 0))) << "a complete frame was rendered again";
    EXPECT_NE(resumed.errors.find("1 of 7 frames were complete already"), std::string::npos) << resumed.errors;
}

// With --task or --frames only the chunk's missing frames are made; frames
// outside it are neither made nor looked at.
TEST_F(RenderResume, WithATaskOrFramesOnlyTheChunksMissingFramesAreRendered)
{
    WriteScript();
    ASSERT_EQ(Shell("mkdir whole").status, 0);
    ASSERT_EQ(Run(Frames("--sequence --max 10", "whole")).status, 0);
    const struct
    {
        const char* chunk;
        int first;
        int end;
        int kept;  // planted in the chunk beforehand
    } cases[] = {
        {"--task 1/2 --max 10", 5, 10, 7},
        {"--task 0/3 --max 10", 0, 4, 0},
        {"--frames 2:6 --max 10", 2, 6, 5},
    };
    int run = 0;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.chunk);
        const std::string out = "part" + std::to_string(run++);
        ASSERT_EQ(Shell("mkdir " + out).status, 0);
        // A different but whole image where the kept frame goes shows it stays.
        Write(wxString(out) + wxString::Format("/f%04d.png", c.kept), Read(Frame("whole", 9 - c.kept)));
        const Outcome resumed = Run(Frames(std::string("--resume ") + c.chunk, out));
        ASSERT_EQ(resumed.status, 0) << resumed.errors;
        for (int index = 0; index < 10; ++index)
        {
            const wxString name = wxString(out) + wxString::Format("/f%04d.png", index);
            if (index == c.kept)
                EXPECT_EQ(Read(name), Read(Frame("whole", 9 - c.kept))) << index;
            else if (index >= c.first && index < c.end)
                EXPECT_EQ(Read(name), Read(Frame("whole", index))) << index;
            else
                EXPECT_FALSE(Exists(name)) << index << " is outside the chunk";
        }
        EXPECT_NE(resumed.errors.find(wxString::Format("1 of %d frames were complete", c.end - c.first).ToStdString()),
                  std::string::npos)
            << resumed.errors;
    }
}

TEST_F(RenderResume, ResumeAndWatchRefuseWhatTheyCannotDo)
{
    WriteScript();
    const struct
    {
        const char* arguments;
        const char* says;
    } cases[] = {
        {"s.lua --resume --missing -o f0000.png", "give one of --missing and --resume"},
        {"s.lua --resume --watch -o f0000.png", "give one of --watch and --resume"},
        {"s.lua --resume --animation a.gif", "--resume looks for numbered image files"},
        {"s.lua --resume -o -", "--resume looks for numbered image files"},
        {"s.lua --watch --sequence -o f.png", "--watch renders one image to a file"},
        {"s.lua --watch --frames 0:3 -o f.png", "--watch renders one image to a file"},
        {"s.lua --watch -o -", "--watch renders one image to a file"},
        {"- --watch -o f.png", "--watch renders one image to a file"},
    };
    for (const auto& c : cases)
    {
        const Outcome outcome = Run(c.arguments);
        EXPECT_EQ(outcome.status, 2) << c.arguments;
        EXPECT_NE(outcome.errors.find(c.says), std::string::npos) << c.arguments << ": " << outcome.errors;
    }
    const wxArrayString left = Files();
    EXPECT_EQ(left.size(), 1u);
    EXPECT_EQ(left.empty() ? wxString() : left[0], "s.lua") << "a refused command line wrote something";
}

}  // namespace
