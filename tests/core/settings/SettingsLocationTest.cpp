#include "core/platform/ConfigFolder.h"
#include "core/settings/SettingsLocation.h"

#include "../../TempDir.h"

#include <gtest/gtest.h>
#include <wx/dir.h>
#include <wx/utils.h>

#include <filesystem>
#include <optional>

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

TEST(SettingsLocation, ProgramFolderWhileWritableElseTheUserConfigFolder)
{
    const struct
    {
        bool writable;
        const char* config;
        const char* expected;
    } cases[] = {
        {true, "/home/u/.config/tintlathe", "/opt/t/bin"},
        {false, "/home/u/.config/tintlathe", "/home/u/.config/tintlathe"},
        // No home known: nowhere better to go.
        {false, "", "/opt/t/bin"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ChooseSettingsFolder("/opt/t/bin", c.writable, c.config), c.expected) << c.writable << c.config;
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
