/*
 * Checks how a document keeps its path, its title and whether the editor's text differs from the
 * text last counted as saved. The question can be asked in two ways: by passing the current text
 * to IsModified and Title, or by reporting edits through NoteChanged and then asking without an
 * argument; both must agree. New, MarkSaved and a successful Open or SaveAs set a new saved text,
 * while a failed Open or SaveAs leaves path and saved state as they were.
 */
#include "core/files/ScriptDocument.h"

#include "../../TempDir.h"

#include "core/Version.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace
{

// Binary mode keeps CR LF as stored, so line ends can be checked byte for byte. A file that cannot
// be opened gives an empty string.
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
    // The text given to New counts as saved although no file exists, so "a" is unmodified and "ab"
    // is not.
    document.New("a");
    EXPECT_EQ(document.Title("a"), "Tintlathe ver " TINTLATHE_VERSION);
    EXPECT_EQ(document.Title("ab"), "*Tintlathe ver " TINTLATHE_VERSION);
    EXPECT_FALSE(document.IsModified("a"));
    EXPECT_TRUE(document.IsModified("ab"));

    TempDir folder;
    ASSERT_TRUE(document.SaveAs(folder.File("x.txt"), "ab"));
    EXPECT_EQ(document.Title("ab"), "Tintlathe - x.txt");
    EXPECT_EQ(document.Title("abc"), "*Tintlathe - x.txt");
    // Without an argument the empty text counts as saved, and the path of x.txt is dropped.
    document.New();
    EXPECT_TRUE(document.Path().empty());
    EXPECT_EQ(document.Title(""), "Tintlathe ver " TINTLATHE_VERSION);
}

TEST(ScriptDocument, FileBytes)
{
    // White space at the end is cut before one CR LF is added, so "a\r\nb  \n\n\t " shrinks to a,
    // LF, b and then gets its line end, and even empty text gives two bytes.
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
    // The literal is split because "\xfe" followed by a, or "\0" followed by 1, would be read as
    // one longer escape. The length 8 is given since the text holds NULs: a two-byte mark and
    // three two-byte units.
    WriteBytes(folder.path / "u16.txt", std::string("\xff\xfe" "a\0=\0" "1\0", 8));
    ScriptDocument document;
    wxString text = "untouched";
    EXPECT_FALSE(document.Open(folder.File("missing.txt"), text));
    EXPECT_EQ(text, "untouched");
    EXPECT_TRUE(document.Path().empty());

    ASSERT_TRUE(document.Open(folder.File("u16.txt"), text));
    EXPECT_EQ(text, "a=1\n");  // read line by line, each ended by LF
    EXPECT_EQ(document.Path(), folder.File("u16.txt"));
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
    // The saved text is still "old", so the text that failed to save stays marked as unsaved.
    EXPECT_TRUE(document.IsModified("new"));
    EXPECT_FALSE(document.SaveAs(folder.File("no/such/folder/x.txt"), "new"));
    EXPECT_EQ(Bytes(folder.File("kept.txt")), "old\r\n");
    // Nothing but the two entries made above is left behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path), std::filesystem::directory_iterator()), 2);
}

TEST(ScriptDocument, FollowedChangesReadTheTextOnlyWhenItCouldBeSavedAgain)
{
    ScriptDocument document;
    document.New("abc");
    int reads = 0;
    // Each step: the editor's text after a change; whether the text had to
    // be read, and whether it is unsaved then.
    const struct
    {
        const char* text;
        bool read;
        bool modified;
    } steps[] = {
        {"abcd", false, true},
        {"abcde", false, true},
        {"abcd", false, true},
        {"abc", true, false},   // typed back to the saved text
        {"abx", true, true},    // same length, different text
        {"ab", false, true},
        {"abc", true, false},
        {"", false, true},
    };
    for (const auto& step : steps)
    {
        const wxString text = step.text;
        const int before = reads;
        // The length alone settles most steps: the saved "abc" has 3 characters, so 4, 5, 2 or 0
        // mean modified and the callback is not called. At length 3 the text must be read, since
        // "abc" matches and "abx" does not.
        document.NoteChanged(text.length(), [&] {
            ++reads;
            return text;
        });
        EXPECT_EQ(reads != before, step.read) << step.text;
        EXPECT_EQ(document.IsModified(), step.modified) << step.text;
        // The remembered state must give the same answer as a full comparison with the text.
        EXPECT_EQ(document.IsModified(), document.IsModified(text)) << step.text;
        EXPECT_EQ(document.Title(), document.Title(text)) << step.text;
    }
}

TEST(ScriptDocument, OpenSaveAndNewMakeTheFollowedTextSaved)
{
    TempDir folder;
    ScriptDocument document;
    // Stands in for the editor: reports the new length and hands over the text only if asked.
    const auto change = [&document](const wxString& text) {
        document.NoteChanged(text.length(), [text] { return text; });
    };
    document.New("a");
    change("ab");
    ASSERT_TRUE(document.IsModified());
    ASSERT_TRUE(document.SaveAs(folder.File("x.txt"), "ab"));
    EXPECT_FALSE(document.IsModified());
    EXPECT_EQ(document.Title(), "Tintlathe - x.txt");
    change("a");
    EXPECT_EQ(document.Title(), "*Tintlathe - x.txt");
    // A failed save leaves the text unsaved.
    std::filesystem::create_directory(folder.path / "dir.txt");
    // The saved text remains "ab" from x.txt, so "a" still differs from it.
    EXPECT_FALSE(document.SaveAs(folder.File("dir.txt"), "a"));
    EXPECT_TRUE(document.IsModified());

    wxString text;
    ASSERT_TRUE(document.Open(folder.File("x.txt"), text));
    EXPECT_FALSE(document.IsModified());
    // Opening x.txt yields "ab" and LF, so the changed text is "ab\nz".
    change(text + "z");
    EXPECT_TRUE(document.IsModified());
    // Makes this text the one to compare with; the same text reported again below therefore stays
    // unmodified.
    document.MarkSaved(text + "z");
    EXPECT_FALSE(document.IsModified());
    change(text + "z");
    EXPECT_FALSE(document.IsModified());
    // Leaves the document modified, so the check after New shows that New clears that state.
    change("");
    document.New();
    EXPECT_FALSE(document.IsModified());
    EXPECT_EQ(document.Title(), "Tintlathe ver " TINTLATHE_VERSION);
}
