/*
 * Exercises loading and saving a settings section through real files in a temporary folder. Most
 * tests write bytes or save one set of paths, then load into a fresh set and compare its values,
 * or compare the raw bytes on disk. The text is converted with the C library's locale, so tests
 * with characters outside ASCII switch it first and restore it on leaving. The failure tests check
 * that a save that cannot finish returns false, leaves the old file as it was and leaves no extra
 * file beside it.
 */
#include "core/settings/SettingsFile.h"

#include "../../TempDir.h"

#include "core/settings/RememberedPaths.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <clocale>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#ifndef _WIN32
#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#endif

namespace
{

const std::vector<wxString> allNone = {"None", "None", "None", "None"};

namespace fs = std::filesystem;

// The order of directory_iterator is unspecified, so a caller that expects more than one name has
// to sort. Comparing the complete list also reveals a leftover temporary file.
std::vector<std::string> FolderEntries(const fs::path& folder)
{
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder))
    {
        names.push_back(entry.path().filename().string());
    }
    return names;
}

// Switches the C library's locale for one test and back afterwards.
class LocaleScope
{
public:
    explicit LocaleScope(const char* name)
    {
        // A null name only queries the locale. The answer is copied into a string because the next
        // setlocale call may overwrite the buffer it points to.
        const char* current = std::setlocale(LC_ALL, nullptr);
        saved = current ? current : "C";
        // setlocale returns null and changes nothing if the system lacks the locale, so tests
        // assert active before relying on it.
        active = std::setlocale(LC_ALL, name) != nullptr;
    }
    ~LocaleScope()
    {
        std::setlocale(LC_ALL, saved.c_str());
    }
    bool active = false;

private:
    std::string saved;
};


const std::string noneFile =
    "-BeginConfItemclsFrameMain\n"
    "LastOpenedScript=None\n"
    "LastOpendOutput=None\n"
    "LastOpendBaseImage=None\n"
    "LastOpendTable=None\n"
    "-EndConfItem\n";

// Each value differs from the default, so a file replaced by a save of default values cannot be
// mistaken for this one.
const std::string someFile =
    "-BeginConfItemclsFrameMain\n"
    "LastOpenedScript=/s/a.txt\n"
    "LastOpendOutput=/o/b.png\n"
    "LastOpendBaseImage=/b/c.png\n"
    "LastOpendTable=/t/d.txt\n"
    "-EndConfItem\n";

// GoogleTest builds a new fixture for each test, so each has its own folder. The settings file is
// only named here, not created.
class SettingsFileTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running without a folder.
        ASSERT_FALSE(dir.path.empty());
        file = dir.path / "TintlatheConfigure.txt";
    }

    TempDir dir;
    fs::path file;
};

} // namespace

TEST_F(SettingsFileTest, FirstStartWithoutFileWritesSixLines)
{
    RememberedPaths main;
    EXPECT_FALSE(LoadSettingsFile(FromPath(file), main.section));
    EXPECT_EQ(main.Values(), allNone);
    EXPECT_TRUE(SaveSettingsFile(FromPath(file), main.section));
    EXPECT_EQ(ReadBytes(file), noneFile);
    EXPECT_EQ(FolderEntries(dir.path), std::vector<std::string>{"TintlatheConfigure.txt"});
}

TEST_F(SettingsFileTest, MissingFileChangesNothing)
{
    RememberedPaths main;
    main.script.value = "/kept";
    EXPECT_FALSE(LoadSettingsFile(FromPath(file), main.section));
    // A path that names a folder counts as unreadable, just like a file that does not exist.
    EXPECT_FALSE(LoadSettingsFile(FromPath(dir.path), main.section));
    EXPECT_EQ(main.Values(), (std::vector<wxString>{"/kept", "None", "None", "None"}));
}

