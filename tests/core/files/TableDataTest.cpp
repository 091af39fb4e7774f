/*
 * Feeds text and files to TableData and compares the key and value pairs it then holds with
 * expected floats. ParseText is tested for the row rules; LoadTable adds decoding, the remembered
 * name and the reading of changed or vanished files. RowsOf joins the table's two parallel arrays
 * into pairs, and one set of example rows serves as the answer for each encoding. The locale test
 * switches the whole process to a decimal comma and has to switch back, because number parsing
 * elsewhere in the run depends on it.
 */
#include "core/files/TableData.h"

#include "../../TempDir.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace
{

namespace fs = std::filesystem;


fs::path DataFile(const char* name)
{
    return fs::path(TINTLATHE_TEST_DATA) / name;
}

using Rows = std::vector<std::pair<float, float>>;

// Keys and values must have equal length. A mismatch is reported, and the loop still stops at the
// shorter array, so it never reads past an end.
Rows RowsOf(const TableData& table)
{
    Rows rows;
    EXPECT_EQ(table.GetKeys().size(), table.GetValues().size());
    for (size_t i = 0; i < table.GetKeys().size() && i < table.GetValues().size(); ++i)
    {
        rows.emplace_back(table.GetKeys()[i], table.GetValues()[i]);
    }
    return rows;
}

// These numbers are exact in binary floating point, so comparing with equality is sound.
const Rows exampleRows = {{0.0f, 0.0f}, {0.5f, 100.0f}, {1.0f, 255.0f}};

// Encodes ASCII text with a byte-order mark.
std::string Encode(const std::string& ascii, int unitBytes, bool bigEndian)
{
    std::string out;
    auto put = [&](unsigned code)
    {
        // Puts the code out one byte at a time. For the mark 0xFEFF in two bytes, little-endian
        // shifts by 0 then 8 and gives FF FE; big-endian shifts by 8 then 0 and gives FE FF.
        for (int i = 0; i < unitBytes; ++i)
        {
            const int shift = bigEndian ? 8 * (unitBytes - 1 - i) : 8 * i;
            out += static_cast<char>((code >> shift) & 0xFF);
        }
    };
    put(0xFEFF);
    // An ASCII byte equals its Unicode code point, so each character becomes exactly one unit of
    // either width.
    for (unsigned char c : ascii)
    {
        put(c);
    }
    return out;
}

// Switches the C library to a German locale built in a private folder, so
// that the system's locales stay untouched; back to "C" when destroyed.
class GermanLocale
{
public:
    explicit GermanLocale(const fs::path& folder)
    {
#ifdef _WIN32
        active = std::setlocale(LC_ALL, "de-DE") != nullptr;
        (void)folder;
#else
        // Compiles the locale into the given folder; the quotes allow for spaces in its path.
        const std::string command = "localedef -i de_DE -f UTF-8 \""
            + (folder / "de_DE.UTF-8").string() + "\" >/dev/null 2>&1";
        // Kept only for the failure message. Whether the locale can be used is decided by
        // setlocale below.
        status = std::system(command.c_str());
        // Must come before setlocale, because the C library consults LOCPATH when it looks for the
        // locale's files.
        setenv("LOCPATH", folder.string().c_str(), 1);
        active = std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr;
#endif
    }
    // Goes back to "C", the locale a C program starts in, not to one remembered from before.
    ~GermanLocale()
    {
        std::setlocale(LC_ALL, "C");
#ifndef _WIN32
        unsetenv("LOCPATH");
#endif
    }
    bool active = false;
    int status = 0;
};

} // namespace

