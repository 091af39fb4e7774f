/*
 * Gets bytes from a file or standard input and turns them into text. DecodeTextBytes picks the
 * encoding: a byte-order mark first, then strict UTF-8, then ISO-8859-1 through TextFromLatin1,
 * with ConvertBytes doing the conversions. ScriptTextFromBytes builds on that and on SplitLines to
 * give text with uniform line ends. The functions keep no state between calls, apart from the
 * position and mode of standard input.
 */
#include "core/files/TextDecoding.h"

#include "core/platform/Platform.h"

#include <wx/ffile.h>
#include <wx/filefn.h>
#include <wx/log.h>
#include <wx/strconv.h>

#include <cstdio>
#include <cstring>
#include <vector>

namespace
{

const size_t readChunk = 64 * 1024;

// RFC 3629 UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
// The library's converter lets encoded surrogates through, which would turn
// some ISO-8859-1 texts into broken UTF-16.
bool IsStrictUtf8(const char* src, size_t len)
{
    const unsigned char* p = reinterpret_cast<const unsigned char*>(src);
    size_t i = 0;
    while (i < len)
    {
        const unsigned c = p[i];
        size_t extra = 0;
        // These bounds apply to the second byte only; the lead byte narrows them where the full
        // range would admit a forbidden code point.
        unsigned low = 0x80;
        unsigned high = 0xBF;
        // C0 and C1 fall through to the rejection below, as they could only start overlong forms
        // of ASCII characters.
        if (c < 0x80)
        {
            ++i;
            continue;
        }
        else if (c >= 0xC2 && c <= 0xDF)
        {
            extra = 1;
        }
        else if (c >= 0xE0 && c <= 0xEF)
        {
            extra = 2;
            // E0 80 80 would be an overlong form, and ED A0 80 would be the surrogate U+D800; both
            // fail on their second byte.
            low = c == 0xE0 ? 0xA0 : 0x80;
            high = c == 0xED ? 0x9F : 0xBF;
        }
        else if (c >= 0xF0 && c <= 0xF4)
        {
            extra = 3;
            // F0 90 80 80 is U+10000, the first code point that needs four bytes, and F4 8F BF BF
            // is U+10FFFF, the last one allowed.
            low = c == 0xF0 ? 0x90 : 0x80;
            high = c == 0xF4 ? 0x8F : 0xBF;
        }
        else
        {
            return false;
        }
        // A sequence cut off by the end of the input is invalid: E2 82 leaves 2 bytes where extra
        // is 2, and 3 are needed. This also keeps the reads below inside the buffer.
        if (len - i <= extra)
        {
            return false;
        }
        if (p[i + 1] < low || p[i + 1] > high)
        {
            return false;
        }
        for (size_t k = 2; k <= extra; ++k)
        {
            if (p[i + k] < 0x80 || p[i + k] > 0xBF)
            {
                return false;
            }
        }
        i += extra + 1;
    }
    return true;
}

bool StartsWith(const std::string& bytes, const char* bom, size_t bomLen)
{
    return bytes.size() >= bomLen && std::memcmp(bytes.data(), bom, bomLen) == 0;
}

bool IsTrailingSpace(wxUniChar c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

} // namespace

bool ConvertBytes(const wxMBConv& conv, const char* src, size_t len, wxString& out)
{
    out.clear();
    if (len == 0)
    {
        return true;
    }
    // The first pass only measures, the second converts into a buffer of that size.
    const size_t needed = conv.ToWChar(nullptr, 0, src, len);
    if (needed == wxCONV_FAILED)
    {
        return false;
    }
    std::vector<wchar_t> buffer(needed + 1);
    const size_t written = conv.ToWChar(buffer.data(), buffer.size(), src, len);
    if (written == wxCONV_FAILED)
    {
        return false;
    }
    // Assigning by length keeps embedded NULs, which a terminated string would end at.
    out.assign(buffer.data(), written);
    return true;
}


bool ReadFileBytes(const wxString& path, std::string& bytes)
{
    bytes.clear();
    // Only regular files: a directory or a device would open but not read
    // as a text file (or never end).
    if (path.empty() || !wxFileExists(path))
    {
        return false;
    }
    wxLogNull noLog;
    wxFFile file(path, "rb");
    if (!file.IsOpened())
    {
        return false;
    }
    std::vector<char> chunk(readChunk);
    for (;;)
    {
        const size_t got = file.Read(chunk.data(), chunk.size());
        bytes.append(chunk.data(), got);
        // A short read means end of file or an error, told apart after the loop. A file of exactly
        // 64 KiB takes a second read that returns 0.
        if (got < chunk.size())
        {
            break;
        }
    }
    if (file.Error())
    {
        bytes.clear();
        return false;
    }
    return true;
}

bool ReadStdinBytes(std::string& bytes)
{
    // Must come before the first read: in text mode Windows would turn CR LF into LF and take
    // Ctrl-Z as the end.
    SetStdinBinary();
    bytes.clear();
    std::vector<char> chunk(readChunk);
    for (;;)
    {
        const size_t got = std::fread(chunk.data(), 1, chunk.size(), stdin);
        bytes.append(chunk.data(), got);
        if (got < chunk.size())
        {
            break;
        }
    }
    // Unlike ReadFileBytes, a failure leaves the bytes read so far in place.
    return std::ferror(stdin) == 0;
}

wxString DecodeTextBytes(const std::string& bytes)
{
    struct BomKind
    {
        const char* bom;
        // Given explicitly because the UTF-32 marks contain zero bytes, which strlen would stop
        // at.
        size_t length;
        int kind;
    };
    // UTF-32LE must be tried before UTF-16LE: its mark begins with FF FE too.
    static const BomKind boms[] = {
        {"\xFF\xFE\x00\x00", 4, 0},
        {"\x00\x00\xFE\xFF", 4, 1},
        {"\xEF\xBB\xBF", 3, 2},
        {"\xFF\xFE", 2, 3},
        {"\xFE\xFF", 2, 4},
    };
    const wxMBConvUTF32LE utf32le;
    const wxMBConvUTF32BE utf32be;
    const wxMBConvUTF8 utf8;
    const wxMBConvUTF16LE utf16le;
    const wxMBConvUTF16BE utf16be;
    // Indexed by BomKind::kind, so the order here must match the numbers in the table above.
    const wxMBConv* convs[] = {&utf32le, &utf32be, &utf8, &utf16le, &utf16be};

    wxString text;
    for (const BomKind& b : boms)
    {
        if (StartsWith(bytes, b.bom, b.length))
        {
            const char* body = bytes.data() + b.length;
            const size_t bodyLength = bytes.size() - b.length;
            if ((convs[b.kind] != &utf8 || IsStrictUtf8(body, bodyLength))
                && ConvertBytes(*convs[b.kind], body, bodyLength, text))
            {
                return text;
            }
            // A broken file behind a mark is still shown, byte by byte.
            break;
        }
    }
    if (IsStrictUtf8(bytes.data(), bytes.size()) && ConvertBytes(utf8, bytes.data(), bytes.size(), text))
    {
        return text;
    }
    return TextFromLatin1(bytes);
}

wxString TextFromLatin1(const std::string& bytes)
{
    wxString text;
    if (ConvertBytes(wxConvISO8859_1, bytes.data(), bytes.size(), text))
    {
        return text;
    }
    // ISO-8859-1 maps every byte; this is only a guard against a failing
    // converter.
    text.clear();
    for (unsigned char c : bytes)
    {
        text += wxUniChar(static_cast<unsigned>(c));
    }
    return text;
}

wxArrayString SplitLines(const wxString& text)
{
    wxArrayString lines;
    const std::wstring wide = text.ToStdWstring();
    const size_t n = wide.size();
    size_t start = 0;
    size_t i = 0;
    while (i < n)
    {
        const wchar_t c = wide[i];
        if (c == L'\n' || c == L'\r')
        {
            lines.Add(wxString(wide.data() + start, i - start));
            // CR LF counts as one line end: "a\r\nb\rc" gives "a", "b" and "c".
            if (c == L'\r' && i + 1 < n && wide[i + 1] == L'\n')
            {
                ++i;
            }
            ++i;
            start = i;
        }
        else
        {
            ++i;
        }
    }
    // Only text after the last line end is left to add, so "a\n" gives one line while "a\n\n"
    // gives "a" and an empty one.
    if (start < n)
    {
        lines.Add(wxString(wide.data() + start, n - start));
    }
    return lines;
}

wxString ScriptTextFromBytes(const std::string& bytes)
{
    const wxArrayString lines = SplitLines(DecodeTextBytes(bytes));
    wxString text;
    for (const wxString& line : lines)
    {
        text += line;
        text += '\n';
    }
    size_t end = text.length();
    // White space goes from the end of the whole text only; spaces ending earlier lines stay. An
    // empty file comes out as a single line feed.
    while (end > 0 && IsTrailingSpace(text[end - 1]))
    {
        --end;
    }
    text.Truncate(end);
    text += '\n';
    return text;
}
