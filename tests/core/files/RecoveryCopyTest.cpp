/*
 * Checks the copies of unsaved script text that let a later run restore work after the program
 * ended unexpectedly. A copy is a header line, the script's path on one escaped line, and then the
 * text unchanged. Each process writes its own file, named by its process id, and
 * FindLeftoverCopies collects those whose process is no longer running. The tests go from the
 * format alone to files on disk, the search through a folder, and the process check that can drive
 * it.
 */
#include "core/files/RecoveryCopy.h"

#include "../../TempDir.h"
#include "core/files/TextDecoding.h"

#include <gtest/gtest.h>

#include <wx/filefn.h>
#include <wx/utils.h>

#include <filesystem>
#include <fstream>
#include <thread>

TEST(RecoveryCopy, FormatAndParseRoundTripAwkwardPathsAndTexts)
{
    const struct
    {
        const char* path;
        const char* text;
    } cases[] = {
        {"", ""},
        {"", "return 1, 2, 3\n"},
        {"/home/u/wave.txt", "local r = nx * 255\r\nreturn r, 0, 0"},
        {"/odd/100%0A/name\nwith line\rbreaks.txt", "Tintlathe recovery copy\n%0A\n"},
        {"C:\\Users\\u\\\xE6\xB3\xA2.txt", "-- \xE6\xB3\xA2\nreturn 0, 0, 0\n\n\n"},
    };
    for (const auto& entry : cases)
    {
        const wxString path = wxString::FromUTF8(entry.path);
        const wxString text = wxString::FromUTF8(entry.text);
        const std::string bytes = FormatRecoveryCopy(path, text);
        // A start value that no case contains shows that the parser sets both results, even when
        // path and text are empty.
        wxString parsedPath = "unchanged";
        wxString parsedText = "unchanged";
        ASSERT_TRUE(ParseRecoveryCopy(bytes, parsedPath, parsedText)) << entry.path;
        EXPECT_EQ(parsedPath, path) << entry.path;
        EXPECT_EQ(parsedText, text) << entry.path;
    }
    // The layout is what the header comment promises.
    EXPECT_EQ(FormatRecoveryCopy("/a%b\nc", "x\n"), "Tintlathe recovery copy\n/a%25b%0Ac\nx\n");
}

TEST(RecoveryCopy, OtherBytesAreNoCopy)
{
    wxString path;
    wxString text;
    // In turn: nothing at all, a plain script without the header, a header with no path line after
    // it, and a text that is not valid UTF-8.
    for (const std::string& bytes : {std::string(), std::string("return 1, 2, 3\n"), std::string("Tintlathe recovery copy\n"),
                                    std::string("Tintlathe recovery copy\n/p\n\xFF\xFE bad utf-8")})
        EXPECT_FALSE(ParseRecoveryCopy(bytes, path, text)) << bytes;
}

TEST(RecoveryCopy, WriteCreatesTheFolderAndReplacesWhole)
{
    TempDir dir;
    // Neither data nor the folder inside it exists yet, so the first write has to create two
    // levels.
    const wxString folder = dir.File("data") + "/tintlathe";
    const wxString file = RecoveryFileName(folder, 4242);
    EXPECT_TRUE(file.EndsWith("recovery-4242.txt"));
    ASSERT_TRUE(WriteRecoveryCopy(file, "/s.txt", "first, longer text\n"));
    // The second text is shorter than the first, so leftover bytes would show if the old file were
    // overwritten in place.
    ASSERT_TRUE(WriteRecoveryCopy(file, "", "second\n"));
    std::string bytes;
    ASSERT_TRUE(ReadFileBytes(file, bytes));
    EXPECT_EQ(bytes, "Tintlathe recovery copy\n\nsecond\n");
    // Only the copy: the temporary was renamed over it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.ToStdString()),
                            std::filesystem::directory_iterator()),
              1);
}

TEST(RecoveryCopy, LeftoversAreThoseOfEndedProcessesNewestFirst)
{
    TempDir dir;
    const wxString folder = dir.Path();
    ASSERT_TRUE(WriteRecoveryCopy(RecoveryFileName(folder, 11), "/old.txt", "old\n"));
    ASSERT_TRUE(WriteRecoveryCopy(RecoveryFileName(folder, 22), "", "running\n"));
    ASSERT_TRUE(WriteRecoveryCopy(RecoveryFileName(folder, 33), "/new.txt", "new\n"));
    // Modification times a few seconds apart, whatever the file system's resolution.
    const auto now = std::filesystem::file_time_type::clock::now();
    // Set explicitly because the three files are written within moments of each other. 33 becomes
    // newer than 11, the reverse of what a sort by age would give.
    std::filesystem::last_write_time(RecoveryFileName(folder, 11).ToStdString(), now - std::chrono::seconds(20));
    std::filesystem::last_write_time(RecoveryFileName(folder, 33).ToStdString(), now - std::chrono::seconds(5));
    // Not copies: another name, a broken copy.
    std::ofstream(dir.File("recovery-44.txt").ToStdString()) << "something else";
    // The content is a valid copy, but x5 is no process id, so the name alone rules it out.
    std::ofstream(dir.File("recovery-x5.txt").ToStdString()) << "Tintlathe recovery copy\n\nx";
    std::ofstream(dir.File("notes.txt").ToStdString()) << "Tintlathe recovery copy\n\nx";

    // The caller decides which processes count as running. Here 22 does, which keeps its copy out
    // of the result without needing real processes; 33 and 11 remain.
    const std::vector<RecoveredScript> copies = FindLeftoverCopies(folder, [](unsigned long pid) { return pid == 22; });
    ASSERT_EQ(copies.size(), 2u);
    EXPECT_EQ(copies[0].scriptPath, "/new.txt");
    EXPECT_EQ(copies[0].text, "new\n");
    EXPECT_EQ(copies[0].file, RecoveryFileName(folder, 33));
    EXPECT_EQ(copies[1].scriptPath, "/old.txt");
    // Nothing was removed, the running process's copy included.
    EXPECT_TRUE(wxFileExists(RecoveryFileName(folder, 22)));
    EXPECT_TRUE(wxFileExists(dir.File("recovery-44.txt")));
    EXPECT_TRUE(FindLeftoverCopies(dir.File("missing"), [](unsigned long) { return false; }).empty());
}

TEST(RecoveryCopy, ProcessCheckSeesOthersButNotItself)
{
    // The own id does not count as another process, so with this check a copy bearing the present
    // process's id would be treated as a leftover.
    EXPECT_FALSE(IsOtherProcessRunning(wxGetProcessId()));
    // The parent of this test runs, whatever it is; process 1 always does.
    EXPECT_TRUE(IsOtherProcessRunning(1));
}
