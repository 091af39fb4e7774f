/*
 * Reduces RGB pixels to a small palette and maps images onto it. PaletteBuilder gathers pixels
 * over any number of AddPixels calls, both as exact colours while there are at most 256 and as
 * counts and sums in a coarse colour grid. Build returns the exact colours if they fit, and
 * otherwise splits the occupied grid cells into boxes by median cut and averages each box.
 * PaletteMapper then turns pixels into palette indices, by lookup for an exact palette and by
 * nearest colour with error diffusion for the rest. It fills its search tables on demand and keeps
 * them between calls.
 */
#include "imageio/ColourPalette.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

namespace
{
// Six bits a channel give 64 levels, so a cell spans 4 values a channel and the grid has 262144
// cells.
constexpr int kBits = 6;
constexpr int kLevels = 1 << kBits;
constexpr int kShift = 8 - kBits;
// Blocks of cells for the nearest-colour search.
constexpr int kBlockBits = 3;
// There are 8 blocks a channel, each 8 cells or 32 colour values wide.
constexpr int kBlocks = 1 << kBlockBits;
constexpr int kBlockShift = kBits - kBlockBits;
constexpr int kCellsPerBlock = 1 << kBlockShift;

// Red takes the highest bits of the cell number. The colour 255, 128, 0 has the levels 63, 32, 0
// and lands in cell 63 * 4096 + 32 * 64 = 260096.
inline uint32_t BinOf(int r, int g, int b)
{
    return (uint32_t(r >> kShift) << (2 * kBits)) | (uint32_t(g >> kShift) << kBits) | uint32_t(b >> kShift);
}

// Rounds half away from zero, so dark and light errors weigh alike.
inline int RoundedSixteenths(int32_t value)
{
    // Integer division cuts towards zero, so a negative value is negated, rounded and negated
    // back: 24 gives 2 and -24 gives -2.
    return value >= 0 ? (value + 8) / 16 : -((-value + 8) / 16);
}

struct Bin
{
    uint64_t count;
    uint64_t sum[3];
    uint8_t mean[3];
};

struct Box
{
    size_t begin, end;  // into the order of the bins
    uint64_t count;
    int channel;  // the widest
    int extent;
};

// The order holds a sort key in the high half and the bin's position in
// the low one.
inline const Bin& BinAt(const std::vector<Bin>& bins, uint64_t ordered)
{
    return bins[size_t(ordered & 0xffffffffu)];
}

// Refreshes count, channel and extent from the box's range, and must run again whenever that range
// changes. Extents are taken between the cells' mean colours. On a tie the earlier channel wins,
// and starting from -1 makes channel 0 the choice for a box with a single bin.
void Measure(const std::vector<Bin>& bins, const std::vector<uint64_t>& order, Box& box)
{
    int low[3] = {255, 255, 255}, high[3] = {0, 0, 0};
    box.count = 0;
    for (size_t i = box.begin; i < box.end; ++i)
    {
        const Bin& bin = BinAt(bins, order[i]);
        box.count += bin.count;
        for (int c = 0; c < 3; ++c)
        {
            low[c] = std::min<int>(low[c], bin.mean[c]);
            high[c] = std::max<int>(high[c], bin.mean[c]);
        }
    }
    box.channel = 0;
    box.extent = -1;
    for (int c = 0; c < 3; ++c)
        if (high[c] - low[c] > box.extent)
        {
            box.extent = high[c] - low[c];
            box.channel = c;
        }
}
}  // namespace

PaletteBuilder::PaletteBuilder() : counts(size_t(kLevels) * kLevels * kLevels, 0), sums(counts.size() * 3, 0) {}

// Adds to what earlier calls gathered. The first pixel in a cell also records the cell in used,
// which is how Build and Clear find the occupied cells without walking the whole grid.
void PaletteBuilder::AddPixels(const uint8_t* rgb, size_t count)
{
    // No 24-bit colour has this value, so the first pixel is never taken for a repeat.
    uint32_t last = UINT32_MAX;
    for (size_t i = 0; i < count; ++i, rgb += 3)
    {
        const uint32_t bin = BinOf(rgb[0], rgb[1], rgb[2]);
        if (counts[bin]++ == 0)
            used.push_back(bin);
        sums[bin * 3] += rgb[0];
        sums[bin * 3 + 1] += rgb[1];
        sums[bin * 3 + 2] += rgb[2];
        if (tooMany)
            continue;
        const uint32_t colour = (uint32_t(rgb[0]) << 16) | (uint32_t(rgb[1]) << 8) | rgb[2];
        // Runs of one colour skip the set lookup.
        if (colour == last)
            continue;
        last = colour;
        distinct.insert(colour);
        // The 257th colour ends exact counting until Clear. The set is emptied, while the counts
        // and sums go on for the median cut.
        if (distinct.size() > 256)
        {
            tooMany = true;
            distinct.clear();
        }
    }
}

