#pragma once
// Which pixels of a render went wrong, and how: the call raised an error, or
// a returned value was not a number, NaN, infinite or wrapped (see
// ClassifyValue). Kept by every render, in both modes.
//
// One byte per pixel, a set of ProblemBit flags, rows from the top, pixel
// (x, y) at y * width + x. The bytes are allocated only when the first
// problem is met, and zeroed by the system page by page as they are touched,
// so a clean 16384 x 16384 render costs nothing and one with a few marked
// pixels little more than the pages that hold them; a render whose every
// pixel wraps holds width * height bytes (a third of its image).

#include "core/engine/NumberConversion.h"

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <mutex>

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
    bool Empty() const { return !bytes; }
    int32_t Width() const { return width; }
    int32_t Height() const { return height; }
    // The pixel's ProblemBit flags; 0 outside the map or when it is empty.
    uint8_t At(int32_t x, int32_t y) const
    {
        if (!bytes || x < 0 || y < 0 || x >= width || y >= height)
            return 0;
        return bytes.get()[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)];
    }
    // width * height bytes, or null when Empty.
    const uint8_t* Data() const { return bytes.get(); }

private:
    friend class ProblemMapWriter;
    struct Free
    {
        void operator()(uint8_t* p) const { std::free(p); }
    };
    std::unique_ptr<uint8_t, Free> bytes;
    int32_t width = 0;
    int32_t height = 0;
};

// Fills one render's map from all its threads: each marks pixels no other
// marks (its own rows). Lives in the render call's frame beside the map.
class ProblemMapWriter
{
public:
    ProblemMapWriter(ProblemMap& map, int32_t width, int32_t height);
    ProblemMapWriter(const ProblemMapWriter&) = delete;
    ProblemMapWriter& operator=(const ProblemMapWriter&) = delete;

    void Mark(int32_t x, int32_t y, uint8_t bits);
    // The bytes, allocated on the first call; null when there is no memory.
    uint8_t* Bytes();
    int32_t Width() const { return width; }
    // Every pixel of row y (whole-image mode: a row that is not a table).
    void MarkRow(int32_t y, uint8_t bits);

private:
    ProblemMap& map;
    int32_t width;
    int32_t height;
    std::mutex allocating;
    std::atomic<uint8_t*> bytes{nullptr};
    bool allocationFailed = false;  // under the mutex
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
        if (bytes == nullptr)
            bytes = map->Bytes();
        // The caller's own pixel, inside the map.
        if (bytes != nullptr)
            bytes[static_cast<size_t>(y) * static_cast<size_t>(map->Width()) + static_cast<size_t>(x)] |=
                kBitsOfCode[code];
    }
    // The counts so far, the values recorded by code folded in.
    ProblemCounts Totals() const;
    void RecordError(int32_t x, int32_t y);
    // One value of whole-image mode.
    void RecordValue(int32_t x, int32_t y, ValueProblem value);

    static const uint8_t kBitsOfCode[125];

private:
    // The map's bytes once this thread has met them: no atomic read a pixel.
    uint8_t* bytes = nullptr;
    uint64_t byCode[125] = {};
};
