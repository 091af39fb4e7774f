#include "imageio/ImageFiles.h"

#include <png.h>

#include <csetjmp>
#include <cstring>
#include <new>
#include <vector>

namespace
{

struct PngSource
{
    const unsigned char* bytes;
    size_t size;
    size_t at = 0;
};

extern "C" void ReadFromMemory(png_structp png, png_bytep out, png_size_t length)
{
    auto* source = static_cast<PngSource*>(png_get_io_ptr(png));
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
// out of it.
bool ReadRows(PngReader& reader, PngSource& source, std::vector<unsigned char>& rows,
              std::vector<png_bytep>& pointers, png_uint_32& width, png_uint_32& height, int& channels)
{
    if (setjmp(png_jmpbuf(reader.png)))
        return false;
    png_set_read_fn(reader.png, &source, ReadFromMemory);
    png_read_info(reader.png, reader.info);
    int depth = 0;
    int colour = 0;
    png_get_IHDR(reader.png, reader.info, &width, &height, &depth, &colour, nullptr, nullptr, nullptr);
    // Every kind becomes 8-bit RGB or RGBA; 16-bit channels keep their high
    // byte (stripped, not rounded), as the toolkit read them.
    png_set_expand(reader.png);
    png_set_gray_to_rgb(reader.png);
    png_set_strip_16(reader.png);
    png_set_packing(reader.png);
    png_set_interlace_handling(reader.png);
    png_read_update_info(reader.png, reader.info);
    channels = png_get_channels(reader.png, reader.info);
    if (channels != 3 && channels != 4)
        return false;
    const size_t stride = png_get_rowbytes(reader.png, reader.info);
    if (stride != static_cast<size_t>(width) * channels)
        return false;
    try
    {
        rows.resize(stride * height);
        pointers.resize(height);
    }
    catch (const std::bad_alloc&)
    {
        return false;
    }
    for (png_uint_32 y = 0; y < height; ++y)
        pointers[y] = rows.data() + stride * y;
    png_read_image(reader.png, pointers.data());
    png_read_end(reader.png, nullptr);
    return true;
}

}  // namespace

RgbImage DecodePng(const unsigned char* bytes, size_t size)
{
    PngReader reader;
    reader.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, FailPng, IgnorePngWarning);
    if (reader.png == nullptr)
        return RgbImage();
    reader.info = png_create_info_struct(reader.png);
    if (reader.info == nullptr)
        return RgbImage();
    PngSource source{bytes, size};
    std::vector<unsigned char> rows;
    std::vector<png_bytep> pointers;
    png_uint_32 width = 0;
    png_uint_32 height = 0;
    int channels = 0;
    if (!ReadRows(reader, source, rows, pointers, width, height, channels) || width > 0x7FFFFFFF || height > 0x7FFFFFFF)
        return RgbImage();
    RgbImage image(static_cast<int32_t>(width), static_cast<int32_t>(height));
    if (!image.IsOk())
        return image;
    unsigned char* out = image.GetWritableData();
    const size_t pixels = static_cast<size_t>(width) * height;
    if (channels == 3)
        std::memcpy(out, rows.data(), pixels * 3);
    else
        for (size_t i = 0; i < pixels; ++i)
            std::memcpy(out + i * 3, rows.data() + i * 4, 3);
    return image;
}
