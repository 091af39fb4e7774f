#pragma once
// A PNG encoder for 8-bit RGB pixels that compresses on every core.
//
// Rows are filtered as libpng filters 8-bit RGB by default (each row tries
// None, Sub, Up, Average and Paeth and keeps the one whose bytes, taken as
// signed, have the smallest sum of absolute values), so files stay the size
// libpng would make. The filtered rows are cut into strips of whole rows;
// each strip is its own raw deflate stream with no history before it, ended
// by a sync flush (the last by the end of the stream), so the strips
// compress in parallel and their bytes, back to back behind one zlib header
// and followed by the adler32 of all the filtered bytes, form one valid zlib
// stream. Each strip becomes one IDAT chunk. Where strips fall depends only
// on the image's width and height, never on the thread count, so a machine
// of any size writes the same bytes.
//
// The chunks are IHDR, sBIT (8 bits a channel), IDAT..., IEND: the ones the
// toolkit's PNG handler writes for an image with neither alpha nor mask.

#include <wx/stream.h>

#include <cstddef>

// The toolkit's own compression level for PNG files: libpng leaves zlib at
// its default, level 6.
constexpr int kDefaultPngLevel = -1;

// Filtered bytes a strip holds at least (whole rows, at least one). Each
// strip starts the compressor afresh, which costs some 40 bytes; a smooth
// 4096 x 4096 gradient compresses to 60 KB, so half this size would add 6 %
// to it, this size under 3 %. A strip takes milliseconds to compress, far
// more than starting a thread, so any image of two strips or more (a few
// hundred thousand pixels) is worth the threads.
constexpr size_t kPngStripBytes = 1024 * 1024;

struct PngWriteSettings
{
    // 0..9, or kDefaultPngLevel.
    int level = kDefaultPngLevel;
    size_t stripBytes = kPngStripBytes;
    // 0: UsableCpuCount(). Otherwise exactly this many. Never more than one a
    // strip, so an image of one strip is written on the caller's thread alone.
    int threads = 0;
};

// What a write used, for benchmarks and tests.
struct PngWriteReport
{
    int threads = 0;
    int strips = 0;
};

// Writes the width x height image whose rows of width * 3 bytes (red, green,
// blue) follow each other in rgb. False when the sizes are not 1..2^31-1,
// the level is out of range, memory runs out, or a write to out fails (out
// has then had part of the file); out is left open.
bool WritePng(wxOutputStream& out, const unsigned char* rgb, int width, int height,
              const PngWriteSettings& settings = PngWriteSettings(), PngWriteReport* report = nullptr);
