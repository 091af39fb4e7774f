/*
 * Checks the list of recently opened files, which is kept in memory and written to a text file
 * with one absolute path per line. The constructor loads the file and State tells whether it was
 * missing, read or broken; Add and Remove then change the entries and save them at once. Separate
 * RecentFiles objects on the same file stand for later runs of the program. The tests use paths
 * starting with a slash and Unix permissions, so they are built for platforms other than Windows.
 */
#include "core/files/RecentFiles.h"

#include "../../TempDir.h"

#include <gtest/gtest.h>
#include <wx/filename.h>

#include <filesystem>
#include <string>
#include <vector>

#ifndef _WIN32
#include <unistd.h>
#endif

namespace
{

// The range constructor of the vector converts each C string to a wxString, which keeps the
// expected lists below short.
std::vector<wxString> Paths(std::initializer_list<const char*> names)
{
    return std::vector<wxString>(names.begin(), names.end());
}

}  // namespace

#ifndef _WIN32
TEST(RecentFiles, NewestFirstWithoutDuplicatesAndTenAtMost)
{
    TempDir folder;
    const wxString list = folder.File(RecentFiles::kListFileName);
    RecentFiles recent(list);
    EXPECT_EQ(recent.State(), RecentFiles::LoadState::Missing);
    EXPECT_TRUE(recent.Entries().empty());

    // Twelve paths go in and ten fit, so the oldest two, 0 and 1, drop off the end and 2 becomes
    // the last.
    for (int i = 0; i < 12; ++i)
        ASSERT_TRUE(recent.Add(wxString::Format("/s/%d.txt", i)));
    ASSERT_EQ(recent.Entries().size(), 10u);
    EXPECT_EQ(recent.Entries().front(), "/s/11.txt");
    EXPECT_EQ(recent.Entries().back(), "/s/2.txt");

    // Opened again: to the front, and only once.
    ASSERT_TRUE(recent.Add("/s/5.txt"));
    ASSERT_EQ(recent.Entries().size(), 10u);
    EXPECT_EQ(recent.Entries()[0], "/s/5.txt");
    EXPECT_EQ(recent.Entries()[1], "/s/11.txt");
    EXPECT_EQ(std::count(recent.Entries().begin(), recent.Entries().end(), "/s/5.txt"), 1);

    // Written at once, and read back the same by the next run.
    RecentFiles again(list);
    EXPECT_EQ(again.State(), RecentFiles::LoadState::Read);
    EXPECT_EQ(again.Entries(), recent.Entries());

    // The list was 5, 11, 10 and so on; without 11 it has nine entries and 10 moves to second
    // place. Removing a path that is not listed counts as success. The fresh objects below read
    // the file, which shows that Remove saved it.
    ASSERT_TRUE(again.Remove("/s/11.txt"));
    EXPECT_TRUE(again.Remove("/s/not-there.txt"));
    EXPECT_EQ(RecentFiles(list).Entries().size(), 9u);
    EXPECT_EQ(RecentFiles(list).Entries()[1], "/s/10.txt");
}

TEST(RecentFiles, RelativeAndDottedPathsAreKeptAbsolute)
{
    TempDir folder;
    RecentFiles recent(folder.File("list.txt"));
    const wxString cwd = wxGetCwd();
    ASSERT_TRUE(recent.Add("a.txt"));
    // The folder sub does not exist; the dots are resolved in the text of the path. Both spellings
    // become the same absolute path, so the second Add makes no second entry.
    ASSERT_TRUE(recent.Add("sub/../a.txt"));
    ASSERT_EQ(recent.Entries().size(), 1u);
    EXPECT_EQ(recent.Entries()[0], cwd + "/a.txt");
}

