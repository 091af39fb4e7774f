#pragma once
// A GIF89a writer for animations: one global colour table, no local ones,
// a looping extension (forever), each frame the full picture with the same
// delay. Frames arrive as palette indices one at a time, so nothing but the
// current frame is held.
//
// Our own encoder rather than wxGIFHandler::SaveAnimation: that one takes
// every frame at once as a wxImageArray (all frames in memory), while here
// frames stream through one at a time. Building the shared palette and
// dithering onto it is ours to do either way; the encoder is the small rest.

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
    // width * height indices into the palette.
    bool AddFrame(const uint8_t* indices);
    // The trailer.
    bool End();

private:
    bool Put(const void* bytes, size_t count);

    wxOutputStream& out;
    const int width;
    const int height;
    const ColourPalette& palette;
    const int delay;
    int tableBits = 1;  // the table holds 2^tableBits entries
    std::vector<uint8_t> packed;
};
