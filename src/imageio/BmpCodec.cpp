/*
 * Reads a Windows BMP held in memory into an RGB image and writes an RGB image as an uncompressed
 * 24-bit BMP. DecodeBmp checks the headers, fills a BmpReader with the geometry and either the
 * palette or the channel masks, and then lets the reader unpack plain rows or run-length data. The
 * reader relies on those checks for its sizes, but tests each read of pixel data against the end
 * of the buffer itself. A file that cannot be decoded gives a default-constructed image, not a
 * partly filled one.
 */
#include "imageio/ImageFiles.h"

#include <cstdint>
#include <cstring>
#include <vector>

namespace
{

// Builds the value byte by byte, so neither the host's byte order nor the alignment of p matters.
// Each byte is widened before its shift, because a high byte moved up 24 places would not fit a
// signed int.
uint32_t Le32(const unsigned char* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

uint16_t Le16(const unsigned char* p)
{
    return static_cast<uint16_t>(p[0] | p[1] << 8);
}

void PutLe32(unsigned char* p, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<unsigned char>(v >> (8 * i));
}

void PutLe16(unsigned char* p, uint16_t v)
{
    p[0] = static_cast<unsigned char>(v);
    p[1] = static_cast<unsigned char>(v >> 8);
}

enum : uint32_t
{
    kRgb = 0,
    kRle8 = 1,
    kRle4 = 2,
    kBitfields = 3,
};

// One colour channel of a 16- or 32-bit pixel: its bits moved down, then up
// to fill 8 bits when there are fewer (not scaled), as the toolkit read them.
struct Channel
{
    uint32_t mask = 0;
    int shift = 0;
    int bits = 0;

    // Derives shift and bits from the mask. For 0x03E0 the lowest set bit is 5 and the highest is
    // 9, so shift is 5 and bits is 5. A zero mask must leave early, since the search for a set bit
    // would not end; its channel then reads as 0 for every pixel.
    void Set(uint32_t m)
    {
        mask = m;
        shift = 0;
        bits = 0;
        if (m == 0)
            return;
        while (!(m & 1u))
        {
            m >>= 1;
            ++shift;
        }
        // Up to the highest set bit, as the toolkit counted them.
        int high = 31;
        while (!(mask & (1u << high)))
            --high;
        bits = high - shift + 1;
    }

    // With the mask 0x7C00, the pixel 0x7FFF gives 31, which moves up three places to 248. Full
    // intensity in a five-bit channel therefore comes out as 248, not 255.
    unsigned char Of(uint32_t pixel) const
    {
        uint32_t v = (pixel & mask) >> shift;
        if (bits < 8)
            v <<= 8 - bits;
        return static_cast<unsigned char>(v);
    }
};

struct BmpReader
{
    const unsigned char* bytes;
    size_t size;
    int32_t width = 0;
    int32_t height = 0;
    bool bottomUp = true;
    int bpp = 0;
    uint32_t compression = kRgb;
    std::vector<unsigned char> palette;  // r, g, b for each entry
    Channel red, green, blue;

    // The line a row of the file fills: rows are bottom-up unless the
    // height was negative.
    unsigned char* Line(RgbImage& image, int32_t row) const
    {
        const int32_t line = bottomUp ? height - 1 - row : row;
        return image.GetWritableData() + static_cast<size_t>(line) * width * 3;
    }

    // An index past the end of the palette gives black. This matters because a file may declare
    // fewer colours than its pixels can address, such as 2 entries with 4-bit pixels.
    void PutIndex(unsigned char* pixel, unsigned index) const
    {
        if (index * 3 + 2 < palette.size())
            std::memcpy(pixel, palette.data() + index * 3, 3);
        else
            std::memset(pixel, 0, 3);
    }

    bool Uncompressed(RgbImage& image, size_t offset) const
    {
        // Rows are padded to a multiple of four bytes. Five pixels of 24 bits are 120 bits, which
        // round up to 4 words, so the stride is 16 bytes although only 15 carry pixels.
        const size_t stride = ((static_cast<size_t>(width) * bpp + 31) / 32) * 4;
        for (int32_t row = 0; row < height; ++row)
        {
            const size_t start = offset + stride * row;
            // The last row may end without its padding.
            const size_t need = (static_cast<size_t>(width) * bpp + 7) / 8;
            // Testing start first keeps the unsigned subtraction from wrapping round.
            if (start > size || size - start < need)
                return false;
            const unsigned char* in = bytes + start;
            unsigned char* out = Line(image, row);
            for (int32_t x = 0; x < width; ++x, out += 3)
            {
                switch (bpp)
                {
                case 1:
                    // The leftmost pixel sits in the highest bit of its byte.
                    PutIndex(out, (in[x / 8] >> (7 - x % 8)) & 1u);
                    break;
                case 4:
                    // Even pixels take the high half of the byte, odd ones the low half.
                    PutIndex(out, (in[x / 2] >> (x % 2 == 0 ? 4 : 0)) & 0xFu);
                    break;
                case 8:
                    PutIndex(out, in[x]);
                    break;
                case 24:
                    // The file stores blue, green, red; the image wants red first.
                    out[0] = in[x * 3 + 2];
                    out[1] = in[x * 3 + 1];
                    out[2] = in[x * 3];
                    break;
                case 16:
                {
                    const uint32_t v = Le16(in + x * 2);
                    out[0] = red.Of(v);
                    out[1] = green.Of(v);
                    out[2] = blue.Of(v);
                    break;
                }
                default:  // 32
                {
                    const uint32_t v = Le32(in + x * 4);
                    out[0] = red.Of(v);
                    out[1] = green.Of(v);
                    out[2] = blue.Of(v);
                    break;
                }
                }
            }
        }
        return true;
    }

    // Run-length data: pixels it never reaches keep palette entry 0.
    bool RunLength(RgbImage& image, size_t at) const
    {
        for (int32_t i = 0; i < width * height; ++i)
            PutIndex(image.GetWritableData() + static_cast<size_t>(i) * 3, 0);
        int32_t x = 0;
        int32_t row = 0;
        const bool four = compression == kRle4;
        // Pixels outside the picture are dropped, yet x still advances. A run that is too long is
        // cut off at the right edge and does not wrap into the next row; only an end-of-line or
        // move code changes the row.
        const auto put = [&](unsigned index) {
            if (x < width && row < height)
                PutIndex(Line(image, row) + static_cast<size_t>(x) * 3, index);
            ++x;
        };
        while (row < height)
        {
            // The position can lie one past the end here, when the padding byte of a literal block
            // is absent, so it is compared before the subtraction. Data that stops before the end
            // code or the last row makes the decoding fail.
            if (at > size || size - at < 2)
                return false;
            const unsigned count = bytes[at];
            const unsigned value = bytes[at + 1];
            at += 2;
            if (count > 0)
            {
                // In the four-bit form the two halves of the value alternate: count 5 with value
                // 0x12 draws 1, 2, 1, 2, 1. In the eight-bit form the value itself is repeated.
                for (unsigned i = 0; i < count; ++i)
                    put(four ? (i % 2 == 0 ? value >> 4 : value & 0xFu) : value);
                continue;
            }
            if (value == 0)  // end of line
            {
                x = 0;
                ++row;
            }
            else if (value == 1)  // end of the picture
                break;
            else if (value == 2)  // move right and down
            {
                // The two bytes just read were inside the buffer, so at is no larger than size and
                // the subtraction cannot wrap.
                if (size - at < 2)
                    return false;
                x += bytes[at];
                row += bytes[at + 1];
                at += 2;
            }
            else  // that many pixels as they are, padded to two bytes
            {
                // Five four-bit pixels occupy 3 bytes, and the position then moves on by 4 to stay
                // on a two-byte boundary.
                const size_t used = four ? (value + 1) / 2 : value;
                if (size - at < used)
                    return false;
                for (unsigned i = 0; i < value; ++i)
                    put(four ? (i % 2 == 0 ? bytes[at + i / 2] >> 4 : bytes[at + i / 2] & 0xFu) : bytes[at + i]);
                at += used + (used % 2);
            }
        }
        return true;
    }
};

}  // namespace

RgbImage DecodeBmp(const unsigned char* bytes, size_t size)
{
    // File header (14 bytes), then an info header of 40 bytes or more.
    if (size < 54 || bytes[0] != 'B' || bytes[1] != 'M')
        return RgbImage();
    // The values are matched to the fields by position, so this list must follow the order in
    // which BmpReader declares them.
    BmpReader reader{bytes, size, 0, 0, true, 0, kRgb, {}, {}, {}, {}};
    const uint32_t dataOffset = Le32(bytes + 10);
    const uint32_t infoSize = Le32(bytes + 14);
    // The size is at least 54 by now, so taking 14 from it cannot wrap.
    if (infoSize < 40 || infoSize > size - 14)
        return RgbImage();
    reader.width = static_cast<int32_t>(Le32(bytes + 18));
    // The sign carries the row order: -100 means 100 rows stored from the top. It has to be noted
    // in bottomUp before the height is made positive.
    const int64_t height = static_cast<int32_t>(Le32(bytes + 22));
    reader.bpp = Le16(bytes + 28);
    reader.compression = Le32(bytes + 30);
    uint32_t colours = Le32(bytes + 46);
    reader.bottomUp = height > 0;
    // The toolkit's limits.
    if (reader.width <= 0 || reader.width > 32767 || height == 0 || height > 32767 || height < -32767)
        return RgbImage();
    reader.height = static_cast<int32_t>(height < 0 ? -height : height);
    const int bpp = reader.bpp;
    if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32)
        return RgbImage();
    const uint32_t c = reader.compression;
    // Each compression is tied to its pixel depth. The readers depend on this, as RunLength looks
    // only at the compression to tell four-bit from eight-bit data.
    if (c > kBitfields || (c == kRle4 && bpp != 4) || (c == kRle8 && bpp != 8)
        || (c == kBitfields && bpp != 16 && bpp != 32))
        return RgbImage();

