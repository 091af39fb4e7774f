#pragma once
// A palette of at most 256 colours for a whole animation or for one frame,
// and the mapping of frames onto it.
//
// PaletteBuilder counts every pixel it is shown in a histogram of 64 levels
// per channel (9 MiB whatever the frame count), keeping exact sums so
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
    // Forgets every pixel counted, keeping the memory; costs in proportion
    // to the bins used, not to the histogram.
    void Clear();
    // visit(count, red, green, blue) for every bin counted, with the mean
    // colour of its pixels.
    template <class Visit>
    void ForEachBin(Visit&& visit) const
    {
        for (const uint32_t bin : used)
        {
            const uint64_t count = counts[bin];
            const uint64_t* sum = &sums[size_t(bin) * 3];
            visit(count, int((sum[0] + count / 2) / count), int((sum[1] + count / 2) / count),
                  int((sum[2] + count / 2) / count));
        }
    }

private:
    std::vector<uint64_t> counts;  // a long export of one colour passes 2^32
    std::vector<uint64_t> sums;  // three per bin
    std::vector<uint32_t> used;  // the bins with a count, in no order
    std::unordered_set<uint32_t> distinct;
    bool tooMany = false;
};

class PaletteMapper
{
public:
    explicit PaletteMapper(const ColourPalette& palette);
    // Writes width * height indices into the palette.
    void Map(const uint8_t* rgb, int width, int height, uint8_t* indices);
    // How far the pixels counted are from their nearest entries, without
    // dithering: the sum of squared differences, less the spread of the
    // pixels within each bin (the same whatever the palette). Zero for an
    // exact palette, which must then hold every colour counted.
    uint64_t QuantisationError(const PaletteBuilder& counted);

private:
    uint8_t Nearest(int r, int g, int b);
    const std::vector<uint8_t>& CandidatesOf(uint32_t block);

    ColourPalette palette;
    std::unordered_map<uint32_t, uint8_t> exactIndex;
    // For each block of 8 x 8 x 8 cells, the entries that can be the nearest
    // to some cell of it, ascending: the others are farther from all of the
    // block than one entry is from any of it. Built when first needed.
    std::vector<std::vector<uint8_t>> candidates;
    std::vector<bool> candidatesKnown;
    // Nearest palette entry per cell of 64 levels per channel, -1 unknown.
    std::vector<int16_t> nearest;
    std::vector<int32_t> errorRows[2];
};
