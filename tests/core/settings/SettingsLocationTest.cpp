#include "core/platform/ConfigFolder.h"
#include "core/settings/SettingsLocation.h"

#include "../../TempDir.h"

#include <gtest/gtest.h>
#include <wx/dir.h>
#include <wx/utils.h>

#include <filesystem>
#include <optional>
#include <vector>

#ifndef _WIN32
#include <unistd.h>
#endif

namespace
{

// Sets an environment variable for one scope; unset when value is nullopt.
class EnvironmentValue
{
public:
    EnvironmentValue(const char* name, std::optional<wxString> value) : name(name)
    {
        had = wxGetEnv(name, &previous);
        if (value)
            wxSetEnv(name, *value);
        else
            wxUnsetEnv(name);
    }
    ~EnvironmentValue()
    {
        if (had)
            wxSetEnv(name, previous);
        else
            wxUnsetEnv(name);
    }

private:
    wxString name;
    wxString previous;
    bool had = false;
};

size_t EntriesIn(const wxString& folder)
{
    wxArrayString names;
    return wxDir::GetAllFiles(folder, &names, wxEmptyString, wxDIR_FILES | wxDIR_HIDDEN);
}

}  // namespace

TEST(SettingsLocation, PortableCopyWhileWritableElseTheUserConfigFolder)
{
    const struct
    {
        bool portable;
        bool writable;
        const char* config;
        const char* expected;
    } cases[] = {
        {true, true, "/home/u/.config/tintlathe", "/opt/t/bin"},
        {true, false, "/home/u/.config/tintlathe", "/home/u/.config/tintlathe"},
        // Installed: a folder writable for root is still a system folder.
        {false, true, "/home/u/.config/tintlathe", "/home/u/.config/tintlathe"},
        {false, false, "/home/u/.config/tintlathe", "/home/u/.config/tintlathe"},
        // No home known: nowhere better to go.
        {false, false, "", "/opt/t/bin"},
        {true, false, "", "/opt/t/bin"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ChooseSettingsFolder("/opt/t/bin", c.portable, c.writable, c.config), c.expected)
            << c.portable << c.writable << c.config;
}

TEST(SettingsLocation, PortableUnlessAnInstallsDataFolderIsBesideIt)
{
    // Folder layouts under a scratch root; the program's folder is "bin" (or
    // "build") and what else exists decides.
    const struct
    {
        const char* program;
        std::vector<const char*> folders;
        std::vector<const char*> files;
        bool portable;
    } cases[] = {
        // A build folder, or an unpacked archive: nothing beside it.
        {"build", {"build"}, {}, true},
        {"bin", {"bin", "Samples"}, {}, true},
        // An install: prefix/bin with prefix/share/tintlathe.
        {"bin", {"bin", "share/tintlathe"}, {}, false},
        // Some other program's share folder is no install of this one.
        {"bin", {"bin", "share/other"}, {}, true},
        // A file where the data folder would be is no data folder.
        {"bin", {"bin", "share"}, {"share/tintlathe"}, true},
        // The marker wins over an install's layout.
        {"bin", {"bin", "share/tintlathe"}, {"bin/portable"}, true},
        // Only a file counts as the marker, and only in the program's folder.
        {"bin", {"bin", "share/tintlathe", "bin/portable"}, {}, false},
        {"bin", {"bin", "share/tintlathe"}, {"portable"}, false},
    };
    for (const auto& c : cases)
    {
        TempDir root;
        for (const char* folder : c.folders)
            std::filesystem::create_directories(root.path / folder);
        for (const char* file : c.files)
            WriteBytes(root.path / file, "");
        EXPECT_EQ(IsPortableCopy(root.File(c.program)), c.portable)
            << c.program << " with " << c.folders.size() << " folders, " << c.files.size() << " files";
    }
}

TEST(SettingsLocation, WritabilityIsTriedAndLeavesNothingBehind)
{
    TempDir folder;
    EXPECT_TRUE(FolderIsWritable(folder.Path()));
    EXPECT_EQ(EntriesIn(folder.Path()), 0u);
    EXPECT_FALSE(FolderIsWritable(folder.File("missing")));
    // A file is not a folder to write into.
    WriteBytes(folder.path / "plain", "x");
    EXPECT_FALSE(FolderIsWritable(folder.File("plain")));
#ifndef _WIN32
    // Permission bits only hold for ordinary users; the administrator case is
    // checked by the install test on a read-only mount.
    if (geteuid() != 0)
    {
        std::filesystem::permissions(folder.path, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
        EXPECT_FALSE(FolderIsWritable(folder.Path()));
        std::filesystem::permissions(folder.path, std::filesystem::perms::owner_all);
    }
#endif
}

TEST(SettingsLocation, MakesTheConfigFolderWithItsParents)
{
    TempDir folder;
    const wxString nested = folder.File("a") + "/b/tintlathe";
    EXPECT_TRUE(MakeSettingsFolder(nested));
    EXPECT_TRUE(wxDirExists(nested));
    EXPECT_TRUE(MakeSettingsFolder(nested));  // already there
    WriteBytes(folder.path / "file", "x");
    EXPECT_FALSE(MakeSettingsFolder(folder.File("file") + "/tintlathe"));
}

#ifndef _WIN32
TEST(SettingsLocation, UserConfigFolderFollowsXdgRules)
{
    const struct
    {
        std::optional<wxString> xdg;
        const char* expected;
    } cases[] = {
        {wxString("/tmp/xdg"), "/tmp/xdg/tintlathe"},
        {wxString("/tmp/xdg/"), "/tmp/xdg/tintlathe"},
        // Relative and empty values are ignored, as the base directory rules say.
        {wxString("relative/cfg"), "/home/someone/.config/tintlathe"},
        {wxString(""), "/home/someone/.config/tintlathe"},
        {std::nullopt, "/home/someone/.config/tintlathe"},
    };
    EnvironmentValue home("HOME", wxString("/home/someone"));
    for (const auto& c : cases)
    {
        EnvironmentValue xdg("XDG_CONFIG_HOME", c.xdg);
        EXPECT_EQ(UserConfigFolder(), c.expected) << (c.xdg ? *c.xdg : wxString("(unset)"));
    }
}
#endif
