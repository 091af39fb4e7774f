/*
 * Walks a finished video's container structure and reports whether its declared sizes fit the file
 * exactly. Reader gives bounded reads at an offset, BigEndian and ReadElement decode the sizes,
 * and Mp4IsComplete or WebMIsComplete steps from one part to the next by those sizes without
 * looking at the contents. A part that runs past the end, or a needed part not met, gives false.
 */
#include "imageio/VideoFileCheck.h"

#include <wx/ffile.h>
#include <wx/log.h>

#include <cstdint>

namespace
{

class Reader
{
public:
    explicit Reader(const wxString& path) : file(path, "rb")
    {
        size = file.IsOpened() ? static_cast<uint64_t>(file.Length()) : 0;
    }
    bool IsOk() const { return file.IsOpened() && size > 0; }
    uint64_t Size() const { return size; }
    bool ReadAt(uint64_t offset, uint8_t* bytes, size_t count)
    {
        // The sum cannot wrap, because callers keep offset within size and ask for 8 bytes at
        // most.
        return offset + count <= size && file.Seek(static_cast<wxFileOffset>(offset))
               && file.Read(bytes, count) == count;
    }

private:
    wxFFile file;
    uint64_t size = 0;
};

uint64_t BigEndian(const uint8_t* bytes, size_t count)
{
    uint64_t value = 0;
    for (size_t i = 0; i < count; ++i)
        value = value << 8 | bytes[i];
    return value;
}

bool Mp4IsComplete(Reader& in)
{
    bool movie = false, media = false;
    uint64_t offset = 0;
    // With boxes of 32, 1000 and 5000 bytes, offset goes 0, 32, 1032, 6032 and stops at the file's
    // end. Cut to 6000 bytes, the last box claims 5000 with 4968 left, and the check fails.
    while (offset < in.Size())
    {
        uint8_t header[16];
        if (!in.ReadAt(offset, header, 8))
            return false;
        uint64_t length = BigEndian(header, 4);
        const uint64_t type = BigEndian(header + 4, 4);
        // A 32-bit length of 1 means that the real one follows the type as 64 bits.
        if (length == 1)
        {
            if (!in.ReadAt(offset + 8, header + 8, 8))
                return false;
            length = BigEndian(header + 8, 8);
        }
        // 0 would mean "to the end", which ffmpeg writes only when it could not go back.
        if (length < 8 || length > in.Size() - offset)
            return false;
        movie = movie || type == BigEndian(reinterpret_cast<const uint8_t*>("moov"), 4);
        media = media || type == BigEndian(reinterpret_cast<const uint8_t*>("mdat"), 4);
        offset += length;
    }
    return movie && media;
}

// An EBML element's id (1..4 bytes, marker bits kept) and its size.
bool ReadElement(Reader& in, uint64_t& offset, uint32_t& id, uint64_t& length, bool& unknown)
{
    uint8_t bytes[8];
    if (!in.ReadAt(offset, bytes, 1))
        return false;
    int idLength = 1;
    // The leading zero bits give the width: 0x1A is 00011010, so the id takes 4 bytes.
    while (idLength <= 4 && !(bytes[0] & (0x80 >> (idLength - 1))))
        ++idLength;
    if (idLength > 4 || !in.ReadAt(offset, bytes, size_t(idLength)))
        return false;
    id = uint32_t(BigEndian(bytes, size_t(idLength)));
    offset += uint64_t(idLength);
    if (!in.ReadAt(offset, bytes, 1))
        return false;
    int sizeLength = 1;
    while (sizeLength <= 8 && !(bytes[0] & (0x80 >> (sizeLength - 1))))
        ++sizeLength;
    if (sizeLength > 8 || !in.ReadAt(offset, bytes, size_t(sizeLength)))
        return false;
    // The marker bit is cleared from the size: 0x41 0x00 has width 2 and becomes 0x01 0x00, which
    // is 256. All value bits set, such as 0xFF alone, means an unknown size.
    bytes[0] &= uint8_t(0xFF >> sizeLength);
    length = BigEndian(bytes, size_t(sizeLength));
    unknown = length == (uint64_t(1) << (7 * sizeLength)) - 1;
    offset += uint64_t(sizeLength);
    return true;
}

bool WebMIsComplete(Reader& in)
{
    constexpr uint32_t kEbml = 0x1A45DFA3, kSegment = 0x18538067, kCluster = 0x1F43B675, kCues = 0x1C53BB6B;
    uint64_t offset = 0, length = 0;
    uint32_t id = 0;
    bool unknown = false;
    if (!ReadElement(in, offset, id, length, unknown) || id != kEbml || unknown || length > in.Size() - offset)
        return false;
    offset += length;
    // The Segment must end where the file ends, so the loop below can walk its children up to
    // in.Size().
    if (!ReadElement(in, offset, id, length, unknown) || id != kSegment || unknown || length != in.Size() - offset)
        return false;
    bool cluster = false, cues = false;
    while (offset < in.Size())
    {
        if (!ReadElement(in, offset, id, length, unknown) || unknown || length > in.Size() - offset)
            return false;
        cluster = cluster || id == kCluster;
        cues = cues || id == kCues;
        offset += length;
    }
    return cluster && cues;
}

}  // namespace

bool VideoFileIsComplete(const wxString& path, AnimationFormat format)
{
    wxLogNull noLog;
    Reader in(path);
    if (!in.IsOk())
        return false;
    switch (format)
    {
    case AnimationFormat::Mp4:
        return Mp4IsComplete(in);
    case AnimationFormat::WebM:
        return WebMIsComplete(in);
    case AnimationFormat::Gif:
        // GIF has no check here, so it gives false.
        break;
    }
    return false;
}