TEST_F(SettingsFileTest, LoadsFileContents)
{
    struct Case
    {
        const char* name;
        std::string bytes;
        std::vector<wxString> values;
    };
    // Text outside a block is ignored, and blocks are applied in file order: in "second block
    // wins" the script becomes /2, while /o stays because the second block has no line for the
    // output.
    const Case cases[] = {
        {"as written", someFile, {"/s/a.txt", "/o/b.png", "/b/c.png", "/t/d.txt"}},
        {"CR LF is not recognised",
         "-BeginConfItemclsFrameMain\r\nLastOpenedScript=/s\r\nLastOpendTable=/t\r\n-EndConfItem\r\n", allNone},
        {"CR before LF stays in the value",
         "-BeginConfItemclsFrameMain\nLastOpenedScript=/s\r\n-EndConfItem\n", {"/s\r", "None", "None", "None"}},
        {"empty value", "-BeginConfItemclsFrameMain\nLastOpenedScript=\n-EndConfItem\n", {"", "None", "None", "None"}},
        {"skip marker is read as a value", "-BeginConfItemclsFrameMain\nLastOpendTable=!!SKIP!!\n-EndConfItem\n",
         {"None", "None", "None", "!!SKIP!!"}},
        {"block after other text",
         "hello\nLastOpenedScript=/before\n-BeginConfItemclsFrameMain\nLastOpendOutput=/o\n-EndConfItem\n"
         "LastOpendTable=/after\n",
         {"None", "/o", "None", "None"}},
        {"second block wins",
         "-BeginConfItemclsFrameMain\nLastOpenedScript=/1\nLastOpendOutput=/o\n-EndConfItem\n"
         "-BeginConfItemclsFrameMain\nLastOpenedScript=/2\n-EndConfItem\n",
         {"/2", "/o", "None", "None"}},
        {"no end marker reads to the end",
         "-BeginConfItemclsFrameMain\nLastOpenedScript=/s\n\nnot a key\nLastOpendTable=/t",
         {"/s", "None", "None", "/t"}},
        {"last line without LF", "-BeginConfItemclsFrameMain\nLastOpenedScript=/s\n-EndConfItem",
         {"/s", "None", "None", "None"}},
        {"no opening line", "LastOpenedScript=/s\nLastOpendTable=/t\n-EndConfItem\n", allNone},
        {"other section", "-BeginConfItemOther\nLastOpenedScript=/s\n-EndConfItem\n", allNone},
        {"line feed in a value", "-BeginConfItemclsFrameMain\nLastOpenedScript=a\\nb\n-EndConfItem\n",
         {"a\nb", "None", "None", "None"}},
        {"empty file", "", allNone},
        {"byte-order mark spoils the opening line",
         "\xEF\xBB\xBF-BeginConfItemclsFrameMain\nLastOpenedScript=/s\n-EndConfItem\n", allNone},
    };
    for (const Case& c : cases)
    {
        WriteBytes(file, c.bytes);
        RememberedPaths main;
        // The result tells whether the file could be read, not whether a section was found, so it
        // is true even for an empty file.
        EXPECT_TRUE(LoadSettingsFile(FromPath(file), main.section)) << c.name;
        EXPECT_EQ(main.Values(), c.values) << c.name;
    }
}

TEST_F(SettingsFileTest, CrLfFileIsRewrittenWithLineFeeds)
{
    WriteBytes(file, "-BeginConfItemclsFrameMain\r\nLastOpenedScript=/s\r\n-EndConfItem\r\n");
    RememberedPaths main;
    // Loading succeeds but takes no value, because the CR keeps the opening line from matching.
    // The save therefore writes the defaults, and /s is gone from the file.
    ASSERT_TRUE(LoadSettingsFile(FromPath(file), main.section));
    EXPECT_TRUE(SaveSettingsFile(FromPath(file), main.section));
    EXPECT_EQ(ReadBytes(file), noneFile);
}

