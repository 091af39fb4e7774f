#pragma once
// A GIF89a writer for animations: a global colour table, a local one for
// any frame that brings its own, a looping extension (forever), each frame
// the full picture with the same delay. Frames arrive as palette indices
// one at a time, so nothing but the current frame is held.
//
// Our own encoder rather than wxGIFHandler::SaveAnimation: that one takes
// every frame at once as a wxImageArray (all frames in memory), while here
// frames stream through one at a time. Building the palettes and dithering
// onto them is ours to do either way; the encoder is the small rest.

#include "imageio/ColourPalette.h"

#include <wx/stream.h>

#include <cstdint>
#include <vector>

// The delay of one frame at fps frames per second, in the GIF's hundredths
// of a second: 100 / fps rounded to nearest, at least 1. 24 fps gives 4
// (25 fps as played), 30 gives 3 (33.3), 60 gives 2 (50).
int GifDelayCentiseconds(int fps);

class GifEncoder
{
public:
    GifEncoder(wxOutputStream& out, int width, int height, const ColourPalette& palette, int delayCentiseconds);
    // Header, colour table and looping extension; false when the stream failed.
    bool Begin();
    // width * height indices into the global palette, or into local when
    // given: that frame then carries it as its own table.
    bool AddFrame(const uint8_t* indices, const ColourPalette* local = nullptr);
    // The trailer.
    bool End();

private:
    bool Put(const void* bytes, size_t count);
    static int TableBits(const ColourPalette& palette);
    static void PutTable(std::vector<uint8_t>& bytes, const ColourPalette& palette, int bits);

    wxOutputStream& out;
    const int width;
    const int height;
    const ColourPalette& palette;
    const int delay;
    const int tableBits;  // the global table holds 2^tableBits entries
    std::vector<uint8_t> packed;
};