// Changes nothing in the builder, so more pixels may be added afterwards and the palette built
// again. The result can hold fewer colours than maxColours, and with no pixels it is a single
// black.
ColourPalette PaletteBuilder::Build(int maxColours) const
{
    ColourPalette palette;
    if (!tooMany && !distinct.empty() && distinct.size() <= size_t(maxColours))
    {
        std::vector<uint32_t> sorted(distinct.begin(), distinct.end());
        std::sort(sorted.begin(), sorted.end());  // the same palette every time
        for (uint32_t colour : sorted)
            palette.colours.push_back({uint8_t(colour >> 16), uint8_t(colour >> 8), uint8_t(colour)});
        palette.exact = true;
        return palette;
    }

    // In bin order, so that the same pixels give the same palette whatever
    // order they came in.
    std::vector<uint32_t> usedBins(used);
    std::sort(usedBins.begin(), usedBins.end());
    std::vector<Bin> bins;
    bins.reserve(usedBins.size());
    for (const uint32_t i : usedBins)
    {
        Bin bin;
        bin.count = counts[i];
        for (int c = 0; c < 3; ++c)
        {
            bin.sum[c] = sums[size_t(i) * 3 + c];
            // Half the count is added to round to nearest: a sum of 10 over 4 pixels gives (10 +
            // 2) / 4 = 3. A used cell has at least one pixel, so the division is sound.
            bin.mean[c] = uint8_t((bin.sum[c] + bin.count / 2) / bin.count);
        }
        bins.push_back(bin);
    }
    if (bins.empty())
    {
        palette.colours.push_back({0, 0, 0});
        return palette;
    }

    std::vector<uint64_t> order(bins.size());
    for (size_t i = 0; i < bins.size(); ++i)
        order[i] = i;
    // Boxes are ranges of order that do not overlap and together cover all bins. A split sorts
    // only its own range, so the other boxes keep their bins.
    std::vector<Box> boxes(1);
    boxes[0].begin = 0;
    boxes[0].end = bins.size();
    Measure(bins, order, boxes[0]);
    while (boxes.size() < size_t(maxColours))
    {
        // The box that spreads most colour over most pixels goes first.
        size_t pick = boxes.size();
        double best = 0;
        for (size_t i = 0; i < boxes.size(); ++i)
        {
            const Box& box = boxes[i];
            // A box with one bin cannot be divided.
            if (box.end - box.begin < 2 || box.extent <= 0)
                continue;
            const double score = double(box.extent) * double(box.count);
            if (score > best)
            {
                best = score;
                pick = i;
            }
        }
        // No box can be split further, so the palette stays smaller than asked.
        if (pick == boxes.size())
            break;
        Box box = boxes[pick];
        const int channel = box.channel;
        // By the channel, then by the whole colour; no two bins have the
        // same mean, so the order is fully determined. Plain integers sort
        // much faster than the bins themselves.
        for (size_t i = box.begin; i < box.end; ++i)
        {
            // An earlier split may have left its sort key in the high half; only the position is
            // kept before the new key goes in.
            const uint64_t position = order[i] & 0xffffffffu;
            const uint8_t* mean = bins[size_t(position)].mean;
            const uint64_t key = (uint64_t(mean[channel]) << 24) | (uint64_t(mean[0]) << 16)
                                 | (uint64_t(mean[1]) << 8) | mean[2];
            order[i] = (key << 32) | position;
        }
        std::sort(order.begin() + long(box.begin), order.begin() + long(box.end));
        // Split at the weighted median, leaving at least one bin each side.
        uint64_t seen = 0;
        size_t split = box.begin + 1;
        // With counts of 5, 1 and 1 the first bin already holds half of the 7 pixels, so the split
        // falls right after it. Stopping one short of the end keeps the upper box from being
        // empty.
        for (size_t i = box.begin; i < box.end - 1; ++i)
        {
            seen += BinAt(bins, order[i]).count;
            split = i + 1;
            if (seen * 2 >= box.count)
                break;
        }
        // Both halves start as copies and still carry the old count and extent until they are
        // measured. The lower one takes over the old place and the upper one goes to the end.
        Box low = box, high = box;
        low.end = split;
        high.begin = split;
        Measure(bins, order, low);
        Measure(bins, order, high);
        boxes[pick] = low;
        boxes.push_back(high);
    }

    for (const Box& box : boxes)
    {
        // The average comes from the pixel sums, not from the rounded cell means, so each pixel
        // weighs the same and rounding happens once.
        uint64_t total[3] = {0, 0, 0};
        for (size_t i = box.begin; i < box.end; ++i)
            for (int c = 0; c < 3; ++c)
                total[c] += BinAt(bins, order[i]).sum[c];
        PaletteColour colour;
        for (int c = 0; c < 3; ++c)
            colour[c] = uint8_t((total[c] + box.count / 2) / box.count);
        palette.colours.push_back(colour);
    }
    return palette;
}

