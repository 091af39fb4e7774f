/*
 * Decodes a TIFF held in memory into 8-bit RGB. libtiff works through callbacks over a TiffSource,
 * a cursor on the caller's bytes, so no file is touched. Interleaved grey with one alpha sample is
 * read line by line and its alpha dropped; the rest goes through libtiff's RGBA reader into a
 * raster that is then packed to three bytes a pixel. When opening or reading fails, an empty
 * RgbImage comes back.
 */
#include "imageio/ImageFiles.h"

#include <tiffio.h>

#include <cstring>
#include <limits>
#include <memory>
#include <new>
#include <vector>

namespace
{

// The bytes stay the caller's and must outlive the open TIFF. A seek may leave at beyond size,
// where ReadTiff gives 0 bytes.
struct TiffSource
{
    const unsigned char* bytes;
    size_t size;
    toff_t at = 0;
};

tsize_t ReadTiff(thandle_t handle, tdata_t out, tsize_t length)
{
    auto* source = static_cast<TiffSource*>(handle);
    if (length < 0 || source->at >= source->size)
        return 0;
    // A read near the end is cut short: with size 100, at 90 and length 32, 10 bytes are copied.
    const size_t count = std::min<size_t>(static_cast<size_t>(length), source->size - source->at);
    std::memcpy(out, source->bytes + source->at, count);
    source->at += count;
    return static_cast<tsize_t>(count);
}

tsize_t WriteNothing(thandle_t, tdata_t, tsize_t)
{
    return 0;
}

toff_t SeekTiff(thandle_t handle, toff_t offset, int whence)
{
    auto* source = static_cast<TiffSource*>(handle);
    toff_t base = 0;
    if (whence == SEEK_CUR)
        base = source->at;
    else if (whence == SEEK_END)
        base = source->size;
    // toff_t is unsigned, so a negative offset works by wrapping round: base 100 plus the wrapped
    // -8 gives 92.
    source->at = base + offset;
    return source->at;
}

int CloseTiff(thandle_t)
{
    return 0;
}

toff_t TiffSize(thandle_t handle)
{
    return static_cast<TiffSource*>(handle)->size;
}

// libtiff's messages would go to stderr.
int Quiet(TIFF*, void*, const char*, const char*, va_list)
{
    // Nonzero tells libtiff the message is dealt with, so its global handler is not called as
    // well.
    return 1;
}

struct TiffCloser
{
    void operator()(TIFF* tif) const { TIFFClose(tif); }
};

struct OptionsFree
{
    void operator()(TIFFOpenOptions* options) const { TIFFOpenOptionsFree(options); }
};

unsigned char Grey(unsigned char value, bool minIsWhite)
{
    return minIsWhite ? static_cast<unsigned char>(255 - value) : value;
}

}  // namespace