TEST_F(SettingsFileTest, SkippedValueIsNotWrittenAndComesBackAsNone)
{
    WriteBytes(file, someFile);
    RememberedPaths first;
    ASSERT_TRUE(LoadSettingsFile(FromPath(file), first.section));
    first.table.value = "!!SKIP!!";
    ASSERT_TRUE(SaveSettingsFile(FromPath(file), first.section));
    EXPECT_EQ(ReadBytes(file),
              "-BeginConfItemclsFrameMain\n"
              "LastOpenedScript=/s/a.txt\n"
              "LastOpendOutput=/o/b.png\n"
              "LastOpendBaseImage=/b/c.png\n"
              "-EndConfItem\n");
    // A fresh object is needed to see the effect: the skipped item has no line in the file, so it
    // keeps its default, while first still holds the marker.
    RememberedPaths second;
    ASSERT_TRUE(LoadSettingsFile(FromPath(file), second.section));
    EXPECT_EQ(second.Values(), (std::vector<wxString>{"/s/a.txt", "/o/b.png", "/b/c.png", "None"}));
}

TEST_F(SettingsFileTest, ValuesSurviveSaveAndLoad)
{
    // Some values hold characters outside ASCII, which the plain C locale could not write.
    LocaleScope utf8("C.UTF-8");
    ASSERT_TRUE(utf8.active);
    // Besides backslashes and line breaks, the list has values that look like an end marker or
    // another item's line. They must stay values, since they follow a key on the same line.
    const wchar_t* values[] = {
        L"C:\\new\\n2", L"\\\\nas", L"a\\", L"\\", L"C:\\data\\x", L"\\\\server\\share", L"a\nb", L"\n",
        L"a\\\nb", L"x\ry", L"", L"None", L"-EndConfItem", L"/home/ü/Grüße/画像.png", L"tab\tand space ",
        L"LastOpendTable=/elsewhere", L"LastOpenedScript=/x", L"\\\\\\n\\\\n\\n",
    };
    for (const wchar_t* value : values)
    {
        RememberedPaths saved;
        saved.script.value = value;
        // Script is the first item of the section and table the last, so a script value that ended
        // the block early would also lose the table value.
        saved.table.value = L"/t/" + std::wstring(value);
        ASSERT_TRUE(SaveSettingsFile(FromPath(file), saved.section)) << wxString(value);
        RememberedPaths loaded;
        ASSERT_TRUE(LoadSettingsFile(FromPath(file), loaded.section));
        EXPECT_EQ(loaded.Values(), saved.Values()) << wxString(value);
    }
}

TEST_F(SettingsFileTest, WrittenInTheLocaleEncoding)
{
    LocaleScope utf8("C.UTF-8");
    ASSERT_TRUE(utf8.active);
    RememberedPaths main;
    main.script.value = L"/\u00fc";
    ASSERT_TRUE(SaveSettingsFile(FromPath(file), main.section));
    // The raw bytes are checked because loading with the same wrong encoding could hide the
    // mistake. U+00FC is C3 BC in UTF-8.
    const std::string bytes = ReadBytes(file);
    EXPECT_NE(bytes.find("LastOpenedScript=/\xC3\xBC\n"), std::string::npos);
}

TEST_F(SettingsFileTest, BytesInvalidInTheLocaleReadAsLatin1)
{
    struct Case
    {
        const char* locale;
        std::string value;
        const wchar_t* expected;
    };
    // The bytes C3 A9 are one character in UTF-8 but two in the C locale, where each byte becomes
    // the code point of the same number. A lone E9 is not valid UTF-8 and is read in that way too.
    const Case cases[] = {
        {"C.UTF-8", "/\xE9t\xE9", L"/\u00e9t\u00e9"},
        {"C.UTF-8", "/\xC3\xA9", L"/\u00e9"},
        {"C", "/\xE9", L"/\u00e9"},
        {"C", "/\xC3\xA9", L"/\u00c3\u00a9"},
    };
    for (const Case& c : cases)
    {
        LocaleScope scope(c.locale);
        ASSERT_TRUE(scope.active) << c.locale;
        WriteBytes(file, "-BeginConfItemclsFrameMain\nLastOpenedScript=" + c.value + "\nLastOpendTable=/t\n-EndConfItem\n");
        RememberedPaths main;
        ASSERT_TRUE(LoadSettingsFile(FromPath(file), main.section)) << c.locale;
        EXPECT_EQ(main.script.value, wxString(c.expected)) << c.locale << " " << c.value;
        // The line after the odd bytes must still be read.
        EXPECT_EQ(main.table.value, "/t") << c.locale;
    }
}

