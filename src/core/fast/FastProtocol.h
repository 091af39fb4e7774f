#pragma once
// The one shared-memory block between a render and its fast-engine worker
// (tintlathe-fast-worker): this header at offset 0, then the script, the
// base images, the table, the pixel buffer and the problem map at the
// offsets it names. The worker writes only the pixels, the map and the
// fields marked "out". Plain C++ with
// no other includes of the program's, so the worker builds without wx or
// Lua 5.2.

#include <atomic>
#include <cstdint>

constexpr uint32_t kFastJobMagic = 0x544c4a46u;  // "FJLT"
constexpr uint32_t kFastJobVersion = 2;
constexpr int kFastBands = 4;

struct FastJobHeader
{
    uint32_t magic = kFastJobMagic;
    uint32_t version = kFastJobVersion;
    uint64_t totalBytes = 0;
    int32_t width = 0;
    int32_t height = 0;
    int32_t seqIndex = 0;
    float nt = 0.0f;
    int32_t imageWidth[2] = {0, 0};
    int32_t imageHeight[2] = {0, 0};
    uint64_t imageOffset[2] = {0, 0};  // 0: no image in that slot
    uint64_t tableOffset = 0;          // keys, then values, tableSize floats each
    uint64_t tableSize = 0;
    uint64_t scriptOffset = 0;         // the wrapped script, 8-bit
    uint64_t scriptBytes = 0;
    uint64_t pixelsOffset = 0;         // width * height * 3 bytes
    // width * height bytes of kFastProblem* flags, then height bytes, 1 for
    // a row with a marked pixel. Written only where a pixel has a problem:
    // the pages of a clean render are never touched and cost nothing.
    uint64_t mapOffset = 0;
    uint64_t rowMarksOffset = 0;
    int32_t keepMap = 1;               // 0: count only, mark nothing
    uint64_t memoryLimit = 0;          // each interpreter's cap in bytes
    uint64_t addressLimit = 0;         // the worker's RLIMIT_AS; 0: none
    // 0: four bands, each pixel seeing what the earlier ones of its band
    // left. Above 0: that many threads take chunkRows rows at a time from
    // nextRow, for a script whose pixels do not depend on one another.
    int32_t slices = 0;
    int32_t chunkRows = 1;
    std::atomic<int32_t> nextRow{0};
    int32_t lowerPriority = 0;  // 1: below normal, as the bands run beside a save

    // out
    std::atomic<int32_t> rowsDone{0};
    std::atomic<int32_t> finished{0};  // 1 when every band ended well
    // Values, three a pixel, as ProblemCounts counts them.
    uint64_t wrapped = 0;
    uint64_t nan = 0;
    uint64_t infinite = 0;
    uint64_t notNumber = 0;
    char failure[256] = {};  // why the worker gave up, for --verbose
};

static_assert(std::atomic<int32_t>::is_always_lock_free, "the counters are shared between processes");

// The map's flags: ProblemMap.h's ProblemBit values (the render checks they
// agree), spelt here so that the worker needs nothing else of the program's.
constexpr uint8_t kFastProblemWrapped = 2;
constexpr uint8_t kFastProblemNaN = 4;
constexpr uint8_t kFastProblemInfinite = 8;
constexpr uint8_t kFastProblemNotNumber = 16;

// Offsets in the block are rounded up to this, so every part is aligned.
constexpr uint64_t kFastJobAlign = 64;
inline uint64_t FastJobAligned(uint64_t n)
{
    return (n + kFastJobAlign - 1) / kFastJobAlign * kFastJobAlign;
}
