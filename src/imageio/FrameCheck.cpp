/*
 * Decides whether an image file is whole and of the wanted size, with the cheaper tests first.
 * CheckFrameFile loads the file into one string and picks a walker by its leading bytes; the
 * walker follows the format's structure and notes the header's size in the FrameCheck it is given.
 * Only a file with a complete structure and the right size goes on to the full decode. The walkers
 * test how many bytes are left before they read, so running out of data gives Truncated, while PNG
 * or JPEG data that contradicts the format gives Damaged.
 */
#include "imageio/FrameCheck.h"

#include "imageio/ImageFiles.h"

#include <wx/filename.h>

#include <algorithm>
#include <array>
#include <fstream>
#include <iterator>
#include <string>

namespace
{

// Callers make sure that at + 3 is inside the string. Each char passes through uint8_t first,
// since a signed char such as 0x89 would otherwise fill the upper bits with ones; the uint32_t
// cast keeps the shift by 24 out of a sign bit.
uint32_t BigEndian32(const std::string& bytes, size_t at)
{
    return uint32_t(uint8_t(bytes[at])) << 24 | uint32_t(uint8_t(bytes[at + 1])) << 16
           | uint32_t(uint8_t(bytes[at + 2])) << 8 | uint32_t(uint8_t(bytes[at + 3]));
}

uint32_t BigEndian16(const std::string& bytes, size_t at)
{
    return uint32_t(uint8_t(bytes[at])) << 8 | uint32_t(uint8_t(bytes[at + 1]));
}

uint32_t LittleEndian32(const std::string& bytes, size_t at)
{
    return uint32_t(uint8_t(bytes[at])) | uint32_t(uint8_t(bytes[at + 1])) << 8
           | uint32_t(uint8_t(bytes[at + 2])) << 16 | uint32_t(uint8_t(bytes[at + 3])) << 24;
}

uint32_t LittleEndian16(const std::string& bytes, size_t at)
{
    return uint32_t(uint8_t(bytes[at])) | uint32_t(uint8_t(bytes[at + 1])) << 8;
}

// PNG's CRC-32 (ISO 3309) over a chunk's type and data.
uint32_t Crc32(const char* data, size_t length)
{
    // Built once, on the first call. Each entry holds the effect of eight single-bit steps on one
    // byte value, so the loop below needs one lookup per byte.
    static const std::array<uint32_t, 256> table = [] {
        std::array<uint32_t, 256> entries{};
        for (uint32_t n = 0; n < 256; ++n)
        {
            uint32_t c = n;
            for (int bit = 0; bit < 8; ++bit)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            entries[n] = c;
        }
        return entries;
    }();
    // Starting from all ones makes leading zero bytes change the result; starting from zero, they
    // would leave crc at zero.
    uint32_t crc = 0xFFFFFFFFu;
    for (size_t i = 0; i < length; ++i)
        crc = table[(crc ^ uint8_t(data[i])) & 0xFF] ^ (crc >> 8);
    return crc ^ 0xFFFFFFFFu;
}

// Signature, IHDR first, every chunk whole with a matching checksum, IEND
// last and nothing after it.
FrameState WalkPng(const std::string& bytes, FrameCheck& check)
{
    // Eight signature bytes plus a whole IHDR chunk: 4 for the length, 4 for the type, 13 of data
    // and 4 of checksum. With these 33 bytes present, the fixed offsets below are in range.
    if (bytes.size() < 8 + 25)
        return FrameState::Truncated;
    if (BigEndian32(bytes, 8) != 13 || bytes.compare(12, 4, "IHDR") != 0)
        return FrameState::Damaged;
    check.width = int32_t(BigEndian32(bytes, 16));
    check.height = int32_t(BigEndian32(bytes, 20));
    // Back to the start of IHDR, so that its own checksum is tested in the loop too.
    size_t at = 8;
    while (true)
    {
        // The smallest chunk has 12 bytes: length, type and checksum around no data. This test
        // also keeps the subtraction in the next one from wrapping below zero.
        if (bytes.size() - at < 12)
            return FrameState::Truncated;
        const uint64_t length = BigEndian32(bytes, at);
        if (length > bytes.size() - at - 12)
            return FrameState::Truncated;
        const uint32_t stored = BigEndian32(bytes, at + 8 + size_t(length));
        // The length field is not part of the checksum, hence the start at + 4; for an empty IEND
        // just the four type bytes are summed.
        if (Crc32(bytes.data() + at + 4, size_t(length) + 4) != stored)
            return FrameState::Damaged;
        const bool last = bytes.compare(at + 4, 4, "IEND") == 0;
        at += 12 + size_t(length);
        if (last)
            return at == bytes.size() ? FrameState::Complete : FrameState::Damaged;
    }
}

// SOI, segments up to each scan, the scan's entropy-coded bytes, and EOI as
// the file's last two bytes.
FrameState WalkJpeg(const std::string& bytes, FrameCheck& check)
{
    // The caller has already matched FF D8 FF, so the walk begins behind the SOI, on the first
    // marker's FF.
    size_t at = 2;
    bool sizeSeen = false;
    while (true)
    {
        if (bytes.size() - at < 2)
            return FrameState::Truncated;
        if (uint8_t(bytes[at]) != 0xFF)
            return FrameState::Damaged;
        const uint8_t marker = uint8_t(bytes[at + 1]);
        if (marker == 0xFF)  // fill byte
        {
            // One byte, not two: the second FF may be the one that introduces the marker. FF FF D9
            // is thus seen as FF D9 on the next pass.
            ++at;
            continue;
        }
        if (marker == 0xD9)
            return !sizeSeen ? FrameState::Damaged
                             : (at + 2 == bytes.size() ? FrameState::Complete : FrameState::Damaged);
        if (bytes.size() - at < 4)
            return FrameState::Truncated;
        // The length counts its own two bytes but not the marker's, so a value below 2 is
        // impossible and the next segment begins at + 2 + length.
        const size_t length = BigEndian16(bytes, at + 2);
        if (length < 2)
            return FrameState::Damaged;
        if (length > bytes.size() - at - 2)
            return FrameState::Truncated;
        // Start of frame: SOF0..SOF15 but DHT (C4), JPG (C8) and DAC (CC).
        if (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC)
        {
            // A length of 7 reaches just to the end of the size fields: two bytes of length, one
            // of precision, two of height and two of width, the last at offset 8.
            if (length < 7)
                return FrameState::Damaged;
            check.height = int32_t(BigEndian16(bytes, at + 5));
            check.width = int32_t(BigEndian16(bytes, at + 7));
            sizeSeen = true;
        }
        at += 2 + length;
        // Only a scan header is followed by data without a length, which has to be searched byte
        // by byte for its end.
        if (marker != 0xDA)
            continue;
        // Entropy-coded data runs to the next marker that is not a stuffed
        // zero or a restart.
        while (true)
        {
            if (at >= bytes.size())
                return FrameState::Truncated;
            if (uint8_t(bytes[at]) != 0xFF)
            {
                ++at;
                continue;
            }
            if (at + 1 >= bytes.size())
                return FrameState::Truncated;
            const uint8_t next = uint8_t(bytes[at + 1]);
            if (next == 0x00 || (next >= 0xD0 && next <= 0xD7))
            {
                at += 2;
                continue;
            }
            // at stays on the FF, so the outer loop reads this marker as usual. That is how files
            // with several scans, or tables between scans, get through.
            break;
        }
    }
}

// File header, an info header, and every pixel row the header promises.
FrameState WalkBmp(const std::string& bytes, FrameCheck& check)
{
    // 30 bytes are enough to read infoSize, so another kind of header is told apart before the 54
    // bytes of the usual one are demanded.
    if (bytes.size() < 14 + 16)
        return FrameState::Truncated;
    const uint64_t declared = LittleEndian32(bytes, 2);
    const uint64_t pixelsAt = LittleEndian32(bytes, 10);
    const uint32_t infoSize = LittleEndian32(bytes, 14);
    if (infoSize < 40)
        return FrameState::NotImage;  // OS/2 headers: the renderer never writes them
    if (bytes.size() < 14 + 40)
        return FrameState::Truncated;
    check.width = int32_t(LittleEndian32(bytes, 18));
    const int32_t rows = int32_t(LittleEndian32(bytes, 22));
    check.height = rows < 0 ? -rows : rows;
    const uint32_t bits = LittleEndian16(bytes, 28);
    const uint32_t compression = LittleEndian32(bytes, 30);
    // A one-sided test: bytes beyond the declared size are accepted.
    if (bytes.size() < declared)
        return FrameState::Truncated;
    // Uncompressed rows are padded to four bytes; RLE data has no size to
    // expect beyond the header's own.
    if (compression == 0 || compression == 3)
    {
        // Rounds the row's bits up to whole 32-bit words: 5 pixels of 24 bits are 120 bits, (120 +
        // 31) / 32 gives 4 words, so 16 bytes.
        const uint64_t rowBytes = (uint64_t(uint32_t(check.width)) * bits + 31) / 32 * 4;
        if (pixelsAt + rowBytes * uint64_t(check.height) > bytes.size())
            return FrameState::Truncated;
    }
    return FrameState::Complete;
}

bool ReadWholeFile(const wxString& path, std::string& bytes)
{
    // Text mode on Windows would turn CR LF into LF, which alters the PNG signature and the
    // compressed data.
    std::ifstream file(path.fn_str(), std::ios::binary);
    if (!file)
        return false;
    bytes.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    return !file.bad();
}

}  // namespace