TEST_F(SettingsFileTest, UnrepresentableValueLeavesTheOldFile)
{
    struct Case
    {
        const char* locale;
        std::wstring value;
    };
    // The C locale cannot write the accented letter, and D800 is a lone surrogate, which has no
    // UTF-8 form.
    const Case cases[] = {
        {"C", L"/caf\u00e9"},
        {"C.UTF-8", std::wstring(L"/x") + static_cast<wchar_t>(0xD800)},
    };
    for (const Case& c : cases)
    {
        LocaleScope scope(c.locale);
        ASSERT_TRUE(scope.active) << c.locale;
        WriteBytes(file, someFile);
        RememberedPaths main;
        main.output.value = c.value;
        EXPECT_FALSE(SaveSettingsFile(FromPath(file), main.section)) << c.locale;
        EXPECT_EQ(ReadBytes(file), someFile) << c.locale;
        EXPECT_EQ(FolderEntries(dir.path), std::vector<std::string>{"TintlatheConfigure.txt"}) << c.locale;
    }
}

TEST_F(SettingsFileTest, ReplacesALongerFileCompletely)
{
    // The old file is far longer than the new text, so a save that overwrote it in place without
    // cutting it would leave a tail of x.
    WriteBytes(file, someFile + std::string(5000, 'x') + "\n");
    RememberedPaths main;
    ASSERT_TRUE(SaveSettingsFile(FromPath(file), main.section));
    EXPECT_EQ(ReadBytes(file), noneFile);
    EXPECT_EQ(FolderEntries(dir.path), std::vector<std::string>{"TintlatheConfigure.txt"});
}

TEST_F(SettingsFileTest, UnwritablePlacesFailWithoutDamage)
{
    WriteBytes(file, someFile);
    const fs::path plain = dir.path / "plain.txt";
    WriteBytes(plain, "not a folder\n");
    const fs::path folder = dir.path / "folder";
    fs::create_directory(folder);
    WriteBytes(folder / "inside.txt", "inside\n");
    // The parent is a regular file, the parent does not exist, and the target itself is a folder
    // with content. Saving must not create the parent folder or replace the existing one.
    const fs::path targets[] = {
        plain / "TintlatheConfigure.txt",
        dir.path / "missing" / "TintlatheConfigure.txt",
        folder,
    };
    RememberedPaths main;
    for (const fs::path& target : targets)
    {
        EXPECT_FALSE(SaveSettingsFile(FromPath(target), main.section)) << target;
    }
    EXPECT_EQ(ReadBytes(plain), "not a folder\n");
    EXPECT_EQ(ReadBytes(folder / "inside.txt"), "inside\n");
    EXPECT_EQ(FolderEntries(folder), std::vector<std::string>{"inside.txt"});
    EXPECT_FALSE(fs::exists(dir.path / "missing"));
    std::vector<std::string> entries = FolderEntries(dir.path);
    // Sorted by byte value, which puts the capital T before the lower-case names.
    std::sort(entries.begin(), entries.end());
    EXPECT_EQ(entries, (std::vector<std::string>{"TintlatheConfigure.txt", "folder", "plain.txt"}));
    EXPECT_EQ(ReadBytes(file), someFile);
}

