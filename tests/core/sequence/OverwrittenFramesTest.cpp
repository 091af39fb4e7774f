/*
 * Checks which frames of a numbered sequence already exist and what the user is asked about them.
 * No real file is touched: a set of names plays the disk and is handed over as a lookup function,
 * which also records each name asked for. The table runs the search and passes its result on to
 * the question. The last test fixes the full wording from a result filled in by hand.
 */
#include "core/sequence/OverwrittenFrames.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <vector>

namespace
{
struct Disk
{
    std::set<wxString> files;
    std::vector<wxString> asked;
    std::function<bool(const wxString&)> Exists()
    {
        // The function keeps a pointer to this Disk, so it must not be used after the Disk is
        // gone.
        return [this](const wxString& name) {
            asked.push_back(name);
            return files.count(name) > 0;
        };
    }
};

// One search with its expected result. The texts in questionHas need only occur somewhere in the
// question.
struct OverwriteCase
{
    const char* what;
    std::set<wxString> files;  // what exists on the disk
    const char* pattern;
    int32_t first, end;
    int64_t cap;
    int64_t frames, existing;
    const char* firstExisting;
    const char* lastExisting;
    bool checkedAll;
    size_t asked;                         // names looked up
    std::vector<const char*> questionHas;  // none: no question at all
};

// Far above the lengths of the ranges that use it, so it never cuts a search short.
const int64_t noCap = 1000000;

// The end is exclusive: 2 to 9 is seven frames, and out0009.png does not count. Frames and lookups
// can differ: a name without a number has 50 frames but one lookup, and the capped range has
// 2147483647 frames but ten lookups.
const OverwriteCase overwriteCases[] = {
    {"only the existing frames of the range, none outside it on either side",
     {"out0001.png", "out0003.png", "out0005.png", "out0009.png"}, "out0000.png", 2, 9, noCap,
     7, 2, "out0003.png", "out0005.png", true, 7, {"\"out0003.png\" to \"out0005.png\""}},
    {"nothing existing asks nothing", {}, "f0000.png", 0, 3, noCap, 3, 0, "", "", true, 3, {}},
    {"an empty range still writes its first frame",
     {"f0005.png"}, "f0000.png", 5, 5, noCap, 1, 1, "f0005.png", "f0005.png", true, 1, {"\"f0005.png\""}},
    {"a name without a number counts once",
     {"still.png"}, "still.png", 0, 50, noCap, 50, 1, "still.png", "still.png", true, 1, {"\"still.png\""}},
    {"a long range is looked at only up to the cap",
     {"f0002.png"}, "f0000.png", 0, 2147483647, 10, 2147483647, 1, "f0002.png", "f0002.png", false, 10,
     {"f0002.png", "Only the first frames"}},
};
}  // namespace

TEST(OverwrittenFrames, FindsTheExistingFramesAndAsksAboutThem)
{
    for (const OverwriteCase& c : overwriteCases)
    {
        SCOPED_TRACE(c.what);
        Disk disk;
        disk.files = c.files;
        const OverwrittenFrames found =
            FindOverwrittenFrames(NumberedFileName(c.pattern), c.first, c.end, disk.Exists(), c.cap);
        EXPECT_EQ(found.frames, c.frames);
        EXPECT_EQ(found.existing, c.existing);
        EXPECT_EQ(found.firstExisting, c.firstExisting);
        EXPECT_EQ(found.lastExisting, c.lastExisting);
        EXPECT_EQ(found.checkedAll, c.checkedAll);
        // Shows that the search stops where it should; looking up too many names would not change
        // the other results of the name without a number.
        EXPECT_EQ(disk.asked.size(), c.asked);
        const wxString question = OverwriteQuestion(found);
        // The question is empty exactly when nothing would be overwritten, so an empty text means
        // there is nothing to ask.
        EXPECT_EQ(question.empty(), c.questionHas.empty()) << question;
        for (const char* part : c.questionHas)
            EXPECT_NE(question.Find(part), wxNOT_FOUND) << part << " in: " << question;
    }
}

TEST(OverwrittenFrames, QuestionNamesTheFirstAndLast)
{
    OverwrittenFrames found;
    found.frames = 10;
    // Differs from frames, so the wording shows that existing files are counted and not the length
    // of the sequence.
    found.existing = 3;
    found.firstExisting = "/o/a0001.png";
    found.lastExisting = "/o/a0007.png";
    EXPECT_EQ(OverwriteQuestion(found), "This sequence would overwrite 3 existing files, from \"/o/a0001.png\" to "
                                        "\"/o/a0007.png\".\n\nOverwrite them?");
}