FrameCheck CheckFrameFile(const wxString& path, int32_t width, int32_t height)
{
    FrameCheck check;
    // A link that leads nowhere is as good as no file.
    if (!wxFileName::Exists(path))
    {
        check.state = FrameState::Absent;
        return check;
    }
    std::string bytes;
    // Exists also accepts a folder, so a folder gets past the test above and ends here as
    // Unreadable, not Absent.
    if (!wxFileName::FileExists(path) || !ReadWholeFile(path, bytes))
    {
        check.state = FrameState::Unreadable;
        return check;
    }
    if (bytes.empty())
    {
        check.state = FrameState::Truncated;
        return check;
    }
    // Compared with an explicit length of 8, as the array also holds the literal's closing zero.
    static const char kPngSignature[] = "\x89PNG\r\n\x1a\n";
    if (bytes.size() >= 8 && bytes.compare(0, 8, kPngSignature, 8) == 0)
    {
        check.state = WalkPng(bytes, check);
    }
    else if (bytes.size() >= 3 && uint8_t(bytes[0]) == 0xFF && uint8_t(bytes[1]) == 0xD8 && uint8_t(bytes[2]) == 0xFF)
    {
        check.state = WalkJpeg(bytes, check);
    }
    else if (bytes.size() >= 2 && bytes.compare(0, 2, "BM") == 0)
    {
        check.state = WalkBmp(bytes, check);
    }
    else
    {
        // A prefix of a signature is an image cut short, not another kind of file.
        const bool prefix = (bytes.compare(0, bytes.size(), kPngSignature, std::min<size_t>(bytes.size(), 8)) == 0
                                || (bytes.size() < 3 && uint8_t(bytes[0]) == 0xFF)
                                || (bytes.size() < 2 && bytes[0] == 'B'));
        // The four bytes 89 50 4E 47 match the start of the PNG signature and give Truncated; the
        // four bytes "GIF8" match nothing and give NotImage.
        check.state = prefix ? FrameState::Truncated : FrameState::NotImage;
        return check;
    }
    if (check.state != FrameState::Complete)
        return check;
    // Compared before decoding, so a frame of the wrong size costs no decode; check keeps the
    // file's own size for DescribeFrameCheck to print.
    if (check.width != width || check.height != height)
    {
        check.state = FrameState::WrongSize;
        return check;
    }
    // The structure is whole; the decoder now reads every pixel.
    const RgbImage image = DecodeImage(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
    // Catches what the walkers cannot see, such as a PNG whose checksums match but whose
    // compressed data does not decode.
    if (!image.IsOk() || image.GetWidth() != width || image.GetHeight() != height)
        check.state = FrameState::Damaged;
    return check;
}

wxString DescribeFrameCheck(const FrameCheck& check, int32_t width, int32_t height)
{
    switch (check.state)
    {
    case FrameState::Complete:
        return "complete";
    case FrameState::Absent:
        return "missing";
    case FrameState::Unreadable:
        return "cannot be read";
    case FrameState::NotImage:
        return "not a PNG, JPEG or BMP image";
    case FrameState::Truncated:
        return "truncated";
    case FrameState::WrongSize:
        return wxString::Format("%d x %d, not %d x %d", check.width, check.height, width, height);
    case FrameState::Damaged:
        return "damaged";
    }
    // Reached only by a value outside the enumeration. The switch has no default, so compilers can
    // warn when a new state is not handled.
    return "damaged";
}
