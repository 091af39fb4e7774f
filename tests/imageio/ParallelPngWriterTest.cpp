// The parallel PNG writer against libpng itself (decoding, and the files the
// toolkit writes through libpng) and against zlib reading its stream whole.

#include "imageio/ParallelPngWriter.h"

#include <wx/image.h>
#include <wx/imagpng.h>
#include <wx/mstream.h>

#include <gtest/gtest.h>
#include <png.h>
#include <zlib.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace
{

using Bytes = std::string;

struct Chunk
{
    std::string type;
    Bytes data;
};

uint32_t ReadUint32(const Bytes& bytes, size_t at)
{
    const auto byte = [&](size_t i) { return static_cast<uint32_t>(static_cast<unsigned char>(bytes[at + i])); };
    return byte(0) << 24 | byte(1) << 16 | byte(2) << 8 | byte(3);
}

// The chunks of a PNG file; fails the test on a bad signature, length or crc.
std::vector<Chunk> Chunks(const Bytes& file)
{
    std::vector<Chunk> chunks;
    EXPECT_EQ(file.substr(0, 8), Bytes("\x89PNG\r\n\x1A\n", 8));
    size_t at = 8;
    while (at + 12 <= file.size())
    {
        const uint32_t length = ReadUint32(file, at);
        EXPECT_LE(at + 12 + length, file.size());
        if (at + 12 + length > file.size())
            break;
        Chunk chunk{file.substr(at + 4, 4), file.substr(at + 8, length)};
        const uLong crc = crc32(0, reinterpret_cast<const Bytef*>(file.data() + at + 4), length + 4);
        EXPECT_EQ(crc, ReadUint32(file, at + 8 + length)) << "crc of a " << chunk.type << " chunk";
        chunks.push_back(chunk);
        at += 12 + length;
    }
    EXPECT_EQ(at, file.size());
    return chunks;
}

Bytes IdatData(const Bytes& file)
{
    Bytes data;
    for (const Chunk& chunk : Chunks(file))
        if (chunk.type == "IDAT")
            data += chunk.data;
    return data;
}

// zlib's inflate over the whole stream in one call: the header, every
// block and the adler32 must check. Empty when anything fails.
Bytes InflateWhole(const Bytes& stream, size_t expected)
{
    Bytes out(expected + 1, '\0');
    uLongf size = static_cast<uLongf>(out.size());
    if (uncompress(reinterpret_cast<Bytef*>(&out[0]), &size, reinterpret_cast<const Bytef*>(stream.data()),
                   static_cast<uLong>(stream.size())) != Z_OK)
        return Bytes();
    out.resize(size);
    return out;
}

// A raw deflate piece inflated from a fresh state, with no history before it.
// Empty on an error (such as a distance reaching before the piece).
Bytes InflateRaw(const Bytes& piece, size_t expected)
{
    z_stream z;
    std::memset(&z, 0, sizeof(z));
    if (inflateInit2(&z, -15) != Z_OK)
        return Bytes();
    Bytes out(expected + 1, '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(piece.data()));
    z.avail_in = static_cast<uInt>(piece.size());
    z.next_out = reinterpret_cast<Bytef*>(&out[0]);
    z.avail_out = static_cast<uInt>(out.size());
    const int status = inflate(&z, Z_SYNC_FLUSH);
    const bool ok = (status == Z_OK || status == Z_STREAM_END || status == Z_BUF_ERROR) && z.avail_in == 0;
    out.resize(out.size() - z.avail_out);
    inflateEnd(&z);
    return ok ? out : Bytes();
}

Bytes Written(const std::vector<unsigned char>& rgb, int width, int height, const PngWriteSettings& settings,
              PngWriteReport* report = nullptr)
{
    wxMemoryOutputStream out;
    if (!WritePng(out, rgb.data(), width, height, settings, report))
        return Bytes();
    Bytes bytes(out.GetSize(), '\0');
    out.CopyTo(&bytes[0], bytes.size());
    return bytes;
}

// What the toolkit (libpng) writes for the same pixels today.
Bytes WrittenByToolkit(const std::vector<unsigned char>& rgb, int width, int height, int level)
{
    wxImage image(width, height, const_cast<unsigned char*>(rgb.data()), true);
    if (level != kDefaultPngLevel)
        image.SetOption(wxIMAGE_OPTION_PNG_COMPRESSION_LEVEL, level);
    wxMemoryOutputStream out;
    if (!image.SaveFile(out, wxBITMAP_TYPE_PNG))
        return Bytes();
    Bytes bytes(out.GetSize(), '\0');
    out.CopyTo(&bytes[0], bytes.size());
    return bytes;
}

// libpng's own decoder; empty on an error or a warning.
std::vector<unsigned char> DecodeWithLibpng(const Bytes& file, int width, int height)
{
    png_image image;
    std::memset(&image, 0, sizeof(image));
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, file.data(), file.size()))
        return {};
    EXPECT_EQ(image.width, static_cast<png_uint_32>(width));
    EXPECT_EQ(image.height, static_cast<png_uint_32>(height));
    image.format = PNG_FORMAT_RGB;
    std::vector<unsigned char> pixels(PNG_IMAGE_SIZE(image));
    const bool ok = png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr) != 0;
    const bool warned = image.warning_or_error != 0;
    EXPECT_FALSE(warned) << image.message;
    png_image_free(&image);
    return ok && !warned ? pixels : std::vector<unsigned char>();
}

