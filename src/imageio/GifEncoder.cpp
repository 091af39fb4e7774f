/*
 * Writes a looping GIF, building each piece in a byte vector and handing it to the stream in one
 * call. Begin puts out the header and global table, AddFrame one picture at a time and End the
 * trailer, and a valid file needs them in that order. For each frame a fresh LzwPacker appends its
 * codes to the vector that already holds the frame's headers. The width found by TableBits sets
 * both the table size stated in the headers and the code size LZW starts from.
 */
#include "imageio/GifEncoder.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr int kMaxCodes = 4096;
constexpr int kHashSize = 8191;  // prime, about twice kMaxCodes

void PutLittle16(std::vector<uint8_t>& bytes, int value)
{
    bytes.push_back(uint8_t(value & 0xff));
    bytes.push_back(uint8_t((value >> 8) & 0xff));
}

// Variable-width LZW of the GIF format, codes packed from the least
// significant bit, cut into sub-blocks of up to 255 bytes.
class LzwPacker
{
public:
    LzwPacker(int minCodeSize, std::vector<uint8_t>& out) : minCodeSize(minCodeSize), out(out) {}

    // Each index must be below 1 << minCodeSize, since the values from there on are the clear
    // code, the end code and the strings learnt so far. With a 16-colour table, clear is 16, the
    // end code 17, the first learnt string 18, and codes start 5 bits wide.
    void Encode(const uint8_t* indices, size_t count)
    {
        const int clear = 1 << minCodeSize;
        const int endCode = clear + 1;
        Reset();
        Emit(clear);
        if (count == 0)
        {
            Emit(endCode);
            Flush();
            return;
        }
        int prefix = indices[0];
        for (size_t i = 1; i < count; ++i)
        {
            const int symbol = indices[i];
            // prefix is a code below 4096 and symbol a byte, so the key fits in 20 bits, is unique
            // to the pair and cannot equal the -1 of an empty slot.
            const int32_t key = (prefix << 8) | symbol;
            int slot = int(uint32_t(key) % kHashSize);
            // Linear probing ends because fewer than 4096 of the 8191 slots are filled before a
            // Reset.
            while (keys[size_t(slot)] != -1 && keys[size_t(slot)] != key)
                slot = slot + 1 == kHashSize ? 0 : slot + 1;
            if (keys[size_t(slot)] == key)
            {
                prefix = codes[size_t(slot)];
                continue;
            }
            Emit(prefix);
            if (nextCode < kMaxCodes)
            {
                keys[size_t(slot)] = key;
                codes[size_t(slot)] = int16_t(nextCode);
                // The decoder widens its codes once it has assigned 2^codeSize.
                if (nextCode == (1 << codeSize) && codeSize < 12)
                    ++codeSize;
                ++nextCode;
            }
            else
            {
                // Sent before Reset, since the decoder still reads at the old 12-bit width.
                Emit(clear);
                Reset();
            }
            // The symbol that broke the match starts the next string.
            prefix = symbol;
        }
        Emit(prefix);
        Emit(endCode);
        Flush();
    }

private:
    void Reset()
    {
        keys.assign(kHashSize, -1);
        codes.assign(kHashSize, 0);
        codeSize = minCodeSize + 1;
        nextCode = (1 << minCodeSize) + 2;
    }
    void Emit(int code)
    {
        // Fewer than 8 bits wait here between calls, so a 12-bit code brings the total to 19 at
        // most, within the 32 of bits.
        bits |= uint32_t(code) << bitCount;
        bitCount += codeSize;
        while (bitCount >= 8)
        {
            PutByte(uint8_t(bits & 0xff));
            bits >>= 8;
            bitCount -= 8;
        }
    }
    void PutByte(uint8_t byte)
    {
        block[blockLength++] = byte;
        if (blockLength == 255)
            PutBlock();
    }
    void PutBlock()
    {
        out.push_back(uint8_t(blockLength));
        out.insert(out.end(), block, block + blockLength);
        blockLength = 0;
    }
    void Flush()
    {
        // The last partial byte goes out with zero bits above the code.
        if (bitCount > 0)
            PutByte(uint8_t(bits & 0xff));
        bits = 0;
        bitCount = 0;
        if (blockLength > 0)
            PutBlock();
        out.push_back(0);  // block terminator
    }

