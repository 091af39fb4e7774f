#include "imageio/ImageFiles.h"

#include <png.h>

#include <csetjmp>
#include <cstring>
#include <new>
#include <vector>

namespace
{

// Bytes in memory, or an open file read as libpng asks (no copy of the
// whole file beside the image).
struct PngSource
{
    const unsigned char* bytes;
    size_t size;
    size_t at = 0;
    std::FILE* file = nullptr;
};

extern "C" void ReadSource(png_structp png, png_bytep out, png_size_t length)
{
    auto* source = static_cast<PngSource*>(png_get_io_ptr(png));
    if (source->file != nullptr)
    {
        if (std::fread(out, 1, length, source->file) != length)
            png_error(png, "unexpected end of file");
        return;
    }
    if (length > source->size - source->at)
        png_error(png, "unexpected end of file");
    std::memcpy(out, source->bytes + source->at, length);
    source->at += length;
}

extern "C" void FailPng(png_structp png, png_const_charp)
{
    png_longjmp(png, 1);
}

extern "C" void IgnorePngWarning(png_structp, png_const_charp) {}

struct PngReader
{
    png_structp png = nullptr;
    png_infop info = nullptr;
    ~PngReader() { png_destroy_read_struct(&png, info != nullptr ? &info : nullptr, nullptr); }
};

// No object with a destructor lives in this frame: libpng's errors longjmp
// out of it. RGB rows go straight into the image; RGBA rows (alpha, or a
// transparent colour) through one row, so no second image-sized buffer is
// held beside the image, except for an interlaced RGBA file.
bool ReadRows(PngReader& reader, PngSource& source, RgbImage& image, std::vector<unsigned char>& buffer,
              std::vector<png_bytep>& pointers)
{
    if (setjmp(png_jmpbuf(reader.png)))
        return false;
    png_set_read_fn(reader.png, &source, ReadSource);
    png_read_info(reader.png, reader.info);
    png_uint_32 width = 0;
    png_uint_32 height = 0;
    int depth = 0;
    int colour = 0;
    int interlace = PNG_INTERLACE_NONE;
    png_get_IHDR(reader.png, reader.info, &width, &height, &depth, &colour, &interlace, nullptr, nullptr);
    if (width > 0x7FFFFFFF || height > 0x7FFFFFFF)
        return false;
    // Every kind becomes 8-bit RGB or RGBA; 16-bit channels keep their high
    // byte (stripped, not rounded), as the toolkit read them.
    png_set_expand(reader.png);
    png_set_gray_to_rgb(reader.png);
    png_set_strip_16(reader.png);
    png_set_packing(reader.png);
    png_set_interlace_handling(reader.png);
    png_read_update_info(reader.png, reader.info);
    const int channels = png_get_channels(reader.png, reader.info);
    if (channels != 3 && channels != 4)
        return false;
    const size_t stride = png_get_rowbytes(reader.png, reader.info);
    if (stride != static_cast<size_t>(width) * channels)
        return false;
    image = RgbImage(static_cast<int32_t>(width), static_cast<int32_t>(height));
    if (!image.IsOk())
        return false;
    unsigned char* out = image.GetWritableData();
    const size_t outStride = static_cast<size_t>(width) * 3;
    const bool wholeImage = channels == 3 || interlace != PNG_INTERLACE_NONE;
    try
    {
        buffer.resize(channels == 3 ? 0 : wholeImage ? stride * height : stride);
        pointers.resize(wholeImage ? height : 0);
    }
    catch (const std::bad_alloc&)
    {
        return false;
    }
    if (wholeImage)
    {
        unsigned char* rows = channels == 3 ? out : buffer.data();
        for (png_uint_32 y = 0; y < height; ++y)
            pointers[y] = rows + stride * y;
        png_read_image(reader.png, pointers.data());
        if (channels == 4)
            for (size_t i = 0; i < static_cast<size_t>(width) * height; ++i)
                std::memcpy(out + i * 3, buffer.data() + i * 4, 3);
    }
    else
        for (png_uint_32 y = 0; y < height; ++y)
        {
            png_read_row(reader.png, buffer.data(), nullptr);
            unsigned char* line = out + outStride * y;
            for (png_uint_32 x = 0; x < width; ++x)
                std::memcpy(line + x * 3, buffer.data() + x * 4, 3);
        }
    png_read_end(reader.png, nullptr);
    return true;
}

}  // namespace

namespace
{

RgbImage Decode(PngSource& source)
{
    PngReader reader;
    reader.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, FailPng, IgnorePngWarning);
    if (reader.png == nullptr)
        return RgbImage();
    reader.info = png_create_info_struct(reader.png);
    if (reader.info == nullptr)
        return RgbImage();
    RgbImage image;
    std::vector<unsigned char> buffer;
    std::vector<png_bytep> pointers;
    if (!ReadRows(reader, source, image, buffer, pointers))
        return RgbImage();
    return image;
}

}  // namespace

RgbImage DecodePng(const unsigned char* bytes, size_t size)
{
    PngSource source{bytes, size};
    return Decode(source);
}

RgbImage DecodePngFile(std::FILE* file)
{
    PngSource source{nullptr, 0};
    source.file = file;
    return Decode(source);
}