// Resets only the cells listed in used, so the cost follows the number of occupied cells. The list
// must therefore be emptied after this loop, not before.
void PaletteBuilder::Clear()
{
    for (const uint32_t bin : used)
    {
        counts[bin] = 0;
        sums[size_t(bin) * 3] = sums[size_t(bin) * 3 + 1] = sums[size_t(bin) * 3 + 2] = 0;
    }
    used.clear();
    distinct.clear();
    tooMany = false;
}

// Prepares the one lookup that the kind of palette needs. An exact palette gets a table from
// colour to index; any other gets a cache with -1 for cells not yet asked about, and candidate
// lists that start out unknown.
PaletteMapper::PaletteMapper(const ColourPalette& chosen) : palette(chosen)
{
    if (palette.exact)
    {
        for (size_t i = 0; i < palette.colours.size(); ++i)
        {
            const PaletteColour& c = palette.colours[i];
            exactIndex[(uint32_t(c[0]) << 16) | (uint32_t(c[1]) << 8) | c[2]] = uint8_t(i);
        }
    }
    else
    {
        nearest.assign(size_t(kLevels) * kLevels * kLevels, -1);
        candidates.resize(size_t(kBlocks) * kBlocks * kBlocks);
        candidatesKnown.assign(candidates.size(), false);
    }
}

// Lists, once per block, the palette entries that can be nearest to some cell centre in it. An
// entry is left out when even its closest distance to the block exceeds the bound, because another
// entry is then nearer everywhere. Indices are stored in ascending order, which Nearest needs to
// settle ties.
const std::vector<uint8_t>& PaletteMapper::CandidatesOf(uint32_t block)
{
    std::vector<uint8_t>& list = candidates[block];
    if (candidatesKnown[block])
        return list;
    candidatesKnown[block] = true;
    // The centres of the block's cells span low .. high per channel; only
    // those are ever asked about.
    const int half = (1 << kShift) / 2;
    int low[3], high[3];
    const int index[3] = {int(block >> (2 * kBlockBits)), int((block >> kBlockBits) & (kBlocks - 1)),
                          int(block & (kBlocks - 1))};
    for (int c = 0; c < 3; ++c)
    {
        // For block index 6 the cells are 48 to 55, so the centres run from 194 to 222.
        low[c] = ((index[c] * kCellsPerBlock) << kShift) + half;
        high[c] = (((index[c] + 1) * kCellsPerBlock - 1) << kShift) + half;
    }
    // The nearest entry of any point in the block is at most bound away.
    std::vector<int> closest(palette.colours.size());
    int bound = INT_MAX;
    for (size_t i = 0; i < palette.colours.size(); ++i)
    {
        int nearDistance = 0, farDistance = 0;
        for (int c = 0; c < 3; ++c)
        {
            const int v = palette.colours[i][size_t(c)];
            // A palette value of 100 against the span 194 to 222 is 94 outside it, and 122 from
            // its far end. Inside the span the near distance is 0.
            const int outside = v < low[c] ? low[c] - v : v > high[c] ? v - high[c] : 0;
            const int far = std::max(std::abs(v - low[c]), std::abs(v - high[c]));
            nearDistance += outside * outside;
            farDistance += far * far;
        }
        closest[i] = nearDistance;
        // The entry whose farthest point is closest sets the bound, since it is within that
        // distance of the whole block. All distances here are squared.
        bound = std::min(bound, farDistance);
    }
    for (size_t i = 0; i < palette.colours.size(); ++i)
        if (closest[i] <= bound)
            list.push_back(uint8_t(i));
    return list;
}

