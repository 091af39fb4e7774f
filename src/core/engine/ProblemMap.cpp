/*
 * Collects what went wrong at the pixels of a render, as counts by kind and as a map with a byte
 * of problem bits per pixel. ProblemMapWriter allocates a row when it is first marked, so an
 * untouched row costs one null pointer. PixelProblems tallies combinations of three values under
 * one code, which Totals later expands into counts.
 */
#include "core/engine/ProblemMap.h"

#include <initializer_list>

// The order is a priority: ShownProblem takes the first match, so a pixel with both NaN and
// wrapped bits shows as NaN.
const ProblemBit kProblemKinds[kProblemKindCount] = {kProblemError, kProblemNaN, kProblemInfinite, kProblemNotNumber,
                                                     kProblemWrapped};

ProblemBit ShownProblem(uint8_t bits)
{
    for (ProblemBit kind : kProblemKinds)
        if ((bits & kind) != 0)
            return kind;
    // With no known bit set the result is no kind at all, which ColourOfProblem paints black and
    // NameOfProblem leaves empty.
    return static_cast<ProblemBit>(0);
}

ProblemColour ColourOfProblem(ProblemBit kind)
{
    switch (kind)
    {
    case kProblemError:
        return {255, 0, 0};
    case kProblemNaN:
        return {255, 0, 255};
    case kProblemInfinite:
        return {0, 255, 255};
    case kProblemNotNumber:
        return {255, 140, 0};
    case kProblemWrapped:
        return {255, 255, 0};
    }
    return {0, 0, 0};
}

const char* NameOfProblem(ProblemBit kind)
{
    switch (kind)
    {
    case kProblemError:
        return "error";
    case kProblemNaN:
        return "NaN";
    case kProblemInfinite:
        return "infinite";
    case kProblemNotNumber:
        return "not a number";
    case kProblemWrapped:
        return "wrapped";
    }
    return "";
}

uint64_t ProblemCounts::Of(ProblemBit kind) const
{
    switch (kind)
    {
    case kProblemError:
        return errors;
    case kProblemNaN:
        return nan;
    case kProblemInfinite:
        return infinite;
    case kProblemNotNumber:
        return notNumber;
    case kProblemWrapped:
        return wrapped;
    }
    return 0;
}

ProblemCounts& ProblemCounts::operator+=(const ProblemCounts& other)
{
    errors += other.errors;
    notNumber += other.notNumber;
    nan += other.nan;
    infinite += other.infinite;
    wrapped += other.wrapped;
    return *this;
}

// Looks for allocated rows, not for set bits: a row marked with 0 would already count.
bool ProblemMap::Empty() const
{
    if (rows)
        for (int32_t y = 0; y < height; ++y)
            if (rows.get()[y] != nullptr)
                return false;
    return true;
}

void ProblemMap::Clear()
{
    // Needs the height the rows were allocated with; free accepts the null of a row never marked.
    if (rows)
        for (int32_t y = 0; y < height; ++y)
            std::free(rows.get()[y]);
    rows.reset();
}

ProblemMap::~ProblemMap()
{
    Clear();
}

ProblemMap::ProblemMap(ProblemMap&& other) noexcept
    : rows(std::move(other.rows)), width(other.width), height(other.height)
{
    other.width = other.height = 0;
}

ProblemMap& ProblemMap::operator=(ProblemMap&& other) noexcept
{
    if (this != &other)
    {
        // Must come before height is overwritten, or the old rows would be freed by the wrong
        // count.
        Clear();
        rows = std::move(other.rows);
        width = other.width;
        height = other.height;
        other.width = other.height = 0;
    }
    return *this;
}

ProblemMapWriter::ProblemMapWriter(ProblemMap& target, int32_t mapWidth, int32_t mapHeight) : map(target)
{
    // Frees the target's earlier rows while its old height still stands.
    map.Clear();
    map.width = mapWidth > 0 ? mapWidth : 0;
    map.height = mapHeight > 0 ? mapHeight : 0;
    // The table of rows only; a failed allocation leaves a map that keeps nothing.
    if (map.width > 0 && map.height > 0)
        map.rows.reset(static_cast<uint8_t**>(std::calloc(static_cast<size_t>(map.height), sizeof(uint8_t*))));
}