TEST_F(SettingsFileTest, ReadOnlyFolderKeepsTheOldFile)
{
    const fs::path folder = dir.path / "readonly";
    fs::create_directory(folder);
    const fs::path target = folder / "TintlatheConfigure.txt";
    WriteBytes(target, someFile);
    // Without write permission on the folder no file can be created or renamed in it, even though
    // the old file itself may be writable.
    fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read
                                | fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
    const fs::path probe = folder / "probe";
    // Tries it out instead of checking the user ID. The temporary stream is closed at the end of
    // this statement, before the probe is removed.
    const bool writable = std::ofstream(probe).is_open();
    std::error_code ignored;
    fs::remove(probe, ignored);
    if (writable)
    {
        // Entries of a folder without write permission cannot be deleted by an ordinary user, so
        // it is restored before each way out. The checks below use EXPECT, which does not return
        // early, so the last line is reached.
        fs::permissions(folder, fs::perms::owner_all);
        GTEST_SKIP() << "folder permissions do not stop this user (root); a failed write is covered by "
                        "FailedWriteKeepsTheOldFile and UnwritablePlacesFailWithoutDamage";
    }

    RememberedPaths main;
    EXPECT_FALSE(SaveSettingsFile(FromPath(target), main.section));
    EXPECT_EQ(ReadBytes(target), someFile);
    EXPECT_EQ(FolderEntries(folder), std::vector<std::string>{"TintlatheConfigure.txt"});
    fs::permissions(folder, fs::perms::owner_all);
}

#ifndef _WIN32
namespace
{

// Lowers the file size limit of the process for as long as it lives; the
// limit holds for root as well. Writing past it fails instead of raising
// SIGXFSZ.
class FileSizeLimit
{
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        // The default action of SIGXFSZ ends the process; with the signal ignored, a write past
        // the limit returns an error that the save can report.
        previousHandler = std::signal(SIGXFSZ, SIG_IGN);
        active = getrlimit(RLIMIT_FSIZE, &previous) == 0;
        rlimit lowered = previous;
        // Only the soft limit is lowered. A process without privileges may raise it again up to
        // the hard limit, which the destructor depends on.
        lowered.rlim_cur = bytes;
        active = active && setrlimit(RLIMIT_FSIZE, &lowered) == 0;
    }
    ~FileSizeLimit()
    {
        // If reading or lowering the limit failed, there is nothing to put back. The limit goes
        // first and the handler second, so no write can meet the low limit with the default action
        // in place.
        if (active)
            setrlimit(RLIMIT_FSIZE, &previous);
        std::signal(SIGXFSZ, previousHandler);
    }
    // A copy would restore the limit on its own destruction, while the first object still counts
    // on it.
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

    bool active = false;

private:
    rlimit previous{};
    void (*previousHandler)(int) = SIG_DFL;
};

}  // namespace

TEST_F(SettingsFileTest, FailedWriteKeepsTheOldFile)
{
    WriteBytes(file, someFile);
    RememberedPaths main;
    // Declared outside the block so that the limit ends before the result is checked; files
    // written by the checks or the test output would fall under it too.
    bool saved = true;
    {
        // The new text is created beside the old file but cannot be written in full.
        ASSERT_GT(noneFile.size(), 8u);
        // Eight bytes end inside the opening line, so the write fails after it has begun.
        FileSizeLimit limit(8);
        ASSERT_TRUE(limit.active);
        saved = SaveSettingsFile(FromPath(file), main.section);
    }
    EXPECT_FALSE(saved);
    EXPECT_EQ(ReadBytes(file), someFile);
    EXPECT_EQ(FolderEntries(dir.path), std::vector<std::string>{"TintlatheConfigure.txt"});
    // With the limit gone the same save works.
    EXPECT_TRUE(SaveSettingsFile(FromPath(file), main.section));
    EXPECT_EQ(ReadBytes(file), noneFile);
}
#endif

#ifndef _WIN32
TEST_F(SettingsFileTest, NewFileGetsNormalPermissions)
{
    // umask can only be read by setting it, so it is set to 0 and put back at once.
    const mode_t mask = umask(0);
    umask(mask);
    RememberedPaths main;
    ASSERT_TRUE(SaveSettingsFile(FromPath(file), main.section));
    const fs::perms perms = fs::status(file).permissions();
    // A new file normally gets 0666 without the mask bits, for example 0644 with mask 022. A file
    // made by mkstemp has 0600, which would fail here if it were kept.
    EXPECT_EQ(static_cast<unsigned>(perms & fs::perms::all), 0666u & ~static_cast<unsigned>(mask));
}
#endif