TEST(RecentFiles, ABrokenListIsIgnoredAndKeptUntilTheNextAdd)
{
    const struct
    {
        // A std::string rather than a C string, because one case holds a NUL byte: its explicit
        // length of 15 keeps the part behind the NUL.
        std::string bytes;
        bool broken;
        std::vector<wxString> entries;
    } cases[] = {
        {"", false, {}},
        {"/a.txt\n/b.txt\n", false, Paths({"/a.txt", "/b.txt"})},
        // Blank lines, CR LF, a missing last line end, a duplicate: still a list.
        {"/a.txt\r\n\r\n/b.txt\n/a.txt", false, Paths({"/a.txt", "/b.txt"})},
        {"/\xc3\xa9t\xc3\xa9.txt\n", false, {wxString::FromUTF8("/\xc3\xa9t\xc3\xa9.txt")}},
        // More than ten: the first ten.
        {"/1\n/2\n/3\n/4\n/5\n/6\n/7\n/8\n/9\n/10\n/11\n", false,
         Paths({"/1", "/2", "/3", "/4", "/5", "/6", "/7", "/8", "/9", "/10"})},
        {"relative.txt\n", true, {}},
        {"/a.txt\n\xff\xfe junk\n", true, {}},
        {std::string("/a.txt\n\0/b.txt\n", 15), true, {}},
        {std::string(70 * 1024, '/'), true, {}},
    };
    for (const auto& c : cases)
    {
        TempDir folder;
        const std::filesystem::path list = folder.path / "list.txt";
        WriteBytes(list, c.bytes);
        RecentFiles recent(FromPath(list));
        // One bad line spoils the whole list: /a.txt is not kept when invalid UTF-8 or a NUL
        // follows it.
        EXPECT_EQ(recent.State(), c.broken ? RecentFiles::LoadState::Broken : RecentFiles::LoadState::Read)
            << c.bytes.substr(0, 40);
        EXPECT_EQ(recent.Entries(), c.entries) << c.bytes.substr(0, 40);
        if (!c.broken)
            continue;
        // Taking a path off an empty list writes nothing over the file.
        EXPECT_TRUE(recent.Remove("/a.txt"));
        // The user's broken file stays byte for byte as it was until there is something new to
        // save.
        EXPECT_EQ(ReadBytes(list), c.bytes);
        // The next script opened starts a new list.
        ASSERT_TRUE(recent.Add("/new.txt"));
        EXPECT_EQ(ReadBytes(list), "/new.txt\n");
    }
}

TEST(RecentFiles, AFolderOrAnUnreadableFileIsABrokenListLeftAlone)
{
    TempDir folder;
    std::filesystem::create_directory(folder.path / "list");
    EXPECT_EQ(RecentFiles(folder.File("list")).State(), RecentFiles::LoadState::Broken);
    RecentFiles intoFolder(folder.File("list"));
    // A folder stands where the file should go, so saving fails; Add must report that and leave
    // the folder in place.
    EXPECT_FALSE(intoFolder.Add("/a.txt"));
    EXPECT_TRUE(std::filesystem::is_directory(folder.path / "list"));

    // Root reads files whatever their permissions, so the locked file would not be unreadable and
    // the check would fail.
    if (geteuid() != 0)
    {
        WriteBytes(folder.path / "locked", "/a.txt\n");
        std::filesystem::permissions(folder.path / "locked", std::filesystem::perms::none);
        RecentFiles locked(folder.File("locked"));
        EXPECT_EQ(locked.State(), RecentFiles::LoadState::Broken);
        EXPECT_TRUE(locked.Entries().empty());
        // Access has to be given back before the bytes can be compared.
        std::filesystem::permissions(folder.path / "locked", std::filesystem::perms::owner_all);
        EXPECT_EQ(ReadBytes(folder.path / "locked"), "/a.txt\n");
    }
}

TEST(RecentFiles, WithoutAListFileTheListLivesInMemory)
{
    // Braces are needed: with parentheses this line would declare a function. An empty file name
    // means no list file, and Add still succeeds.
    RecentFiles recent{wxString()};
    EXPECT_TRUE(recent.Add("/a.txt"));
    EXPECT_EQ(recent.Entries(), Paths({"/a.txt"}));
}
#endif