    const int minCodeSize;
    std::vector<uint8_t>& out;
    std::vector<int32_t> keys;
    std::vector<int16_t> codes;
    int codeSize = 0;
    int nextCode = 0;
    uint32_t bits = 0;
    int bitCount = 0;
    uint8_t block[255];
    int blockLength = 0;
};
}  // namespace

int GifDelayCentiseconds(int fps)
{
    if (fps <= 0)
        return 100;
    // Above 200 fps the quotient rounds to 0, which the lower bound lifts to 1.
    return std::max(1, int(std::lround(100.0 / fps)));
}

GifEncoder::GifEncoder(wxOutputStream& out, int width, int height, const ColourPalette& palette,
                       int delayCentiseconds)
    : out(out), width(width), height(height), palette(palette), delay(delayCentiseconds), tableBits(TableBits(palette))
{
}

int GifEncoder::TableBits(const ColourPalette& palette)
{
    // The headers can only state powers of two from 2 up: 5 colours give 3 bits, a table of 8. The
    // field for bits - 1 is three bits wide, so a palette may have at most 256 colours.
    int bits = 1;
    while ((size_t(1) << bits) < palette.colours.size())
        ++bits;
    return bits;
}

// 2^bits entries of 8 bits per primary, black past the palette's end.
void GifEncoder::PutTable(std::vector<uint8_t>& bytes, const ColourPalette& palette, int bits)
{
    for (size_t i = 0; i < (size_t(1) << bits); ++i)
    {
        const PaletteColour colour = i < palette.colours.size() ? palette.colours[i] : PaletteColour{0, 0, 0};
        bytes.insert(bytes.end(), colour.begin(), colour.end());
    }
}

bool GifEncoder::Put(const void* bytes, size_t count)
{
    out.Write(bytes, count);
    return out.LastWrite() == count && out.IsOk();
}

bool GifEncoder::Begin()
{
    std::vector<uint8_t> head = {'G', 'I', 'F', '8', '9', 'a'};
    PutLittle16(head, width);
    PutLittle16(head, height);
    // A global table, 8 bits per primary.
    head.push_back(uint8_t(0x80 | (7 << 4) | (tableBits - 1)));
    head.push_back(0);  // background colour
    head.push_back(0);  // square pixels
    PutTable(head, palette, tableBits);
    // Loop forever.
    const uint8_t loop[] = {0x21, 0xff, 0x0b, 'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0',
                            0x03, 0x01, 0x00, 0x00, 0x00};
    head.insert(head.end(), loop, loop + sizeof(loop));
    return Put(head.data(), head.size());
}

bool GifEncoder::AddFrame(const uint8_t* indices, const ColourPalette* local)
{
    packed.clear();
    // Graphic control: each frame replaces the last whole (disposal 1,
    // "leave"), no transparency.
    const uint8_t control[] = {0x21, 0xf9, 0x04, 0x04, uint8_t(delay & 0xff), uint8_t((delay >> 8) & 0xff), 0x00,
                               0x00};
    packed.insert(packed.end(), control, control + sizeof(control));
    packed.push_back(0x2c);
    PutLittle16(packed, 0);
    PutLittle16(packed, 0);
    PutLittle16(packed, width);
    PutLittle16(packed, height);
    // Not interlaced, no sorting of the table.
    const int bits = local ? TableBits(*local) : tableBits;
    if (local)
    {
        packed.push_back(uint8_t(0x80 | (bits - 1)));
        PutTable(packed, *local, bits);
    }
    else
        packed.push_back(0);
    // GIF has no minimum code size below 2, so a two-colour frame is coded at 2 while its table
    // keeps 1 bit.
    const int minCodeSize = std::max(2, bits);
    packed.push_back(uint8_t(minCodeSize));
    LzwPacker(minCodeSize, packed).Encode(indices, size_t(width) * size_t(height));
    return Put(packed.data(), packed.size());
}

bool GifEncoder::End()
{
    const uint8_t trailer = 0x3b;
    return Put(&trailer, 1);
}
