// Our decoders and writers (display-free) against the toolkit's wxImage
// handlers, which the program used before: base images must render with the
// same pixels, and saved files must hold the same bytes.

#include "../TempDir.h"
#include "imageio/ImageFiles.h"
#include "imagewx/WxImageBridge.h"

#include <wx/image.h>
#include <wx/mstream.h>
#include <wx/wfstream.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace
{

constexpr int kWidth = 19;
constexpr int kHeight = 11;

// Every channel varies, and alpha takes 0, 255 and values between, so a
// reader that lets alpha touch the colour shows it. 16 bits a channel whose
// low bytes matter: cutting them off and rounding them off differ.
std::string SourcePam()
{
    std::string pam = "P7\nWIDTH " + std::to_string(kWidth) + "\nHEIGHT " + std::to_string(kHeight)
                      + "\nDEPTH 4\nMAXVAL 65535\nTUPLTYPE RGB_ALPHA\nENDHDR\n";
    const auto put = [&pam](int high, int low) {
        pam += static_cast<char>(high & 0xFF);
        pam += static_cast<char>(low & 0xFF);
    };
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
        {
            const int low = 0x80 + (x * 29 + y * 17) % 0x80;
            put(x * 13 + y * 7, low);
            put(255 - x * 11, low);
            put(y * 23 + x * 3, low);
            const int a = (x + y) % 4;
            put(a == 0 ? 0 : a == 1 ? 255 : a == 2 ? 128 : 37, a == 1 ? 255 : 0);
        }
    return pam;
}

std::string ReadBytes(const wxString& path)
{
    std::ifstream in(path.ToStdString(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteBytes(const wxString& path, const std::string& bytes)
{
    std::ofstream(path.ToStdString(), std::ios::binary) << bytes;
}

uint32_t Le32(const std::string& b, size_t at)
{
    return uint32_t(uint8_t(b[at])) | uint32_t(uint8_t(b[at + 1])) << 8 | uint32_t(uint8_t(b[at + 2])) << 16
           | uint32_t(uint8_t(b[at + 3])) << 24;
}

// A bottom-up 24-bit BMP turned top-down: negative height, rows reversed.
std::string TopDown(const std::string& bmp)
{
    std::string out = bmp;
    const uint32_t offset = Le32(bmp, 10);
    const int32_t width = static_cast<int32_t>(Le32(bmp, 18));
    const int32_t height = static_cast<int32_t>(Le32(bmp, 22));
    const uint32_t negative = static_cast<uint32_t>(-height);
    for (int i = 0; i < 4; ++i)
        out[22 + i] = static_cast<char>(negative >> (8 * i));
    const size_t stride = (static_cast<size_t>(width) * 3 + 3) / 4 * 4;
    for (int32_t row = 0; row < height; ++row)
        out.replace(offset + stride * row, stride, bmp, offset + stride * (height - 1 - row), stride);
    return out;
}

// A 4-bit run-length BMP by hand (no tool writes them): runs, an absolute
// stretch of odd length, line ends and the end mark; 6 x 3 pixels.
std::string Rle4Bmp()
{
    const unsigned char palette[16][4] = {{0, 0, 0, 0},      {255, 0, 0, 0},   {0, 255, 0, 0},   {0, 0, 255, 0},
                                          {10, 20, 30, 0},   {40, 50, 60, 0},  {70, 80, 90, 0},  {1, 2, 3, 0},
                                          {200, 100, 50, 0}, {5, 5, 5, 0},     {6, 6, 6, 0},     {7, 7, 7, 0},
                                          {8, 8, 8, 0},      {9, 9, 9, 0},     {250, 250, 0, 0}, {0, 250, 250, 0}};
    const unsigned char data[] = {6, 0x12, 0, 0,              // row 0: 1 2 1 2 1 2
                                  0, 5, 0x34, 0x56, 0x70, 0,  // row 1: absolute 3 4 5 6 7, padded
                                  1, 0xE0, 0, 0,              // row 2: 14, the rest stays entry 0
                                  0, 1};
    std::string header(54, '\0');
    const auto put = [&header](size_t at, uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i)
            header[at + i] = static_cast<char>(v >> (8 * i));
    };
    const uint32_t offset = 54 + sizeof palette;
    header[0] = 'B';
    header[1] = 'M';
    put(2, offset + sizeof data, 4);
    put(10, offset, 4);
    put(14, 40, 4);
    put(18, 6, 4);
    put(22, 3, 4);
    put(26, 1, 2);
    put(28, 4, 2);
    put(30, 2, 4);  // BI_RLE4
    put(34, sizeof data, 4);
    return header + std::string(reinterpret_cast<const char*>(palette), sizeof palette)
           + std::string(reinterpret_cast<const char*>(data), sizeof data);
}

struct Case
{
    const char* name;     // the fixture's file name
    const char* convert;  // ImageMagick options before the output name; null: made here
    // The same picture in a file the toolkit read right, whose pixels are
    // the ones to give: the toolkit took a line end after a full line of
    // run-length data as one more, empty, line and shifted the rest down.
    const char* reference = nullptr;
};

// The kinds of file people hand the program as base images.
const Case kCases[] = {
    {"rgb.png", "-alpha off PNG24:"},
    {"rgba.png", "PNG32:"},
    {"palette.png", "-alpha off -colors 20 PNG8:"},
    {"palette-trns.png", "-colors 20 PNG8:"},
    {"grey.png", "-alpha off -colorspace Gray -define png:color-type=0 -depth 8 PNG:"},
    {"grey4.png", "-alpha off -colorspace Gray -define png:color-type=0 -define png:bit-depth=4 -depth 4 PNG:"},
    {"grey-alpha.png", "-colorspace Gray -define png:color-type=4 PNG:"},
    {"rgb16.png", "-alpha off -depth 16 PNG48:"},
    {"rgba16.png", "-depth 16 PNG64:"},
    {"interlaced.png", "-alpha off -interlace PNG PNG24:"},
    {"rgb-trns.png", "-alpha off -transparent '#00FF00' -define png:color-type=2 PNG:"},
    {"plain.jpg", "-alpha off -quality 90 JPEG:"},
    {"grey.jpg", "-alpha off -colorspace Gray JPEG:"},
    {"cmyk.jpg", "-alpha off -colorspace CMYK JPEG:"},
    {"progressive.jpg", "-alpha off -interlace JPEG JPEG:"},
    {"full-chroma.jpg", "-alpha off -sampling-factor 1x1 JPEG:"},
    {"rotated.jpg", "-alpha off -orient RightTop JPEG:"},
    {"rgb24.bmp", "-alpha off BMP3:"},
    {"palette8.bmp", "-alpha off -colors 40 -type Palette -compress None BMP3:"},
    {"palette4.bmp", "-alpha off -colors 9 -type Palette -define bmp:format=bmp3 BMP3:"},
    {"mono.bmp", "-alpha off -monochrome BMP3:"},
    {"rle8.bmp", "-alpha off -colors 40 -type Palette -compress RLE BMP3:",
     "-alpha off -colors 40 -type Palette -compress None BMP3:"},
    {"argb32.bmp", "-define bmp:format=bmp4 BMP:"},
    {"rgb565.bmp", "-alpha off -define bmp:subtype=RGB565 BMP:"},
    {"top-down.bmp", nullptr},
    {"rle4.bmp", nullptr},
    {"plain.tif", "-alpha off -compress None TIFF:"},
    {"lzw.tif", "-alpha off -compress LZW TIFF:"},
    {"zip-msb.tif", "-alpha off -compress Zip -endian MSB TIFF:"},
    {"jpeg.tif", "-alpha off -compress JPEG TIFF:"},
    {"rgba.tif", "-alpha on TIFF:"},
    {"grey.tif", "-alpha off -colorspace Gray TIFF:"},
    {"grey-alpha.tif", "-colorspace Gray -alpha on TIFF:"},
    {"rgb16.tif", "-alpha off -depth 16 TIFF:"},
    {"palette.tif", "-alpha off -colors 20 -type Palette TIFF:"},
    {"mono.tif", "-alpha off -monochrome TIFF:"},
    {"tiled.tif", "-alpha off -define tiff:tile-geometry=8x8 TIFF:"},
    {"planar.tif", "-alpha off -interlace Plane TIFF:"},
};

class ImageFilesMatchToolkit : public testing::Test
{
protected:
    void SetUp() override
    {
        source = folder.File("source.pam");
        WriteBytes(source, SourcePam());
    }

    // Makes the fixture, or fails the test when the tool cannot.
    wxString Make(const Case& c)
    {
        const wxString path = folder.File(c.name);
        if (c.convert != nullptr)
            Convert(c.convert, path);
        else if (std::string(c.name) == "top-down.bmp")
        {
            const std::string bottomUp = ReadBytes(Make({"rgb24.bmp", "-alpha off BMP3:"}));
            WriteBytes(path, TopDown(bottomUp));
        }
        else
            WriteBytes(path, Rle4Bmp());
        return path;
    }

    // What the toolkit gave for the bytes (nothing where it failed), with
    // the pixels of the case's reference file where it has one.
    wxImage Expected(const Case& c, const std::string& bytes)
    {
        wxImage image;
        wxMemoryInputStream stream(bytes.data(), bytes.size());
        // A failed load may leave a half-filled image behind; the program
        // took it as no image.
        if (!image.LoadFile(stream, wxBITMAP_TYPE_ANY))
            return wxImage();
        if (c.reference == nullptr)
            return image;
        const wxString path = folder.File(std::string("reference-") + c.name);
        Convert(c.reference, path);
        image.LoadFile(path, wxBITMAP_TYPE_ANY);
        return image;
    }

    void Convert(const char* options, const wxString& path)
    {
        const std::string command = "convert '" + source.ToStdString() + "' " + options + "'" + path.ToStdString() + "'";
        EXPECT_EQ(std::system(command.c_str()), 0) << command;
    }

    TempDir folder;
    wxString source;
};

// The first pixel that differs, for the failure message; empty when none.
std::string FirstDifference(const wxImage& theirs, const RgbImage& ours)
{
    if (theirs.GetWidth() != ours.GetWidth() || theirs.GetHeight() != ours.GetHeight())
        return "size " + std::to_string(ours.GetWidth()) + "x" + std::to_string(ours.GetHeight()) + ", not "
               + std::to_string(theirs.GetWidth()) + "x" + std::to_string(theirs.GetHeight());
    const size_t bytes = static_cast<size_t>(ours.GetWidth()) * ours.GetHeight() * 3;
    for (size_t i = 0; i < bytes; ++i)
        if (theirs.GetData()[i] != ours.GetData()[i])
        {
            const size_t pixel = i / 3;
            return "pixel (" + std::to_string(pixel % ours.GetWidth()) + ", " + std::to_string(pixel / ours.GetWidth())
                   + ") channel " + std::to_string(i % 3) + ": " + std::to_string(ours.GetData()[i]) + ", not "
                   + std::to_string(theirs.GetData()[i]);
        }
    return std::string();
}

void ExpectSamePixels(const wxImage& theirs, const wxString& path, const std::string& bytes, const std::string& what)
{
    const bool theyRead = theirs.IsOk();
    const RgbImage ours = DecodeImage(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
    ASSERT_EQ(ours.IsOk(), theyRead) << what;
    if (theyRead)
    {
        EXPECT_EQ(FirstDifference(theirs, ours), "") << what;
    }
    // From the file too, as the image cache reads it.
    if (!path.empty())
    {
        EXPECT_EQ(ReadImageFile(path).IsOk(), theyRead) << what;
    }
}

}  // namespace

TEST_F(ImageFilesMatchToolkit, EveryKindOfBaseImageDecodesToTheToolkitsPixels)
{
    for (const Case& c : kCases)
    {
        const wxString path = Make(c);
        const std::string bytes = ReadBytes(path);
        ASSERT_FALSE(bytes.empty()) << c.name;
        ExpectSamePixels(Expected(c, bytes), path, bytes, c.name);
    }
}

// A file cut short: where the toolkit gave up ours does, and where it gave
// an image (JPEG fills the rest with grey) ours gives the same one.
TEST_F(ImageFilesMatchToolkit, FilesCutShortFailOrDecodeAsTheToolkitDid)
{
    for (const Case& c : kCases)
    {
        const std::string whole = ReadBytes(Make(c));
        for (const size_t keep : {whole.size() / 2, whole.size() - 1, size_t(10)})
        {
            const std::string cut = whole.substr(0, keep);
            ExpectSamePixels(Expected(c, cut), "", cut, std::string(c.name) + " cut to " + std::to_string(keep));
        }
    }
}

// A BMP header of 1 x -2^31 pixels: its height has no positive counterpart.
std::string LowestHeightBmp()
{
    std::string bmp(60, '\0');
    bmp[0] = 'B';
    bmp[1] = 'M';
    bmp[10] = 54;
    bmp[14] = 40;
    bmp[18] = 1;
    bmp[25] = '\x80';
    bmp[26] = 1;
    bmp[28] = 24;
    return bmp;
}

TEST(ImageFiles, NonImagesAndFoldersGiveNoImage)
{
    TempDir folder;
    const std::string texts[] = {"", "not an image", "BM", "\x89PNG\r\n\x1a\n", "II*\0garbage", LowestHeightBmp()};
    for (const std::string& text : texts)
        EXPECT_FALSE(DecodeImage(reinterpret_cast<const unsigned char*>(text.data()), text.size()).IsOk()) << text;
    EXPECT_FALSE(ReadImageFile(folder.Path()).IsOk());
    EXPECT_FALSE(ReadImageFile(folder.File("missing.png")).IsOk());
}

namespace
{

wxImage Pattern(int width, int height)
{
    wxImage image(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.SetRGB(x, y, static_cast<unsigned char>(x * 37 + y), static_cast<unsigned char>(y * 53),
                         static_cast<unsigned char>((x ^ y) * 19));
    return image;
}

std::string ToolkitBytes(wxImage image, wxBitmapType type, int quality)
{
    if (quality > 0)
        image.SetOption(wxIMAGE_OPTION_QUALITY, quality);
    wxMemoryOutputStream out;
    EXPECT_TRUE(image.SaveFile(out, type));
    std::string bytes(out.GetSize(), '\0');
    out.CopyTo(&bytes[0], bytes.size());
    return bytes;
}

std::string OurBytes(const wxImage& image, wxBitmapType type, int quality)
{
    wxMemoryOutputStream out;
    const RgbImage shared = ShareWxImage(image);
    EXPECT_TRUE(type == wxBITMAP_TYPE_JPEG ? WriteJpeg(out, shared, quality) : WriteBmp(out, shared));
    std::string bytes(out.GetSize(), '\0');
    out.CopyTo(&bytes[0], bytes.size());
    return bytes;
}

}  // namespace

// Widths that need each amount of BMP row padding, and sizes that are not
// whole JPEG blocks.
TEST(ImageFiles, WrittenJpegAndBmpHoldTheToolkitsBytes)
{
    const int sizes[][2] = {{1, 1}, {2, 3}, {3, 2}, {5, 7}, {17, 9}, {64, 48}};
    for (const auto& size : sizes)
    {
        const wxImage image = Pattern(size[0], size[1]);
        const std::string label = std::to_string(size[0]) + "x" + std::to_string(size[1]);
        EXPECT_EQ(OurBytes(image, wxBITMAP_TYPE_BMP, -1), ToolkitBytes(image, wxBITMAP_TYPE_BMP, -1)) << label;
        for (const int quality : {-1, 1, 75, 90, 100})
            EXPECT_EQ(OurBytes(image, wxBITMAP_TYPE_JPEG, quality), ToolkitBytes(image, wxBITMAP_TYPE_JPEG, quality))
                << label << " quality " << quality;
    }
}

TEST(ImageFiles, WritersRefuseAnEmptyImage)
{
    wxMemoryOutputStream out;
    EXPECT_FALSE(WriteJpeg(out, RgbImage()));
    EXPECT_FALSE(WriteBmp(out, RgbImage()));
    EXPECT_EQ(out.GetSize(), 0u);
}
