/*
 * Checks how a range of numbered frames is compared with the files already there, and what
 * question the user then gets. A fake disk takes the place of the file system: a test fills its
 * set of names, hands its callback to FindOverwrittenFrames, then compares the counts and names
 * found with that set and with the record of lookups. Some tests pass the result on to
 * OverwriteQuestion to check the wording, and the last one fills in the result by hand.
 */
#include "core/sequence/OverwrittenFrames.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace
{
// The callback from Exists() points back at this object, so the Disk has to outlive the search
// that uses it. Each lookup is recorded, found or not, repeats included.
struct Disk
{
    std::set<wxString> files;
    std::vector<wxString> asked;
    std::function<bool(const wxString&)> Exists()
    {
        return [this](const wxString& name) {
            asked.push_back(name);
            return files.count(name) > 0;
        };
    }
};
}  // namespace

TEST(OverwrittenFrames, FindsTheExistingFramesOfTheRangeOnly)
{
    Disk disk;
    // Outside the range on both sides, and two inside.
    disk.files = {"out0001.png", "out0003.png", "out0005.png", "out0009.png"};
    const OverwrittenFrames found = FindOverwrittenFrames(NumberedFileName("out0000.png"), 2, 9, disk.Exists());
    // The end is exclusive: frames 2 to 8 make 9 - 2 = 7, so out0009.png does not count.
    EXPECT_EQ(found.frames, 7);
    EXPECT_EQ(found.existing, 2);
    EXPECT_EQ(found.firstExisting, "out0003.png");
    EXPECT_EQ(found.lastExisting, "out0005.png");
    EXPECT_TRUE(found.checkedAll);
    EXPECT_EQ(disk.asked.size(), 7u);
}

TEST(OverwrittenFrames, NothingExistingAsksNothing)
{
    Disk disk;
    const OverwrittenFrames found = FindOverwrittenFrames(NumberedFileName("f0000.png"), 0, 3, disk.Exists());
    EXPECT_EQ(found.existing, 0);
    EXPECT_TRUE(OverwriteQuestion(found).empty());
}

TEST(OverwrittenFrames, AnEmptyRangeStillWritesItsFirstFrame)
{
    Disk disk;
    disk.files = {"f0005.png"};
    const OverwrittenFrames found = FindOverwrittenFrames(NumberedFileName("f0000.png"), 5, 5, disk.Exists());
    EXPECT_EQ(found.frames, 1);
    EXPECT_EQ(found.existing, 1);
    EXPECT_NE(OverwriteQuestion(found).Find("\"f0005.png\""), wxNOT_FOUND);
}

TEST(OverwrittenFrames, ANameWithoutANumberCountsOnce)
{
    Disk disk;
    disk.files = {"still.png"};
    const OverwrittenFrames found = FindOverwrittenFrames(NumberedFileName("still.png"), 0, 50, disk.Exists());
    EXPECT_EQ(found.frames, 50);
    // All 50 frames go to the same name, so the file counts once and one lookup settles it.
    EXPECT_EQ(found.existing, 1);
    EXPECT_EQ(disk.asked.size(), 1u);
}

TEST(OverwrittenFrames, ALongRangeIsLookedAtOnlyUpToTheCap)
{
    Disk disk;
    disk.files = {"f0002.png"};
    const OverwrittenFrames found =
        FindOverwrittenFrames(NumberedFileName("f0000.png"), 0, 2147483647, disk.Exists(), 10);
    // The count covers the whole range, though the lookups stop after ten.
    EXPECT_EQ(found.frames, 2147483647);
    EXPECT_FALSE(found.checkedAll);
    EXPECT_EQ(disk.asked.size(), 10u);
    const wxString question = OverwriteQuestion(found);
    EXPECT_NE(question.Find("f0002.png"), wxNOT_FOUND);
    EXPECT_NE(question.Find("Only the first frames"), wxNOT_FOUND);
}

TEST(OverwrittenFrames, QuestionNamesTheFirstAndLast)
{
    OverwrittenFrames found;
    found.frames = 10;
    found.existing = 3;
    found.firstExisting = "/o/a0001.png";
    found.lastExisting = "/o/a0007.png";
    EXPECT_EQ(OverwriteQuestion(found), "This sequence would overwrite 3 existing files, from \"/o/a0001.png\" to "
                                        "\"/o/a0007.png\".\n\nOverwrite them?");
}