// A field that does not begin with a number takes the value of the same field in the row before,
// or 0 in the first row. So "3 abc" after "1 2" gives 3 and 2, and a blank line repeats both
// fields.
TEST(TableDataTest, ParseTextRows)
{
    struct Case
    {
        const char* name;
        const char* text;
        Rows rows;
    };
    // Numbers are read as far as they go, so "7abc" gives 7 and "1,5" gives 1. An overflow such as
    // 1e400 counts as no number and repeats the earlier field, while 1e-400 counts as 0. 16777217
    // is 2 to the 24th plus 1, which a float cannot hold, so it becomes 16777216.
    const Case cases[] = {
        {"example", "0\t0\n0.5\t100\n1\t255\n", exampleRows},
        {"no final line end", "0\t0\n0.5\t100\n1\t255", exampleRows},
        {"CR LF and CR", "0 0\r\n0.5 100\r1 255\r\n", exampleRows},
        {"mixed separators", "0   0\n\t0.5\t \t100\n  1 \t 255  \n", exampleRows},
        {"third field ignored", "0 0 9\n0.5 100 9 9\n1 255 x\n", exampleRows},
        {"blank line repeats the row", "0 0\n\n1 255\n", {{0, 0}, {0, 0}, {1, 255}}},
        {"blank line of spaces", "1 2\n  \t \n", {{1, 2}, {1, 2}}},
        {"header of words", "key value\n1 2\n", {{0, 0}, {1, 2}}},
        {"key and a word", "1 2\n3 abc\n", {{1, 2}, {3, 2}}},
        {"key without value", "1 2\n3\n", {{1, 2}, {3, 2}}},
        {"word and a value", "1 2\nx 5\n", {{1, 2}, {1, 5}}},
        {"first row without value", "1.5\n", {{1.5f, 0}}},
        {"digits then letters", "7abc 2x\n", {{7, 2}}},
        {"signs and exponents", "-3 +4\n1e3 -2.5e-1\n.5 5.\n", {{-3, 4}, {1000, -0.25f}, {0.5f, 5}}},
        {"comma is no separator in C", "1,5 2,75\n", {{1, 2}}},
        {"overflow gives no number", "1 2\n1e400 -1e999\n", {{1, 2}, {1, 2}}},
        {"underflow is a number", "1 2\n1e-400 5\n", {{1, 2}, {0, 5}}},
        {"stored as float", "0.1 16777217\n", {{0.1f, 16777216.0f}}},
        {"empty text", "", {}},
        {"one empty line", "\n", {{0, 0}}},
    };
    for (const Case& c : cases)
    {
        TableData table;
        table.ParseText(c.text);
        EXPECT_EQ(RowsOf(table), c.rows) << c.name;
    }
}

TEST(TableDataTest, ParseTextReplacesEarlierRows)
{
    TableData table;
    table.ParseText("1 2\n3 4\n");
    table.ParseText("5 6\n");
    EXPECT_EQ(RowsOf(table), (Rows{{5, 6}}));
}

TEST(TableDataTest, LoadsTheExampleFile)
{
    TableData table;
    const wxString name = FromPath(DataFile("table_example.txt"));
    EXPECT_TRUE(table.LoadTable(name));
    EXPECT_EQ(RowsOf(table), exampleRows);
    EXPECT_EQ(table.GetLastName(), name);
}

TEST(TableDataTest, EveryEncodingReadsLikeAscii)
{
    TableData utf16;
    EXPECT_TRUE(utf16.LoadTable(FromPath(DataFile("table_example_utf16le.txt"))));
    EXPECT_EQ(RowsOf(utf16), exampleRows);

    TempDir dir;
    // With an empty path the files below would land in the working folder.
    ASSERT_FALSE(dir.path.empty());
    const std::string ascii = ReadBytes(DataFile("table_example.txt"));
    ASSERT_FALSE(ascii.empty());
    struct Case
    {
        const char* name;
        std::string bytes;
    };
    // ASCII is already valid UTF-8, so that case only needs the three-byte mark in front; the
    // others differ in unit width and byte order.
    const Case cases[] = {
        {"utf8.txt", "\xEF\xBB\xBF" + ascii},
        {"utf16le.txt", Encode(ascii, 2, false)},
        {"utf16be.txt", Encode(ascii, 2, true)},
        {"utf32le.txt", Encode(ascii, 4, false)},
        {"utf32be.txt", Encode(ascii, 4, true)},
    };
    for (const Case& c : cases)
    {
        const fs::path file = dir.path / c.name;
        WriteBytes(file, c.bytes);
        TableData table;
        EXPECT_TRUE(table.LoadTable(FromPath(file))) << c.name;
        EXPECT_EQ(RowsOf(table), exampleRows) << c.name;
    }
}

TEST(TableDataTest, SameNameIsReadAgainOnlyOnceTheFileChanged)
{
    TempDir dir;
    ASSERT_FALSE(dir.path.empty());
    const fs::path first = dir.path / "first.txt";
    const fs::path second = dir.path / "second.txt";
    // In the same folder as the target, so the rename stays on one file system and simply puts
    // another file under the name.
    const fs::path swap = dir.path / "first.txt.swp";
    // The three versions of this file are 4, 8 and 5 bytes long, so their sizes differ even if
    // their time stamps coincide.
    WriteBytes(first, "1 2\n");
    WriteBytes(second, "3 4\n");

    TableData table;
    EXPECT_TRUE(table.LoadTable(FromPath(first)));
    EXPECT_EQ(RowsOf(table), (Rows{{1, 2}}));
    // Written in place, then saved by rename as editors do: each is read.
    WriteBytes(first, "5 6\n7 8\n");
    EXPECT_TRUE(table.LoadTable(FromPath(first)));
    EXPECT_EQ(RowsOf(table), (Rows{{5, 6}, {7, 8}}));
    WriteBytes(swap, "9 10\n");
    fs::rename(swap, first);
    EXPECT_TRUE(table.LoadTable(FromPath(first)));
    EXPECT_EQ(RowsOf(table), (Rows{{9, 10}}));
    // Gone: the table no longer holds it.
    fs::remove(first);
    EXPECT_FALSE(table.LoadTable(FromPath(first)));
    // A failed load leaves the table empty instead of keeping the last good rows.
    EXPECT_TRUE(RowsOf(table).empty());

    EXPECT_TRUE(table.LoadTable(FromPath(second)));
    EXPECT_EQ(RowsOf(table), (Rows{{3, 4}}));
    EXPECT_EQ(table.GetLastName(), FromPath(second));
}

