#pragma once
// Which pixels of a render went wrong, and how: the call raised an error, or
// a returned value was not a number, NaN, infinite or wrapped (see
// ClassifyValue). Kept by every render, in both modes.
//
// One byte per pixel, a set of ProblemBit flags, held row by row: a row's
// bytes are allocated when its first problem is met, by the one thread that
// renders that row (bands and slices own whole rows), so no thread waits for
// another and none zeroes more than its own row. A clean 16384 x 16384
// render holds only the table of rows (8 bytes a row, 128 KiB); one with a
// few marked pixels adds 16 KiB a marked row; a render whose every pixel
// wraps holds width * height bytes (a third of its image).

#include "core/engine/NumberConversion.h"

#include <cstdint>
#include <cstdlib>
#include <memory>

enum ProblemBit : uint8_t
{
    kProblemError = 1,      // the call raised an error (nothing was returned)
    kProblemWrapped = 2,    // a finite value outside 0..255
    kProblemNaN = 4,
    kProblemInfinite = 8,
    kProblemNotNumber = 16,
};

inline uint8_t ProblemBitFor(ValueProblem problem)
{
    return problem == ValueProblem::None ? 0 : static_cast<uint8_t>(1u << static_cast<unsigned>(problem));
}

// The kinds in the order the legend lists them and in which one wins a pixel
// that has several: the most telling first.
constexpr int kProblemKindCount = 5;
extern const ProblemBit kProblemKinds[kProblemKindCount];

// The kind a marked pixel is shown as; 0 for an unmarked one.
ProblemBit ShownProblem(uint8_t bits);

// The colour that marks a kind, on the preview and in the renderer's map;
// all bright and saturated, so they stand out from most pictures.
struct ProblemColour
{
    unsigned char r, g, b;
};
ProblemColour ColourOfProblem(ProblemBit kind);
// "error", "not a number", "NaN", "infinite", "wrapped".
const char* NameOfProblem(ProblemBit kind);

// Errors count calls (pixels); the other kinds count values, three a pixel,
// as the bytes are counted.
struct ProblemCounts
{
    uint64_t errors = 0;
    uint64_t notNumber = 0;
    uint64_t nan = 0;
    uint64_t infinite = 0;
    uint64_t wrapped = 0;

    uint64_t Of(ProblemBit kind) const;
    bool Any() const { return (errors | notNumber | nan | infinite | wrapped) != 0; }
    ProblemCounts& operator+=(const ProblemCounts& other);
};

class ProblemMap
{
public:
    // No pixel marked (or nothing rendered, or no memory for the map).
    bool Empty() const;
    int32_t Width() const { return width; }
    int32_t Height() const { return height; }
    // The pixel's ProblemBit flags; 0 outside the map or where none is kept.
    uint8_t At(int32_t x, int32_t y) const
    {
        if (!rows || x < 0 || y < 0 || x >= width || y >= height)
            return 0;
        const uint8_t* row = rows.get()[y];
        return row != nullptr ? row[x] : 0;
    }

    ProblemMap() = default;
    ~ProblemMap();
    ProblemMap(ProblemMap&& other) noexcept;
    ProblemMap& operator=(ProblemMap&& other) noexcept;

private:
    friend class ProblemMapWriter;
    void Clear();
    struct Free
    {
        void operator()(uint8_t** p) const { std::free(p); }
    };
    // height row pointers, each null or width bytes (calloc'd).
    std::unique_ptr<uint8_t*, Free> rows;
    int32_t width = 0;
    int32_t height = 0;
};

// Fills one render's map from all its threads; each marks only rows it
// renders. Lives in the render call's frame beside the map.
class ProblemMapWriter
{
public:
    ProblemMapWriter(ProblemMap& map, int32_t width, int32_t height);
    ProblemMapWriter(const ProblemMapWriter&) = delete;
    ProblemMapWriter& operator=(const ProblemMapWriter&) = delete;

    // Row y's bytes, allocated on the first call; null when there is no
    // memory (the counts still hold) or y is outside.
    uint8_t* Row(int32_t y);
    void Mark(int32_t x, int32_t y, uint8_t bits);
    // Every pixel of row y (whole-image mode: a row that is not a table).
    void MarkRow(int32_t y, uint8_t bits);

private:
    ProblemMap& map;
};

// One thread's share of a render's problems: counted here, added up once at
// the end, and marked in the shared map.
struct PixelProblems
{
    ProblemCounts counts;
    ProblemMapWriter* map = nullptr;  // null: counted only
    // False only to measure what keeping the map costs: then only wrapped
    // values are counted, NaN and infinities among them, and nothing marked.
    bool keep = true;

    // The pixel's three values, code = v0 + 5 * v1 + 25 * v2 of their
    // ValueProblems, not 0. Two increments and a store: when every pixel
    // wraps it runs for every pixel.
    void Record(int32_t x, int32_t y, unsigned code)
    {
        ++byCode[code];
        if (map == nullptr)
            return;
        if (y != rowY)
        {
            row = map->Row(y);
            rowY = y;
        }
        // The caller's own pixel, inside the map.
        if (row != nullptr)
            row[x] |= kBitsOfCode[code];
    }
    // The counts so far, the values recorded by code folded in.
    ProblemCounts Totals() const;
    void RecordError(int32_t x, int32_t y);
    // One value of whole-image mode.
    void RecordValue(int32_t x, int32_t y, ValueProblem value);

    static const uint8_t kBitsOfCode[125];

private:
    // The row last marked, kept for the next pixel of it.
    uint8_t* row = nullptr;
    int32_t rowY = -1;
    uint64_t byCode[125] = {};
};