uint8_t* ProblemMapWriter::Row(int32_t y)
{
    if (!map.rows || y < 0 || y >= map.height)
        return nullptr;
    // A reference, so the new row is stored in the table. If the allocation fails the entry stays
    // null, this mark is dropped and the next call tries again.
    uint8_t*& row = map.rows.get()[y];
    if (row == nullptr)
        row = static_cast<uint8_t*>(std::calloc(static_cast<size_t>(map.width), 1));
    return row;
}

void ProblemMapWriter::Mark(int32_t x, int32_t y, uint8_t bits)
{
    if (x < 0 || x >= map.width)
        return;
    if (uint8_t* row = Row(y))
        row[x] |= bits;
}

void ProblemMapWriter::MarkRow(int32_t y, uint8_t bits)
{
    if (uint8_t* row = Row(y))
        for (int32_t x = 0; x < map.width; ++x)
            row[x] |= bits;
}

namespace
{

inline void Count(ProblemCounts& counts, ValueProblem value)
{
    // errors, wrapped, nan, infinite, notNumber by ValueProblem's order; no branch.
    uint64_t* const slots[5] = {&counts.errors, &counts.wrapped, &counts.nan, &counts.infinite, &counts.notNumber};
    static_assert(static_cast<int>(ValueProblem::NotNumber) == 4, "one slot a kind");
    // None lands on a scratch count, taken back.
    ++*slots[static_cast<int>(value)];
    counts.errors -= value == ValueProblem::None ? 1 : 0;
}

}  // namespace

// A code holds three ValueProblem values in base 5, the first as the units, as CallPixel packs
// them. Code 36 is 1 + 5 * 2 + 25 * 1: wrapped, NaN, wrapped, so its entry joins the wrapped and
// NaN bits.
const uint8_t PixelProblems::kBitsOfCode[125] = {
// The bits of the three values a code stands for.
#define TL_B(c)                                                                                                  \
    static_cast<uint8_t>(ProblemBitFor(static_cast<ValueProblem>((c) % 5))                                     \
                         | ProblemBitFor(static_cast<ValueProblem>((c) / 5 % 5))                               \
                         | ProblemBitFor(static_cast<ValueProblem>((c) / 25)))
#define TL_B5(c) TL_B(c), TL_B(c + 1), TL_B(c + 2), TL_B(c + 3), TL_B(c + 4)
#define TL_B25(c) TL_B5(c), TL_B5(c + 5), TL_B5(c + 10), TL_B5(c + 15), TL_B5(c + 20)
    TL_B25(0), TL_B25(25), TL_B25(50), TL_B25(75), TL_B25(100)
#undef TL_B25
#undef TL_B5
#undef TL_B
};

ProblemCounts PixelProblems::Totals() const
{
    // Starts from what was counted directly: errors, RecordValue's values and the wraps CallPixel
    // adds when it keeps no problems.
    ProblemCounts total = counts;
    // Code 0 is three values without a problem, so it adds nothing.
    for (unsigned code = 1; code < 125; ++code)
    {
        const uint64_t n = byCode[code];
        if (n == 0)
            continue;
        ProblemCounts one;
        for (unsigned v : {code % 5, code / 5 % 5, code / 25})
            Count(one, static_cast<ValueProblem>(v));
        // Values are counted, not pixels: code 36 met 10 times adds 20 to wrapped and 10 to nan.
        total.wrapped += one.wrapped * n;
        total.nan += one.nan * n;
        total.infinite += one.infinite * n;
        total.notNumber += one.notNumber * n;
    }
    return total;
}

void PixelProblems::RecordError(int32_t x, int32_t y)
{
    ++counts.errors;
    if (map != nullptr)
        map->Mark(x, y, kProblemError);
}

void PixelProblems::RecordValue(int32_t x, int32_t y, ValueProblem value)
{
    Count(counts, value);
    // Marking None would allocate the row, and Empty would then report a problem where there is
    // none.
    if (map != nullptr && value != ValueProblem::None)
        map->Mark(x, y, ProblemBitFor(value));
}
