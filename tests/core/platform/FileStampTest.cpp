#include "core/platform/FileStamp.h"

#include "../../TempDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

namespace
{
namespace fs = std::filesystem;

void Write(const fs::path& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

wxString Name(const fs::path& path)
{
    return wxString(path.string());
}
}  // namespace

TEST(FileStamp, OnlyRegularFilesExist)
{
    TempDir dir;
    ASSERT_FALSE(dir.path.empty());
    EXPECT_FALSE(StampOf(Name(dir.path)).exists);
    EXPECT_FALSE(StampOf(Name(dir.path / "missing.txt")).exists);
    EXPECT_FALSE(StampOf("").exists);
    Write(dir.path / "a.txt", "abc");
    const FileStamp stamp = StampOf(Name(dir.path / "a.txt"));
    EXPECT_TRUE(stamp.exists);
    EXPECT_EQ(stamp.size, 3u);
    EXPECT_EQ(StampOf(Name(dir.path / "a.txt")), stamp);  // nothing changed, nothing differs
}

TEST(FileStamp, EveryWayOfSavingGivesANewStamp)
{
    TempDir dir;
    ASSERT_FALSE(dir.path.empty());
    const fs::path file = dir.path / "a.txt";
    Write(file, "first");
    FileStamp before = StampOf(Name(file));

    // Written in place with as many bytes: only the time tells, so it is
    // set apart from the first write's clock tick.
    Write(file, "other");
    fs::last_write_time(file, fs::last_write_time(file) + std::chrono::seconds(2));
    FileStamp after = StampOf(Name(file));
    EXPECT_NE(after, before);
    EXPECT_EQ(after.inode, before.inode);

    // Saved by rename with the same size and time: another file.
    before = after;
    Write(dir.path / "a.txt.swp", "third");
    fs::last_write_time(dir.path / "a.txt.swp", fs::last_write_time(file));
    fs::rename(dir.path / "a.txt.swp", file);
    after = StampOf(Name(file));
    EXPECT_NE(after, before);

    fs::remove(file);
    EXPECT_FALSE(StampOf(Name(file)).exists);
}
