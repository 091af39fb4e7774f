/*
 * Checks the way from raw bytes to script text: reading a file or standard input, choosing an
 * encoding, splitting into lines and tidying the end. DecodeTextBytes goes by the byte-order mark,
 * then by whether the bytes are valid UTF-8, and falls back to Latin-1, so no input is rejected.
 * Expected texts are wide strings, and byte strings that contain NULs carry an explicit length
 * because a plain literal would end at the first one.
 */
#include "core/files/TextDecoding.h"

#include "../../TempDir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace
{

namespace fs = std::filesystem;


// "a", a-umlaut, euro sign and one character outside the BMP.
const wchar_t* const sampleText = L"a\u00e4\u20ac\U0001F600";

} // namespace

TEST(TextDecodingTest, ByteOrderMarksSelectTheEncoding)
{
    struct Case
    {
        const char* name;
        std::string bytes;
    };
    // The lengths count mark and units: UTF-16 has 2 bytes of mark and five units, as U+1F600
    // takes the pair D83D DE00, which makes 12; UTF-32 has 4 plus four units of 4, which makes 20.
    // Literals are split after a mark so that the letter a is not taken as another hex digit.
    const Case cases[] = {
        {"UTF-8 with mark", std::string("\xEF\xBB\xBF" "a\xC3\xA4\xE2\x82\xAC\xF0\x9F\x98\x80")},
        {"UTF-8 without mark", std::string("a\xC3\xA4\xE2\x82\xAC\xF0\x9F\x98\x80")},
        {"UTF-16LE", std::string("\xFF\xFE" "a\0\xE4\0\xAC\x20\x3D\xD8\x00\xDE", 12)},
        {"UTF-16BE", std::string("\xFE\xFF" "\0a\0\xE4\x20\xAC\xD8\x3D\xDE\x00", 12)},
        {"UTF-32LE", std::string("\xFF\xFE\0\0" "a\0\0\0\xE4\0\0\0\xAC\x20\0\0\x00\xF6\x01\x00", 20)},
        {"UTF-32BE", std::string("\0\0\xFE\xFF" "\0\0\0a\0\0\0\xE4\0\0\x20\xAC\x00\x01\xF6\x00", 20)},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(DecodeTextBytes(c.bytes), wxString(sampleText)) << c.name;
    }
}

TEST(TextDecodingTest, SpecialByteSequences)
{
    struct Case
    {
        const char* name;
        std::string bytes;
        std::wstring expected;
    };
    // Where the bytes do not fit the encoding, the whole input is read as Latin-1, one character
    // per byte, with the mark included. FF FE 41 has half a unit behind its mark and so gives
    // three characters, U+00FF, U+00FE and A.
    const Case cases[] = {
        {"empty", std::string(), L""},
        {"mark only", std::string("\xFF\xFE"), L""},
        {"invalid UTF-8 is Latin-1", std::string("b\xE4r"), L"b\u00e4r"},
        {"truncated UTF-8 sequence", std::string("x\xC3"), L"x\u00c3"},
        // Not UTF-8 by RFC 3629, so read as ISO-8859-1.
        {"overlong form", std::string("\xC0\x80"), L"\u00c0\u0080"},
        {"encoded surrogate", std::string("\xED\xA0\x80"), L"\u00ed\u00a0\u0080"},
        {"above U+10FFFF", std::string("\xF4\x90\x80\x80"), L"\u00f4\u0090\u0080\u0080"},
        {"last code point", std::string("\xF4\x8F\xBF\xBF"), L"\U0010FFFF"},
        {"last before surrogates", std::string("\xED\x9F\xBF"), L"\uD7FF"},
        {"lone surrogate in UTF-16", std::string("\xFF\xFE\x00\xD8" "a\0", 6),
         std::wstring(L"\u00ff\u00fe\0\u00d8" L"a\0", 6)},
        {"Latin-1 keeps every byte", std::string("\xA9\xFF\x80"), L"\u00a9\u00ff\u0080"},
        // FF FE 00 00 is read as the UTF-32LE mark, never as UTF-16LE + NUL.
        {"UTF-32LE wins over UTF-16LE", std::string("\xFF\xFE\0\0A\0\0\0", 8), L"A"},
        {"NUL without mark", std::string("a\0b", 3), std::wstring(L"a\0b", 3)},
        {"NUL in UTF-16", std::string("\xFF\xFE" "a\0\0\0b\0", 8), std::wstring(L"a\0b", 3)},
        // A file broken behind its mark is not dropped: it shows byte by byte.
        {"odd length behind UTF-16 mark", std::string("\xFF\xFE" "A"), L"\u00ff\u00fe" L"A"},
        {"invalid UTF-8 behind UTF-8 mark", std::string("\xEF\xBB\xBF\xE4"),
         L"\u00ef\u00bb\u00bf\u00e4"},
    };
    for (const Case& c : cases)
    {
        const wxString decoded = DecodeTextBytes(c.bytes);
        // The lengths are compared on their own so that text cut off at an embedded NUL shows as a
        // wrong count.
        EXPECT_EQ(decoded.length(), wxString(c.expected).length()) << c.name;
        EXPECT_EQ(decoded, wxString(c.expected)) << c.name;
    }
}