RgbImage DecodeTiff(const unsigned char* bytes, size_t size)
{
    std::unique_ptr<TIFFOpenOptions, OptionsFree> options(TIFFOpenOptionsAlloc());
    if (!options)
        return RgbImage();
    TIFFOpenOptionsSetErrorHandlerExtR(options.get(), Quiet, nullptr);
    TIFFOpenOptionsSetWarningHandlerExtR(options.get(), Quiet, nullptr);
    TiffSource source{bytes, size};
    // Declared after options and source, so the TIFF is closed before either of them goes; closing
    // still calls CloseTiff with source.
    std::unique_ptr<TIFF, TiffCloser> tif(TIFFClientOpenExt("image", "r", &source, ReadTiff, WriteNothing, SeekTiff,
                                                            CloseTiff, TiffSize, nullptr, nullptr, options.get()));
    if (!tif)
        return RgbImage();
    uint32_t width = 0;
    uint32_t height = 0;
    TIFFGetField(tif.get(), TIFFTAG_IMAGEWIDTH, &width);
    TIFFGetField(tif.get(), TIFFTAG_IMAGELENGTH, &height);
    // Computed in double so the product cannot wrap. The raster's four bytes a pixel must stay
    // below 4294967295: 32768 x 32767 passes, 32768 x 32768 is refused.
    if (width == 0 || height == 0 || width > 0x7FFFFFFF || height > 0x7FFFFFFF
        || static_cast<double>(width) * height * 4 >= std::numeric_limits<uint32_t>::max())
        return RgbImage();
    uint16_t samples = 1;
    uint16_t bits = 1;
    uint16_t extraCount = 0;
    uint16_t* extraKinds = nullptr;
    uint16_t planar = PLANARCONFIG_CONTIG;
    uint16_t photometric = PHOTOMETRIC_MINISWHITE;
    TIFFGetFieldDefaulted(tif.get(), TIFFTAG_SAMPLESPERPIXEL, &samples);
    TIFFGetFieldDefaulted(tif.get(), TIFFTAG_BITSPERSAMPLE, &bits);
    TIFFGetFieldDefaulted(tif.get(), TIFFTAG_EXTRASAMPLES, &extraCount, &extraKinds);
    TIFFGetField(tif.get(), TIFFTAG_PLANARCONFIG, &planar);
    TIFFGetField(tif.get(), TIFFTAG_PHOTOMETRIC, &photometric);

    RgbImage image(static_cast<int32_t>(width), static_cast<int32_t>(height));
    if (!image.IsOk())
        return image;
    unsigned char* out = image.GetWritableData();
    char why[1024] = "";
    // Grey with alpha, read line by line and not premultiplied, as the
    // toolkit did (libtiff's RGBA reader multiplies by alpha).
    if (planar == PLANARCONFIG_CONTIG && samples == 2 && extraCount == 1
        && (bits == 8 || !TIFFRGBAImageOK(tif.get(), why)))
    {
        const bool minIsWhite = photometric == PHOTOMETRIC_MINISWHITE;
        const tmsize_t lineBytes = TIFFScanlineSize(tif.get());
        if (lineBytes <= 0)
            return RgbImage();
        std::vector<unsigned char> line(static_cast<size_t>(lineBytes));
        for (uint32_t y = 0; y < height; ++y)
        {
            if (TIFFReadScanline(tif.get(), line.data(), y, 0) != 1)
                return RgbImage();
            unsigned char* pixel = out + static_cast<size_t>(y) * width * 3;
            for (uint32_t x = 0; x < width; ++x, pixel += 3)
            {
                // Each pixel is two samples, grey then alpha, and alpha is skipped. At 8 bits,
                // pixel 5 has its grey in byte 10; otherwise the code takes bit 10, which is byte
                // 1 shifted left by 2 and tested at the top bit.
                unsigned char value;
                if (bits == 8)
                    value = Grey(line[x * 2], minIsWhite);
                else
                    value = (line[x * 2 / 8] << ((x * 2) % 8)) & 0x80 ? Grey(255, minIsWhite) : Grey(0, minIsWhite);
                pixel[0] = pixel[1] = pixel[2] = value;
            }
        }
        return image;
    }

    std::vector<uint32_t> raster;
    try
    {
        // Just under 4 GiB at the largest size let through, so running out of memory is answered
        // with an empty image.
        raster.resize(static_cast<size_t>(width) * height);
    }
    catch (const std::bad_alloc&)
    {
        return RgbImage();
    }
    // The 0 at the end lets libtiff carry on after a damaged strip or tile rather than stop at the
    // first error.
    if (!TIFFReadRGBAImageOriented(tif.get(), width, height, raster.data(), ORIENTATION_TOPLEFT, 0))
        return RgbImage();
    for (size_t i = 0; i < raster.size(); ++i)
    {
        out[i * 3] = static_cast<unsigned char>(TIFFGetR(raster[i]));
        out[i * 3 + 1] = static_cast<unsigned char>(TIFFGetG(raster[i]));
        out[i * 3 + 2] = static_cast<unsigned char>(TIFFGetB(raster[i]));
    }
    return image;
}