std::vector<unsigned char> DecodeWithToolkit(const Bytes& file)
{
    wxMemoryInputStream in(file.data(), file.size());
    wxImage image(in, wxBITMAP_TYPE_PNG);
    if (!image.IsOk())
        return {};
    const unsigned char* data = image.GetData();
    return std::vector<unsigned char>(data, data + size_t(image.GetWidth()) * size_t(image.GetHeight()) * 3);
}

std::vector<unsigned char> Noise(int width, int height, unsigned seed)
{
    std::mt19937 random(seed);
    std::vector<unsigned char> rgb(size_t(width) * size_t(height) * 3);
    for (unsigned char& byte : rgb)
        byte = static_cast<unsigned char>(random());
    return rgb;
}

std::vector<unsigned char> Flat(int width, int height)
{
    std::vector<unsigned char> rgb(size_t(width) * size_t(height) * 3);
    for (size_t i = 0; i < rgb.size(); i += 3)
    {
        rgb[i] = 200;
        rgb[i + 1] = 30;
        rgb[i + 2] = 90;
    }
    return rgb;
}

// Smooth with edges and noisy parts: every filter gets chosen somewhere.
std::vector<unsigned char> Mixed(int width, int height)
{
    std::vector<unsigned char> rgb = Noise(width, height, 7);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            unsigned char* p = &rgb[(size_t(y) * size_t(width) + size_t(x)) * 3];
            if ((x / 16 + y / 16) % 3 == 0)
                continue;  // noise
            p[0] = static_cast<unsigned char>(x * 3 + y);
            p[1] = static_cast<unsigned char>(y * 5);
            p[2] = static_cast<unsigned char>((x * y) >> 4);
        }
    return rgb;
}

size_t FilteredSize(int width, int height)
{
    return (size_t(width) * 3 + 1) * size_t(height);
}

}  // namespace

TEST(ParallelPngWriter, DecodesToTheSamePixelsWithLibpngAndTheToolkit)
{
    const struct
    {
        const char* name;
        int width;
        int height;
        std::vector<unsigned char> rgb;
        size_t stripBytes;
        int threads;
    } cases[] = {
        {"1x1", 1, 1, Noise(1, 1, 1), kPngStripBytes, 0},
        {"1xN noise", 1, 301, Noise(1, 301, 2), kPngStripBytes, 0},
        {"1xN, a row a strip", 1, 301, Noise(1, 301, 3), 1, 4},
        {"Nx1", 517, 1, Noise(517, 1, 4), kPngStripBytes, 0},
        {"odd width noise", 333, 97, Noise(333, 97, 5), kPngStripBytes, 0},
        {"odd width flat", 333, 97, Flat(333, 97), kPngStripBytes, 0},
        // Seven rows a strip: 97 rows leave a strip of six at the end.
        {"uneven strips, mixed", 333, 97, Mixed(333, 97), 7 * 1000, 3},
        {"uneven strips, flat", 333, 97, Flat(333, 97), 7 * 1000, 3},
        {"4096x16, a row a strip", 4096, 16, Mixed(4096, 16), 1, 5},
        {"4096x16 noise", 4096, 16, Noise(4096, 16, 6), kPngStripBytes, 0},
        {"many strips on every thread", 611, 1024, Mixed(611, 1024), 20000, 0},
        {"more threads than strips", 64, 9, Mixed(64, 9), 1000, 64},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        PngWriteSettings settings;
        settings.stripBytes = c.stripBytes;
        settings.threads = c.threads;
        PngWriteReport report;
        const Bytes file = Written(c.rgb, c.width, c.height, settings, &report);
        ASSERT_FALSE(file.empty());
        EXPECT_LE(report.threads, report.strips);
        EXPECT_EQ(DecodeWithLibpng(file, c.width, c.height), c.rgb);
        EXPECT_EQ(DecodeWithToolkit(file), c.rgb);
        // One zlib stream, its adler32 right, over exactly the filtered rows.
        EXPECT_EQ(InflateWhole(IdatData(file), FilteredSize(c.width, c.height)).size(),
                  FilteredSize(c.width, c.height));
    }
}

