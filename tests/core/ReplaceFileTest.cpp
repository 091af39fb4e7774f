/*
 * Tests WriteFileReplacing, which writes to a temporary beside the target and renames it over the
 * target once the writer has succeeded. The tests look at both the target's bytes and the folder's
 * entries, so a temporary left behind shows up as an extra name. Success, a writer that gives up,
 * a rename that fails and temporary names already in use are each covered.
 */
#include "core/files/ReplaceFile.h"

#include "../TempDir.h"

#include <gtest/gtest.h>

#include <wx/filefn.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace
{

namespace fs = std::filesystem;

// directory_iterator gives its entries in no specified order, so the names are sorted to make them
// comparable with a fixed list.
std::vector<std::string> Entries(const fs::path& folder)
{
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace

TEST(ReplaceFile, WritesANewFileAndReplacesAnOldOne)
{
    TempDir folder;
    const fs::path target = folder.path / "out.txt";
    ASSERT_TRUE(WriteFileReplacing(FromPath(target), std::string("first\n")));
    EXPECT_EQ(ReadBytes(target), "first\n");
    ASSERT_TRUE(WriteFileReplacing(FromPath(target), std::string("second, longer\n")));
    EXPECT_EQ(ReadBytes(target), "second, longer\n");
    // Lengths go from 6 to 15 to 0 bytes: the file must grow, and an empty text must give an empty
    // file, not count as nothing to write.
    ASSERT_TRUE(WriteFileReplacing(FromPath(target), std::string()));
    EXPECT_EQ(ReadBytes(target), "");
    EXPECT_EQ(Entries(folder.path), std::vector<std::string>{"out.txt"});
}

TEST(ReplaceFile, AReplacedFileKeepsItsPermissions)
{
    TempDir folder;
    const fs::path target = folder.path / "kept.txt";
    WriteBytes(target, "old");
    // This is mode 0640. Under the common umask 022 a new file would get 0644, so the check below
    // notices a replacement that keeps its own mode instead of the old file's.
    fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    ASSERT_TRUE(WriteFileReplacing(FromPath(target), std::string("new")));
    EXPECT_EQ(ReadBytes(target), "new");
    EXPECT_EQ(fs::status(target).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

TEST(ReplaceFile, StreamWriterSeesAnEmptyTemporaryBesideTheTarget)
{
    TempDir folder;
    const fs::path target = folder.path / "out.bin";
    WriteBytes(target, "old");
    std::vector<std::string> during;
    // The writer runs inside the call, so the listing it takes shows the folder before the rename.
    // Its return value decides whether the target is replaced.
    ASSERT_TRUE(WriteFileReplacing(FromPath(target), [&](wxOutputStream& out) {
        during = Entries(folder.path);
        return out.WriteAll("new bytes", 9);
    }));
    // Number 0 is the first name tried, and nothing holds it in this fresh folder. The expected
    // list also relies on that name sorting after out.bin.
    const std::string temporary = fs::path(TemporaryNameForReplacing(FromPath(target), 0).ToStdString())
                                      .filename()
                                      .string();
    EXPECT_EQ(during, (std::vector<std::string>{"out.bin", temporary}));
    EXPECT_EQ(ReadBytes(target), "new bytes");
    EXPECT_EQ(Entries(folder.path), std::vector<std::string>{"out.bin"});
}

TEST(ReplaceFile, AWriterThatGivesUpLeavesTheTargetAndNoTemporary)
{
    TempDir folder;
    const fs::path target = folder.path / "kept.txt";
    WriteBytes(target, "kept\n");
    // Four bytes have reached the stream by the time the writer returns false; they must not show
    // up in the target.
    EXPECT_FALSE(WriteFileReplacing(FromPath(target), [](wxOutputStream& out) {
        out.WriteAll("half", 4);
        return false;
    }));
    EXPECT_EQ(ReadBytes(target), "kept\n");
    EXPECT_EQ(Entries(folder.path), std::vector<std::string>{"kept.txt"});

    // A missing target stays missing.
    EXPECT_FALSE(WriteFileReplacing(FromPath(folder.path / "new.txt"), [](wxOutputStream&) { return false; }));
    EXPECT_EQ(Entries(folder.path), std::vector<std::string>{"kept.txt"});
}

TEST(ReplaceFile, FailuresReturnFalseAndLeaveNothingBehind)
{
    TempDir folder;
    // No such folder: no temporary can be made.
    EXPECT_FALSE(WriteFileReplacing(FromPath(folder.path / "missing" / "out.txt"), std::string("x")));
    // The target is a folder: the rename fails and the temporary goes.
    fs::create_directory(folder.path / "taken");
    EXPECT_FALSE(WriteFileReplacing(FromPath(folder.path / "taken"), std::string("x")));
    EXPECT_EQ(Entries(folder.path), std::vector<std::string>{"taken"});
}

TEST(ReplaceFile, ATakenTemporaryNameMovesOnButAFolderInTheWayStops)
{
    TempDir folder;
    const fs::path target = folder.path / "out.txt";
    const wxString first = TemporaryNameForReplacing(FromPath(target), 0);
    EXPECT_TRUE(first.EndsWith(".tmp"));
    // Another number has to give another name, otherwise moving on from a taken one would never
    // end at a free one.
    EXPECT_NE(first, TemporaryNameForReplacing(FromPath(target), 1));

    // A file holding the first name (say, another writer's) is left alone.
    WriteBytes(first.ToStdString(), "someone else's");
    ASSERT_TRUE(WriteFileReplacing(FromPath(target), std::string("mine")));
    EXPECT_EQ(ReadBytes(target), "mine");
    EXPECT_EQ(ReadBytes(first.ToStdString()), "someone else's");
    // The name must be free again before a folder can be created under it.
    fs::remove(first.ToStdString());

    // A folder of that name is not a name taken by a file: the call gives up.
    fs::create_directory(first.ToStdString());
    EXPECT_FALSE(WriteFileReplacing(FromPath(target), std::string("again")));
    EXPECT_EQ(ReadBytes(target), "mine");
}