// Gives one answer for a whole cell and remembers it. For a red of 200 the cell is 50, its centre
// 202 and its block 6. The inputs must lie within 0 to 255, and the palette must not be exact, as
// the tables are set up only for the other kind.
uint8_t PaletteMapper::Nearest(int r, int g, int b)
{
    const uint32_t bin = BinOf(r, g, b);
    int16_t& cached = nearest[bin];
    if (cached >= 0)
        return uint8_t(cached);
    // Judged from the cell's centre, so the answer does not depend on which
    // colour of the cell came first; the diffused error makes up the rest.
    const int half = (1 << kShift) / 2;
    const int centre[3] = {((r >> kShift) << kShift) + half, ((g >> kShift) << kShift) + half,
                           ((b >> kShift) << kShift) + half};
    const uint32_t block = (uint32_t(r >> (kShift + kBlockShift)) << (2 * kBlockBits))
                           | (uint32_t(g >> (kShift + kBlockShift)) << kBlockBits)
                           | uint32_t(b >> (kShift + kBlockShift));
    // The first of the closest, as trying every entry in turn would find.
    int bestDistance = INT_MAX;
    int best = 0;
    for (const uint8_t i : CandidatesOf(block))
    {
        const PaletteColour& c = palette.colours[i];
        const int dr = c[0] - centre[0], dg = c[1] - centre[1], db = c[2] - centre[2];
        const int distance = dr * dr + dg * dg + db * db;
        // A strict comparison keeps the lowest index among equally near entries.
        if (distance < bestDistance)
        {
            bestDistance = distance;
            best = i;
        }
    }
    cached = int16_t(best);
    return uint8_t(best);
}

// Sums the squared colour distance to the nearest entry, weighted by each bin's pixel count. It
// works on the bins without diffusion and fills the same cache that Map uses.
uint64_t PaletteMapper::QuantisationError(const PaletteBuilder& counted)
{
    if (palette.exact)
        return 0;
    uint64_t total = 0;
    counted.ForEachBin([&](uint64_t count, int r, int g, int b) {
        const PaletteColour& got = palette.colours[Nearest(r, g, b)];
        const int dr = r - got[0], dg = g - got[1], db = b - got[2];
        total += count * uint64_t(dr * dr + dg * dg + db * db);
    });
    return total;
}

// Writes one index per pixel, row by row from the top. For a palette that is not exact, each
// pixel's error is spread over its neighbours in the Floyd-Steinberg pattern, so flat areas
// average out to the wanted colour.
void PaletteMapper::Map(const uint8_t* rgb, int width, int height, uint8_t* indices)
{
    const size_t pixels = size_t(width) * size_t(height);
    if (palette.exact)
    {
        for (size_t i = 0; i < pixels; ++i, rgb += 3)
        {
            const auto found = exactIndex.find((uint32_t(rgb[0]) << 16) | (uint32_t(rgb[1]) << 8) | rgb[2]);
            // A colour that the exact palette lacks gets index 0.
            indices[i] = found != exactIndex.end() ? found->second : 0;
        }
        return;
    }
    // Errors in sixteenths, one pixel of margin on each side.
    const size_t rowLength = (size_t(width) + 2) * 3;
    // Starting from zero keeps the error of one image out of the next.
    for (auto& row : errorRows)
        row.assign(rowLength, 0);
    for (int y = 0; y < height; ++y)
    {
        std::vector<int32_t>& current = errorRows[y & 1];
        std::vector<int32_t>& next = errorRows[(y + 1) & 1];
        std::fill(next.begin(), next.end(), 0);
        // Rows run alternately left to right and right to left, so that the error does not always
        // drift the same way. The sign of step mirrors the pattern to match.
        const bool leftToRight = (y & 1) == 0;
        const int step = leftToRight ? 1 : -1;
        for (int i = 0; i < width; ++i)
        {
            const int x = leftToRight ? i : width - 1 - i;
            const size_t source = (size_t(y) * size_t(width) + size_t(x)) * 3;
            // The margin shifts pixel 0 to entries 3 to 5, so its outer neighbour falls on entries
            // 0 to 2 and the edges need no special case. Error put in the margin is not read.
            const long cell = long(x + 1) * 3;
            const long side = long(step) * 3;
            int wanted[3];
            for (int c = 0; c < 3; ++c)
                wanted[c] = std::clamp(int(rgb[source + c]) + RoundedSixteenths(current[size_t(cell + c)]), 0, 255);
            const uint8_t index = Nearest(wanted[0], wanted[1], wanted[2]);
            indices[size_t(y) * size_t(width) + size_t(x)] = index;
            const PaletteColour& got = palette.colours[index];
            for (int c = 0; c < 3; ++c)
            {
                // The error is measured from the clamped value, so what lies beyond 0 to 255 is
                // dropped and cannot build up.
                const int error = wanted[c] - got[c];
                // The weights 7, 3, 5 and 1 add up to 16, so the whole error is passed on. An
                // error of 10 puts 70 sixteenths on the next pixel, which alone would round to 4
                // there.
                current[size_t(cell + side + c)] += error * 7;
                next[size_t(cell - side + c)] += error * 3;
                next[size_t(cell + c)] += error * 5;
                next[size_t(cell + side + c)] += error;
            }
        }
        std::fill(current.begin(), current.end(), 0);
    }
}