TEST(ParallelPngWriter, EveryLevelDecodesAndOneStripIsLibpngsOwnStream)
{
    const int width = 400, height = 700;
    const std::vector<unsigned char> rgb = Mixed(width, height);
    const size_t filteredSize = FilteredSize(width, height);
    // The level users get when they set none is zlib's 6.
    EXPECT_TRUE(IdatData(WrittenByToolkit(rgb, width, height, kDefaultPngLevel)) ==
                IdatData(WrittenByToolkit(rgb, width, height, 6)));
    EXPECT_FALSE(IdatData(WrittenByToolkit(rgb, width, height, 5)) ==
                 IdatData(WrittenByToolkit(rgb, width, height, 6)));
    for (int level = kDefaultPngLevel; level <= 9; ++level)
    {
        SCOPED_TRACE("level " + std::to_string(level));
        const Bytes today = WrittenByToolkit(rgb, width, height, level);
        ASSERT_FALSE(today.empty());
        PngWriteSettings settings;
        settings.level = level;
        settings.stripBytes = 200000;
        PngWriteReport report;
        const Bytes file = Written(rgb, width, height, settings, &report);
        ASSERT_FALSE(file.empty());
        EXPECT_EQ(report.strips, 5);
        EXPECT_EQ(DecodeWithLibpng(file, width, height), rgb);
        EXPECT_EQ(DecodeWithToolkit(file), rgb);
        // The same filter on every row as libpng: the filtered bytes agree.
        const Bytes filtered = InflateWhole(IdatData(file), filteredSize);
        EXPECT_EQ(filtered.size(), filteredSize);
        EXPECT_TRUE(filtered == InflateWhole(IdatData(today), filteredSize));
        EXPECT_LE(file.size(), today.size() * 105 / 100);

        // In one strip the stream is the very one libpng makes: same
        // filters, same level, same compressor settings, same header. At
        // level 0 only the header: stored blocks end where the input was
        // cut, and libpng hands zlib a row at a time.
        settings.stripBytes = filteredSize;
        const Bytes single = IdatData(Written(rgb, width, height, settings, &report));
        EXPECT_EQ(report.strips, 1);
        if (level != 0)
        {
            EXPECT_TRUE(single == IdatData(today));
        }
        else
        {
            EXPECT_EQ(single.substr(0, 2), IdatData(today).substr(0, 2));
            EXPECT_GT(single.size(), filteredSize);
        }
    }
}

TEST(ParallelPngWriter, StripsAreIndependentDeflateStreamsOnePerChunk)
{
    const int width = 257, height = 50;
    const std::vector<unsigned char> rgb = Flat(width, height);  // the most to gain from looking back
    const size_t rowBytes = size_t(width) * 3 + 1;
    PngWriteSettings settings;
    settings.stripBytes = 4 * rowBytes - 10;  // four rows a strip, the last of two
    settings.threads = 3;
    PngWriteReport report;
    const Bytes file = Written(rgb, width, height, settings, &report);
    ASSERT_EQ(report.strips, 13);
    std::vector<Chunk> idat;
    for (const Chunk& chunk : Chunks(file))
        if (chunk.type == "IDAT")
            idat.push_back(chunk);
    ASSERT_EQ(idat.size(), 13u);
    const Bytes filtered = InflateWhole(IdatData(file), FilteredSize(width, height));
    ASSERT_EQ(filtered.size(), FilteredSize(width, height));
    for (size_t k = 0; k < idat.size(); ++k)
    {
        SCOPED_TRACE("strip " + std::to_string(k));
        Bytes piece = idat[k].data;
        if (k == 0)
            piece = piece.substr(2);  // the zlib header
        if (k + 1 == idat.size())
            piece.resize(piece.size() - 4);  // the adler32
        const size_t rows = k + 1 == idat.size() ? 2 : 4;
        EXPECT_TRUE(InflateRaw(piece, rows * rowBytes) == filtered.substr(k * 4 * rowBytes, rows * rowBytes));
    }
}

