#pragma once
// One palette of at most 256 colours for a whole animation, and the mapping
// of frames onto it.
//
// PaletteBuilder counts every pixel it is shown in a histogram of 64 levels
// per channel (8 MiB whatever the frame count), keeping exact sums so
// that each palette colour is the true mean of the pixels it stands for.
// When the frames hold 256 colours or fewer, the palette is exactly those
// colours and PaletteMapper maps them without loss and without dithering.
// Otherwise median cut splits the histogram into 256 boxes, and frames are
// mapped with Floyd-Steinberg error diffusion (serpentine, integer
// arithmetic: the same frame always gives the same indices).

#include <array>
#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <unordered_set>
#include <vector>

using PaletteColour = std::array<uint8_t, 3>;

struct ColourPalette
{
    std::vector<PaletteColour> colours;  // 1 .. 256
    bool exact = false;                  // every source colour is in it
};

class PaletteBuilder
{
public:
    PaletteBuilder();
    // rgb: count pixels, red, green, blue.
    void AddPixels(const uint8_t* rgb, size_t count);
    ColourPalette Build(int maxColours = 256) const;

private:
    std::vector<uint64_t> counts;  // a long export of one colour passes 2^32
    std::vector<uint64_t> sums;  // three per bin
    std::unordered_set<uint32_t> distinct;
    bool tooMany = false;
};

class PaletteMapper
{
public:
    explicit PaletteMapper(const ColourPalette& palette);
    // Writes width * height indices into the palette.
    void Map(const uint8_t* rgb, int width, int height, uint8_t* indices);

private:
    uint8_t Nearest(int r, int g, int b);

    ColourPalette palette;
    std::unordered_map<uint32_t, uint8_t> exactIndex;
    // Nearest palette entry per cell of 64 levels per channel, -1 unknown.
    std::vector<int16_t> nearest;
    std::vector<int32_t> errorRows[2];
};