    if (bpp < 16)
    {
        // A count of zero stands for the full palette, 16 entries at 4 bits, and a larger count
        // than the depth can address is cut to that.
        if (colours == 0 || colours > (1u << bpp))
            colours = 1u << bpp;
        // The palette follows the info header, whose length varies, so its place comes from
        // infoSize and not from a fixed offset.
        const size_t at = 14 + infoSize;
        if (at + static_cast<size_t>(colours) * 4 > size)
            return RgbImage();
        reader.palette.resize(static_cast<size_t>(colours) * 3);
        for (uint32_t i = 0; i < colours; ++i)
        {
            // Entries are four bytes: blue, green, red and one that is not used.
            const unsigned char* quad = bytes + at + i * 4;
            reader.palette[i * 3] = quad[2];
            reader.palette[i * 3 + 1] = quad[1];
            reader.palette[i * 3 + 2] = quad[0];
        }
    }
    else if (c == kBitfields)
    {
        if (size < 14 + 40 + 12)
            return RgbImage();
        // The masks follow a 40-byte info header directly. Longer headers hold them as fields at
        // the same place, so these offsets serve both.
        reader.red.Set(Le32(bytes + 54));
        reader.green.Set(Le32(bytes + 58));
        reader.blue.Set(Le32(bytes + 62));
    }
    else if (bpp == 16)
    {
        // Without masks in the file, 16-bit pixels have five bits a channel and the top bit is
        // ignored.
        reader.red.Set(0x7C00);
        reader.green.Set(0x03E0);
        reader.blue.Set(0x001F);
    }
    else if (bpp == 32)
    {
        reader.red.Set(0x00FF0000);
        reader.green.Set(0x0000FF00);
        reader.blue.Set(0x000000FF);
    }

