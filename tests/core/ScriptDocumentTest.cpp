/*
 * Checks how a script document ties the editor's text to a file: the title with its unsaved mark,
 * the bytes written, and what a failed open or save leaves alone. The caller passes the current
 * text to Title and IsModified, which compare it with the text last set by New, Open or SaveAs.
 * Files go into a temporary folder for each test and are read back raw.
 */
#include "core/files/ScriptDocument.h"

#include "../TempDir.h"

#include "core/Version.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace
{

// Binary mode keeps CR LF as it is on every platform, so the comparison sees the exact bytes. A
// file that can't be opened gives an empty string.
std::string Bytes(const wxString& path)
{
    std::ifstream in(path.ToStdString(), std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

}  // namespace

TEST(ScriptDocument, TitleNamesTheFileAndMarksUnsavedText)
{
    ScriptDocument document;
    document.New("a");
    EXPECT_EQ(document.Title("a"), "Tintlathe ver " TINTLATHE_VERSION);
    EXPECT_EQ(document.Title("ab"), "*Tintlathe ver " TINTLATHE_VERSION);
    EXPECT_FALSE(document.IsModified("a"));
    EXPECT_TRUE(document.IsModified("ab"));

    TempDir folder;
    ASSERT_TRUE(document.SaveAs(folder.File("x.txt"), "ab"));
    EXPECT_EQ(document.Title("ab"), "Tintlathe - x.txt");
    EXPECT_EQ(document.Title("abc"), "*Tintlathe - x.txt");
    // Without an argument the starting text is empty, so "" counts as unmodified.
    document.New();
    EXPECT_TRUE(document.Path().empty());
    EXPECT_EQ(document.Title(""), "Tintlathe ver " TINTLATHE_VERSION);
}

TEST(ScriptDocument, FileBytes)
{
    const struct
    {
        const char* text;
        const char* bytes;
    } cases[] = {
        {"return 1", "return 1\r\n"},
        {"a\r\nb  \n\n\t ", "a\nb\r\n"},  // trailing white space goes, CR LF inside becomes LF
        {"", "\r\n"},
        {"-- \xc3\xa9t\xc3\xa9", "-- \xc3\xa9t\xc3\xa9\r\n"},  // UTF-8, no byte-order mark
    };
    for (const auto& c : cases)
        EXPECT_EQ(ScriptDocument::FileBytes(wxString::FromUTF8(c.text)), c.bytes) << c.text;
}

TEST(ScriptDocument, OpenReadsAndDecodesOrChangesNothing)
{
    TempDir folder;
    // The length is given because the zero bytes would end a plain C string: 2 bytes of byte-order
    // mark and 2 for each of "a=1" make 8. The literal is split so that \xfe and \0 don't take in
    // the character after them.
    WriteBytes(folder.path / "u16.txt", std::string("\xff\xfe" "a\0=\0" "1\0", 8));
    ScriptDocument document;
    wxString text = "untouched";
    EXPECT_FALSE(document.Open(folder.File("missing.txt"), text));
    EXPECT_EQ(text, "untouched");
    EXPECT_TRUE(document.Path().empty());

    ASSERT_TRUE(document.Open(folder.File("u16.txt"), text));
    EXPECT_EQ(text, "a=1\n");  // read line by line, each ended by LF
    EXPECT_EQ(document.Path(), folder.File("u16.txt"));
    // The decoded text, with its added LF, is what later text is compared with, so opening alone
    // marks nothing as unsaved.
    EXPECT_FALSE(document.IsModified(text));
}

TEST(ScriptDocument, FailedSaveKeepsTheFileAndTheDocument)
{
    TempDir folder;
    ScriptDocument document;
    ASSERT_TRUE(document.SaveAs(folder.File("kept.txt"), "old"));
    // A folder where the file should go: nothing can be written there.
    std::filesystem::create_directory(folder.path / "dir.txt");
    EXPECT_FALSE(document.SaveAs(folder.File("dir.txt"), "new"));
    EXPECT_EQ(document.Path(), folder.File("kept.txt"));
    // After the failed save the text is still compared with "old".
    EXPECT_TRUE(document.IsModified("new"));
    EXPECT_FALSE(document.SaveAs(folder.File("no/such/folder/x.txt"), "new"));
    EXPECT_EQ(Bytes(folder.File("kept.txt")), "old\r\n");
    // Nothing but the two entries made above is left behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path), std::filesystem::directory_iterator()), 2);
}
