/*
 * Checks where data files and message catalogues are looked for. DataFolderCandidates builds an
 * ordered list of folders from the executable's folder and a configured one, and LocateIn goes
 * through the list for the first that holds the wanted path. InitDataFolders and DataPath do the
 * same through state kept for the process, so a test that sets it has to reset it. The empty
 * string in the list stands for the working folder, which is why tests that look up files change
 * into one of their own.
 */
#include "core/files/DataFolders.h"

#include "../../TempDir.h"

#include <gtest/gtest.h>
#include <wx/filefn.h>
#include <wx/filename.h>

#include <filesystem>

namespace
{

// Runs from inside a folder and goes back afterwards.
class InsideFolder
{
public:
    // The old folder is read in the initialiser, before the body changes it. Declare the object
    // after the Layout, so that it goes back before the temporary tree is destroyed.
    explicit InsideFolder(const wxString& folder) : previous(wxGetCwd()) { ok = wxSetWorkingDirectory(folder); }
    ~InsideFolder() { wxSetWorkingDirectory(previous); }
    // False when the change failed; tests assert it, since lookups would otherwise run against the
    // wrong folder.
    bool ok = false;

private:
    wxString previous;
};

void Touch(const std::filesystem::path& file)
{
    std::filesystem::create_directories(file.parent_path());
    WriteBytes(file, "x");
}

// An install laid out as cmake --install lays it out, plus a working folder.
struct Layout
{
    // Must stay the first member: the paths below are built from it in declaration order.
    TempDir root;
    std::filesystem::path work = root.path / "work";
    std::filesystem::path bin = root.path / "prefix" / "bin";
    std::filesystem::path share = root.path / "prefix" / "share" / "tintlathe";
    std::filesystem::path configured = root.path / "configured" / "share" / "tintlathe";
    // share and configured stay mere paths until a test puts something in them.
    Layout()
    {
        std::filesystem::create_directories(work);
        std::filesystem::create_directories(bin);
    }
    std::vector<wxString> Folders() const { return DataFolderCandidates(FromPath(bin), FromPath(configured)); }
};

}  // namespace

TEST(DataFolders, OrderIsWorkingFolderExecutableInstallBesideThenConfigured)
{
    Layout layout;
    const std::vector<wxString> folders = layout.Folders();
    ASSERT_EQ(folders.size(), 4u);
    EXPECT_EQ(folders[0], "");
    EXPECT_EQ(folders[1], FromPath(layout.bin));
    // The ".." is resolved: messages show a plain path.
    EXPECT_EQ(folders[2], FromPath(layout.share));
    EXPECT_EQ(folders[3], FromPath(layout.configured));
}

TEST(DataFolders, NoExecutableOrConfiguredFolderLeavesTheWorkingFolderAloneAndNoneTwice)
{
    EXPECT_EQ(DataFolderCandidates("", ""), std::vector<wxString>{""});
    // A configured folder that is the one beside the executable is searched once.
    const std::vector<wxString> folders = DataFolderCandidates("/opt/t/bin", "/opt/t/share/tintlathe");
    EXPECT_EQ(folders, (std::vector<wxString>{"", "/opt/t/bin", "/opt/t/share/tintlathe"}));
}

TEST(DataFolders, FirstFolderHoldingTheFileWins)
{
    const struct
    {
        bool inWork, beside, inShare, configured;
        int expected;  // -1: not found anywhere
    } cases[] = {
        {true, true, true, true, 0},  {false, true, true, true, 1}, {false, false, true, true, 2},
        {false, false, false, true, 3}, {false, false, false, false, -1},
        {true, false, false, true, 0},
    };
    for (const auto& c : cases)
    {
        // A new tree for each case, so files from the case before cannot be found.
        Layout layout;
        const std::filesystem::path bases[4] = {layout.work, layout.bin, layout.share, layout.configured};
        const bool present[4] = {c.inWork, c.beside, c.inShare, c.configured};
        for (int i = 0; i < 4; ++i)
            if (present[i])
                Touch(bases[i] / "Samples" / "table.txt");
        InsideFolder inside(FromPath(layout.work));
        ASSERT_TRUE(inside.ok);
        const wxString found = LocateIn(layout.Folders(), "Samples/table.txt");
        // c is a reference into the array, so the address difference is the case number.
        const int at = &c - cases;
        if (c.expected <= 0)
            // The working folder's file, and a file found nowhere, keep the
            // path as typed: it still means the working folder.
            EXPECT_EQ(found, "Samples/table.txt") << "case " << at;
        else
        {
            EXPECT_TRUE(wxFileName::FileExists(found)) << "case " << at;
            EXPECT_EQ(wxFileName(found).GetPath(), FromPath(bases[c.expected] / "Samples")) << "case " << at;
        }
    }
}

TEST(DataFolders, FoldersAreFoundLikeFiles)
{
    Layout layout;
    std::filesystem::create_directories(layout.share / "Resource" / "ICONS");
    InsideFolder inside(FromPath(layout.work));
    ASSERT_TRUE(inside.ok);
    EXPECT_EQ(LocateIn(layout.Folders(), "Resource/ICONS"),
              FromPath(layout.share) + wxFileName::GetPathSeparator() + "Resource/ICONS");
}

TEST(DataFolders, ProcessFoldersStartWithTheWorkingFolderAndFollowTheExecutable)
{
    Layout layout;
    Touch(layout.share / "Resource" / "about.htm");
    InsideFolder inside(FromPath(layout.work));
    ASSERT_TRUE(inside.ok);
    // The executable itself is not created here; its path is enough to work out the folders around
    // it.
    InitDataFolders(FromPath(layout.bin / "tintlathe"));
    const wxString found = DataPath("Resource/about.htm");
    // Added after the first lookup, so the second must look at the disk again and prefer the
    // working folder.
    Touch(layout.work / "Resource" / "about.htm");
    const wxString own = DataPath("Resource/about.htm");
    // Resets the process-wide folders before the checks, so later tests do not inherit this
    // layout.
    InitDataFolders("");
    EXPECT_EQ(found, FromPath(layout.share) + wxFileName::GetPathSeparator() + "Resource/about.htm");
    EXPECT_EQ(own, "Resource/about.htm");
}

TEST(DataFolders, CataloguesAreLookedForBesideTheBuildThenUnderShareLocale)
{
    const std::vector<wxString> folders = CatalogueFolderCandidates("/opt/t/bin", "/usr/local/share/locale");
    EXPECT_EQ(folders, (std::vector<wxString>{".", "./locale", "/opt/t/bin/locale", "/opt/t/share/locale",
                                              "/usr/local/share/locale"}));
    // Empty arguments add no folders, which leaves the two relative ones.
    EXPECT_EQ(CatalogueFolderCandidates("", ""), (std::vector<wxString>{".", "./locale"}));
}

TEST(DataFolders, ConfiguredFoldersAreAbsoluteAndUnderOneShare)
{
    const wxString data = InstalledDataFolder();
    const wxString locale = InstalledLocaleFolder();
    ASSERT_TRUE(wxFileName(data).IsAbsolute()) << data;
    EXPECT_TRUE(data.EndsWith("/share/tintlathe")) << data;
    EXPECT_TRUE(locale.EndsWith("/share/locale")) << locale;
}