namespace
{

// A disk slower than the compressors: the strips made ahead must wait.
class SlowStream : public wxOutputStream
{
public:
    Bytes bytes;

protected:
    size_t OnSysWrite(const void* data, size_t size) override
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        bytes.append(static_cast<const char*>(data), size);
        return size;
    }
};

}  // namespace

TEST(ParallelPngWriter, TheThreadCountAndTheDiskSpeedChangeNoByte)
{
    const int width = 301, height = 203;
    const std::vector<unsigned char> rgb = Mixed(width, height);
    PngWriteSettings settings;
    settings.stripBytes = 9000;
    settings.threads = 1;
    const Bytes alone = Written(rgb, width, height, settings);
    ASSERT_FALSE(alone.empty());
    for (const int threads : {2, 7, 0})
    {
        settings.threads = threads;
        EXPECT_TRUE(Written(rgb, width, height, settings) == alone) << threads << " threads";
    }
    // A row a strip: far more strips than may be made ahead of the writing.
    settings.stripBytes = 1;
    settings.threads = 1;
    const Bytes rowStrips = Written(rgb, width, height, settings);
    settings.threads = 6;
    SlowStream slow;
    ASSERT_TRUE(WritePng(slow, rgb.data(), width, height, settings));
    EXPECT_TRUE(slow.bytes == rowStrips);
    EXPECT_EQ(DecodeWithLibpng(slow.bytes, width, height), rgb);
}

TEST(ParallelPngWriter, ChunksAreTheOnesTheToolkitWrites)
{
    const std::vector<unsigned char> rgb = Mixed(40, 30);
    const auto types = [](const Bytes& file) {
        std::string list;
        for (const Chunk& chunk : Chunks(file))
            if (chunk.type != "IDAT" || list.size() < 5 || list.compare(list.size() - 5, 5, " IDAT") != 0)
                list += " " + chunk.type;
        return list;
    };
    const Bytes today = WrittenByToolkit(rgb, 40, 30, kDefaultPngLevel);
    const Bytes file = Written(rgb, 40, 30, PngWriteSettings());
    EXPECT_EQ(types(today), " IHDR sBIT IDAT IEND");
    EXPECT_EQ(types(file), types(today));
    // The header and sBIT chunks are byte for byte the toolkit's.
    EXPECT_TRUE(file.substr(0, 8 + 25 + 15) == today.substr(0, 8 + 25 + 15));
}

namespace
{

// Takes `room` bytes, then fails every write as a full disk does.
class FillingStream : public wxOutputStream
{
public:
    explicit FillingStream(size_t bytes)
        : room(bytes)
    {
    }
    size_t taken = 0;

protected:
    size_t OnSysWrite(const void*, size_t size) override
    {
        const size_t accepted = std::min(size, room - taken);
        taken += accepted;
        if (accepted < size)
            m_lasterror = wxSTREAM_WRITE_ERROR;
        return accepted;
    }

private:
    size_t room;
};

}  // namespace

TEST(ParallelPngWriter, AFailedWriteOrBadArgumentsAnswerFalse)
{
    const int width = 300, height = 400;
    const std::vector<unsigned char> rgb = Noise(width, height, 9);
    PngWriteSettings settings;
    settings.stripBytes = 20000;
    const size_t whole = Written(rgb, width, height, settings).size();
    // Out of room in the head, in the middle of the strips, in the end chunk.
    for (const size_t room : {size_t(0), size_t(20), whole / 2, whole - 1})
    {
        FillingStream out(room);
        EXPECT_FALSE(WritePng(out, rgb.data(), width, height, settings)) << room;
    }
    FillingStream enough(whole);
    EXPECT_TRUE(WritePng(enough, rgb.data(), width, height, settings));
    EXPECT_EQ(enough.taken, whole);

    wxMemoryOutputStream out;
    PngWriteSettings badLevel;
    badLevel.level = 10;
    EXPECT_FALSE(WritePng(out, rgb.data(), width, height, badLevel));
    badLevel.level = -2;
    EXPECT_FALSE(WritePng(out, rgb.data(), width, height, badLevel));
    EXPECT_FALSE(WritePng(out, rgb.data(), 0, height));
    EXPECT_FALSE(WritePng(out, rgb.data(), width, -1));
    EXPECT_FALSE(WritePng(out, nullptr, width, height));
    EXPECT_EQ(out.GetSize(), 0);
}
