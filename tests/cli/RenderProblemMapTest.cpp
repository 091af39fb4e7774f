// --problem-map: a PNG beside each frame marking its problem pixels in the
// legend's colours, black elsewhere; refused or reported when it cannot be.

#include "core/engine/ProblemMap.h"

#include <wx/filename.h>
#include <wx/image.h>

#include "RenderCliFixture.h"

#include <gtest/gtest.h>

#include <array>

namespace
{

using Rgb = std::array<int, 3>;
// Renders small scripts with known faults and compares the problem map with the expected colour at
// every pixel. ColourOf takes the expected colours from the engine's own legend and PixelOf reads
// the map in the same form, so the two compare directly. Two further tests cover a render without
// problems and maps that cannot be written.
const Rgb kBlack = {0, 0, 0};

// Asking the engine means that a changed legend colour needs no change in these tests.
Rgb ColourOf(ProblemBit kind)
{
    const ProblemColour c = ColourOfProblem(kind);
    return {c.r, c.g, c.b};
}

Rgb PixelOf(const wxImage& image, int x, int y)
{
    return {image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y)};
}

}  // namespace

TEST_F(RenderCli, ProblemMapMarksEachFramesProblemPixelsInTheLegendsColours)
{
    // The faults never share a pixel: x + y is 6 at (4, 2) and 16 at (7, 9), neither a multiple of
    // 5. The red of 300 lies outside 0 to 255 and is expected as wrapped.
    Write("s.txt", "if (x + y) % 5 == 0 then return 0 / 0, 0, 0 end\n"
                   "if x == 4 and y == 2 then return 300, 0, 0 end\n"
                   "if x == 7 and y == 9 and seqIndex == 1 then error('e') end\n"
                   "return 1, 2, 3\n");
    // The end of the range is left out, so 0:2 renders frames 0 and 1, and the digits in the map's
    // name count up with the image's.
    const Outcome outcome =
        Run(std::string("s.txt -o out0000.png --problem-map map0000.png --frames 0:2 --width 16 --height 16")
            + NoInputs());
    EXPECT_EQ(outcome.status, 1) << outcome.errors;  // frame 1 raised an error
    for (int frame = 0; frame < 2; ++frame)
    {
        wxImage map(folder.File(wxString::Format("map%04d.png", frame)));
        ASSERT_TRUE(map.IsOk()) << frame;
        ASSERT_EQ(map.GetWidth(), 16);
        ASSERT_EQ(map.GetHeight(), 16);
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x)
            {
                Rgb expected = kBlack;
                // Frame 1's band of rows 8..11 stops at (7, 9): nothing after it is marked.
                const bool unreached = frame == 1 && y >= 8 && y < 12 && (y > 9 || (y == 9 && x > 7));
                // The order of these branches matters. In frame 1, (6, 9) was reached and is
                // marked NaN, while (11, 9) also has a sum divisible by 5 but comes after the
                // error, so it must be ruled out as unreached first. (3, 12) lies in the next band
                // and is marked as usual.
                if (frame == 1 && x == 7 && y == 9)
                    expected = ColourOf(kProblemError);
                else if (unreached)
                    expected = kBlack;
                else if ((x + y) % 5 == 0)
                    expected = ColourOf(kProblemNaN);
                else if (x == 4 && y == 2)
                    expected = ColourOf(kProblemWrapped);
                EXPECT_EQ(PixelOf(map, x, y), expected) << "frame " << frame << " pixel (" << x << ", " << y << ")";
            }
    }
}

TEST_F(RenderCli, ProblemMapOfACleanRenderIsAllBlack)
{
    // At 20 by 16 the values reach at most 19 and 15, so every channel stays in range.
    Write("s.txt", "return x, y, 0\n");
    const Outcome outcome =
        Run(std::string("s.txt -o out.png --problem-map clean.png --width 20 --height 16 -v") + NoInputs());
    ASSERT_EQ(outcome.status, 0) << outcome.errors;
    // The counts appear because of -v, and they must agree with the black map.
    EXPECT_NE(outcome.errors.find("NaN 0, infinite 0, not a number 0, errors 0"), std::string::npos) << outcome.errors;
    wxImage map(folder.File("clean.png"));
    ASSERT_TRUE(map.IsOk());
    // Width and height differ, so swapped sides would be noticed.
    EXPECT_EQ(map.GetWidth(), 20);
    for (int y = 0; y < map.GetHeight(); ++y)
        for (int x = 0; x < map.GetWidth(); ++x)
            ASSERT_EQ(PixelOf(map, x, y), kBlack) << x << ", " << y;
}

TEST_F(RenderCli, ProblemMapThatCannotBeWrittenIsSaidAndStandardOutputIsRefused)
{
    Write("s.txt", "return 0 / 0, 0, 0\n");
    Outcome outcome = Run(std::string("s.txt -o out.png --problem-map - --width 16 --height 16") + NoInputs());
    EXPECT_EQ(outcome.status, 2);
    EXPECT_NE(outcome.errors.find("--problem-map must name a PNG file"), std::string::npos) << outcome.errors;
    // The refusal has to come before any rendering, so the ordinary image is missing as well.
    EXPECT_FALSE(wxFileName::FileExists(folder.File("out.png")));

    // A folder where the map should go: said, and the run fails before the image.
    ASSERT_TRUE(wxFileName::Mkdir(folder.File("taken.png")));
    outcome = Run(std::string("s.txt -o out.png --problem-map taken.png --width 16 --height 16") + NoInputs());
    EXPECT_EQ(outcome.status, 2);
    EXPECT_NE(outcome.errors.find("cannot write the problem map \"taken.png\""), std::string::npos) << outcome.errors;
    // The folder must survive: the failed write may not remove or replace what holds the name.
    EXPECT_TRUE(wxFileName::DirExists(folder.File("taken.png")));
}