TEST(TableDataTest, UnreadableFileEmptiesTheTable)
{
    TempDir dir;
    ASSERT_FALSE(dir.path.empty());
    const fs::path good = dir.path / "good.txt";
    WriteBytes(good, "1 2\n3 4\n");
    fs::create_directory(dir.path / "folder.txt");
    const fs::path unreadable[] = {dir.path / "missing.txt", dir.path / "folder.txt", dir.path};
    for (const fs::path& bad : unreadable)
    {
        // A new table is filled from the good file for each bad path, so the emptiness checked
        // below comes from the failed load and not from a table that never held anything.
        TableData table;
        ASSERT_TRUE(table.LoadTable(FromPath(good)));
        EXPECT_FALSE(table.LoadTable(FromPath(bad))) << bad.string();
        EXPECT_TRUE(table.GetKeys().empty());
        EXPECT_TRUE(table.GetValues().empty());
    }
}

TEST(TableDataTest, FailedLoadIsTriedAgain)
{
    TempDir dir;
    ASSERT_FALSE(dir.path.empty());
    const fs::path late = dir.path / "late.txt";
    TableData table;
    // A failed name must not count as loaded, or the second call with the same name would skip the
    // file that has appeared since.
    EXPECT_FALSE(table.LoadTable(FromPath(late)));
    WriteBytes(late, "5 6\n");
    EXPECT_TRUE(table.LoadTable(FromPath(late)));
    EXPECT_EQ(RowsOf(table), (Rows{{5, 6}}));
}

TEST(TableDataTest, BackToTheEarlierFileAfterAFailureReadsItAgain)
{
    TempDir dir;
    ASSERT_FALSE(dir.path.empty());
    const fs::path good = dir.path / "good.txt";
    WriteBytes(good, "1 2\n3 4\n");

    TableData table;
    ASSERT_TRUE(table.LoadTable(FromPath(good)));
    EXPECT_FALSE(table.LoadTable(FromPath(dir.path / "missing.txt")));
    EXPECT_TRUE(table.GetKeys().empty());
    // The table no longer holds the good file, so its name must not match.
    EXPECT_NE(table.GetLastName(), FromPath(good));
    // The file itself has not changed since its first load, so only the failure in between forces
    // the second read.
    EXPECT_TRUE(table.LoadTable(FromPath(good)));
    EXPECT_EQ(RowsOf(table), (Rows{{1, 2}, {3, 4}}));
}

TEST(TableDataTest, CommaDecimalLocale)
{
    TempDir dir;
    ASSERT_FALSE(dir.path.empty());
    {
        // Lives in an inner block so that its destructor restores the "C" locale before the last
        // check. The destructor also runs when an assertion leaves the test early.
        GermanLocale german(dir.path);
        ASSERT_TRUE(german.active)
            << "Could not switch to a de_DE.UTF-8 locale built with localedef (exit status "
            << german.status << "). Install the 'locales' package, which provides localedef "
            << "and /usr/share/i18n.";
        struct Case
        {
            const char* text;
            Rows rows;
        };
        // With a decimal comma the point ends the number, so "1.5 2.25" gives 1 and 2. That
        // mirrors "1,5 2,75" in the "C" locale.
        const Case cases[] = {
            {"1,5 2,25\n", {{1.5f, 2.25f}}},
            {"1.5 2.25\n", {{1, 2}}},
            {"-0,5\t1e1\n", {{-0.5f, 10}}},
        };
        for (const Case& c : cases)
        {
            TableData table;
            table.ParseText(c.text);
            EXPECT_EQ(RowsOf(table), c.rows) << c.text;
        }
        const fs::path file = dir.path / "comma.txt";
        // Only the middle key needs the comma; read as in the "C" locale it would become 0 and the
        // rows would not match.
        WriteBytes(file, "0\t0\n0,5\t100\n1\t255\n");
        TableData table;
        EXPECT_TRUE(table.LoadTable(FromPath(file)));
        EXPECT_EQ(RowsOf(table), exampleRows);
    }
    TableData table;
    // The comma ends the number again, so the key is 1 and not 1.5.
    table.ParseText("1,5 2\n");
    EXPECT_EQ(RowsOf(table), (Rows{{1, 2}})) << "the C locale is back";
}
