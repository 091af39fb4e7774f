#pragma once
// Reading and writing image files on the image libraries themselves (libpng,
// libjpeg, libtiff) and our own BMP code, with no GUI library: the renderer
// runs where no display is installed. The pixels are the ones the toolkit's
// image handlers gave, so base images render the same as before: PNG with
// 16-bit channels cut to their high byte and transparency ignored (the colour
// under a transparent pixel is kept), JPEG in RGB (CMYK and YCCK turned into
// RGB, EXIF orientation not applied), BMP of 1, 4, 8, 16, 24 or 32 bits,
// RLE4/RLE8 and top-down, TIFF through libtiff's RGBA reader.
//
// Nothing here prints: a file that cannot be decoded gives an empty image,
// and the caller says so in its own words.

#include "imageio/RgbImage.h"

#include <wx/stream.h>
#include <wx/string.h>

#include <cstddef>
#include <cstdio>

enum class ImageFormat
{
    Any,  // the one the file name asks for (ImageFormatForPath)
    Png,
    Jpeg,
    Bmp,
};

// The format the bytes' signature names, decoded; empty for anything else or
// a file that does not decode (TIFF and BMP cut short, damaged PNG). A JPEG
// cut short decodes, its missing part grey, as libjpeg gives it.
RgbImage DecodeImage(const unsigned char* bytes, size_t size);
// The same from a regular file (a folder or a missing file gives empty).
RgbImage ReadImageFile(const wxString& path);

// JPEG as the toolkit wrote it: libjpeg's defaults, baseline, 4:2:0, JFIF
// header; quality 1..100, or -1 for libjpeg's default (75).
bool WriteJpeg(wxOutputStream& out, const RgbImage& image, int quality = -1);
// BMP as the toolkit wrote it: 24 bits, bottom-up, 72 dpi.
bool WriteBmp(wxOutputStream& out, const RgbImage& image);

// Decoders by format, for the ones above and their tests.
RgbImage DecodePng(const unsigned char* bytes, size_t size);
RgbImage DecodeJpeg(const unsigned char* bytes, size_t size);
RgbImage DecodeBmp(const unsigned char* bytes, size_t size);
RgbImage DecodeTiff(const unsigned char* bytes, size_t size);
// PNG and JPEG from an open file, read as the decoder goes.
RgbImage DecodePngFile(std::FILE* file);
RgbImage DecodeJpegFile(std::FILE* file);