    if (dataOffset >= size)
        return RgbImage();
    RgbImage image(reader.width, reader.height);
    if (!image.IsOk())
        return image;
    const bool ok = c == kRle4 || c == kRle8 ? reader.RunLength(image, dataOffset)
                                             : reader.Uncompressed(image, dataOffset);
    return ok ? image : RgbImage();
}

// Writes the header, then the rows from the last line to the first, as the positive height
// demands. When the stream refuses a write the result is false, but the bytes before it may
// already have gone out.
bool WriteBmp(wxOutputStream& out, const RgbImage& image)
{
    if (!image.IsOk())
        return false;
    const uint32_t width = static_cast<uint32_t>(image.GetWidth());
    const uint32_t height = static_cast<uint32_t>(image.GetHeight());
    const uint32_t stride = (width * 3 + 3) / 4 * 4;
    const uint64_t pixelBytes = static_cast<uint64_t>(stride) * height;
    // The file size has to fit the header's 32-bit field.
    if (pixelBytes + 54 > 0xFFFFFFFFu)
        return false;
    // The bytes not set below stay zero, which stands for no compression and no palette.
    unsigned char header[54] = {'B', 'M'};
    PutLe32(header + 2, static_cast<uint32_t>(54 + pixelBytes));
    PutLe32(header + 10, 54);
    PutLe32(header + 14, 40);
    PutLe32(header + 18, width);
    PutLe32(header + 22, height);
    PutLe16(header + 26, 1);
    PutLe16(header + 28, 24);
    PutLe32(header + 34, static_cast<uint32_t>(pixelBytes));
    // 72 dots an inch in the toolkit's arithmetic: 28 a centimetre, 2800 a metre.
    PutLe32(header + 38, 2800);
    PutLe32(header + 42, 2800);
    if (!out.WriteAll(header, sizeof header))
        return false;
    // One buffer serves all rows. The loop sets only the pixel bytes, so the padding keeps the
    // zeros given here.
    std::vector<unsigned char> row(stride, 0);
    // Testing before the decrement lets the unsigned counter run from height - 1 down to 0 and
    // stop there.
    for (uint32_t line = height; line-- > 0;)
    {
        const unsigned char* in = image.GetData() + static_cast<size_t>(line) * width * 3;
        for (uint32_t x = 0; x < width; ++x)
        {
            row[x * 3] = in[x * 3 + 2];
            row[x * 3 + 1] = in[x * 3 + 1];
            row[x * 3 + 2] = in[x * 3];
        }
        if (!out.WriteAll(row.data(), row.size()))
            return false;
    }
    return true;
}