TEST(TextDecodingTest, SplitLinesAtEveryKindOfLineEnd)
{
    struct Case
    {
        const wchar_t* text;
        std::vector<std::wstring> lines;
    };
    // CR LF is one line end, but LF CR is two, so "a\n\rb" has an empty line in the middle. A
    // final line end opens no further line: "a\n" is one line, and only empty text has none.
    const Case cases[] = {
        {L"", {}},
        {L"a", {L"a"}},
        {L"a\n", {L"a"}},
        {L"a\nb", {L"a", L"b"}},
        {L"a\r\nb\r\n", {L"a", L"b"}},
        {L"a\rb\r", {L"a", L"b"}},
        {L"a\n\nb", {L"a", L"", L"b"}},
        {L"\n", {L""}},
        {L"\r\n\r\n", {L"", L""}},
        {L"a\r\r\nb", {L"a", L"", L"b"}},
        {L"a\n\rb", {L"a", L"", L"b"}},
        {L"a\n\r", {L"a", L""}},
        {L" x \t\r\n", {L" x \t"}},
    };
    for (const Case& c : cases)
    {
        const wxArrayString lines = SplitLines(c.text);
        // Stops the test on a count mismatch, since the loop below indexes both lists with one
        // counter.
        ASSERT_EQ(lines.size(), c.lines.size()) << wxString(c.text).ToUTF8().data();
        for (size_t i = 0; i < lines.size(); ++i)
        {
            EXPECT_EQ(lines[i], wxString(c.lines[i])) << "line " << i;
        }
    }
}

TEST(TextDecodingTest, ScriptTextAsOpened)
{
    struct Case
    {
        std::string bytes;
        std::wstring expected;
    };
    // White space, vertical tab and form feed included, is cut at the end of the whole text only,
    // and one LF is added. So "a \n\n b\n" keeps the space after a and its empty line, while input
    // of nothing but white space becomes a single LF.
    const Case cases[] = {
        {"a\r\nb\r\n\r\n", L"a\nb\n"},
        {"", L"\n"},
        {"\r\n\r\n  \t", L"\n"},
        {"x = 1   \n\n", L"x = 1\n"},
        {"a\rb", L"a\nb\n"},
        {"  a  \t\n", L"  a\n"},
        {"a \n\n b\n", L"a \n\n b\n"},
        {"r = 1\v\f\n", L"r = 1\n"},
        {"\xE4\r\n", L"\u00e4\n"},
        {std::string("\xFF\xFE" "a\0\r\0\n\0b\0", 10), L"a\nb\n"},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(ScriptTextFromBytes(c.bytes), wxString(c.expected));
    }
}

TEST(TextDecodingTest, ReadFileBytesReturnsTheExactBytes)
{
    TempDir dir;
    ASSERT_FALSE(dir.path.empty());
    // Sizes around the read chunk catch a lost or repeated block.
    const size_t sizes[] = {0, 1, 65535, 65536, 65537, 200003};
    for (size_t size : sizes)
    {
        std::string bytes(size, '\0');
        for (size_t i = 0; i < size; ++i)
        {
            // Since 131 is odd, the pattern passes through all 256 byte values, NUL and line ends
            // among them, before it repeats: index 0 gives 7, index 1 gives 138.
            bytes[i] = static_cast<char>((i * 131 + 7) % 256);
        }
        const fs::path file = dir.path / ("f" + std::to_string(size) + ".bin");
        WriteBytes(file, bytes);
        // Old content must be replaced, not added to; at size 0 this is the only thing that could
        // show it.
        std::string read = "stale";
        ASSERT_TRUE(ReadFileBytes(FromPath(file), read)) << size;
        EXPECT_EQ(read.size(), size);
        // Compared inside EXPECT_TRUE so that a failure does not print up to 200003 binary bytes.
        EXPECT_TRUE(read == bytes) << size;
    }
}

TEST(TextDecodingTest, ReadFileBytesRefusesWhatIsNotAFile)
{
    TempDir dir;
    ASSERT_FALSE(dir.path.empty());
    fs::create_directory(dir.path / "folder.txt");
    const wxString paths[] = {
        FromPath(dir.path / "missing.txt"),
        FromPath(dir.path / "folder.txt"),
        FromPath(dir.path),
        wxString(),
    };
    for (const wxString& path : paths)
    {
        // A refused read must also empty the output, so a caller never mistakes earlier bytes for
        // the file's.
        std::string bytes = "stale";
        EXPECT_FALSE(ReadFileBytes(path, bytes)) << path.ToUTF8().data();
        EXPECT_TRUE(bytes.empty());
    }
}

TEST(TextDecodingTest, ReadStdinBytesReadsEverything)
{
    TempDir dir;
    ASSERT_FALSE(dir.path.empty());
    // Holds a CR LF, a NUL and an 0xFF byte, which show up text-mode translation, stopping at NUL
    // and confusing 0xFF with end of file. Split after "\xFF" because the e of "end" is a hex
    // digit.
    const std::string bytes("line\r\n\0\xFF" "end", 11);
    const fs::path file = dir.path / "stdin.bin";
    WriteBytes(file, bytes);
    // Standard input stays attached to this file after the test, so a later test in the same
    // process that reads it has to reopen it first.
    ASSERT_NE(std::freopen(file.string().c_str(), "rb", stdin), nullptr);
    std::string read;
    EXPECT_TRUE(ReadStdinBytes(read));
    EXPECT_TRUE(read == bytes);
}
