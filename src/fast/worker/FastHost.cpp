/*
 * Gives the worker's Lua code C entry points for sampling, table lookup, random numbers, storing
 * pixels and sharing out rows. The sampling calls narrow their double arguments, ask the engine
 * function with the shared host context and pack the colour into one double. tl_store writes a
 * pixel's bytes and, if a value has a problem, tallies it per thread and flags it in the shared
 * map. ThreadProblems later turns the calling thread's tally into counts, so it must run on the
 * thread that did the storing.
 */
#include "fast/worker/FastHost.h"

#include "core/engine/NumberConversion.h"

#include <cmath>
#include <initializer_list>

// Built on first use, which the language makes thread-safe; filling in the fields afterwards has
// no such protection.
FastHostState& FastHost()
{
    static FastHostState state;
    return state;
}

namespace
{

// A pixel's three values as one code, c0 + 5 * c1 + 25 * c2 of their
// ValueProblems: when every pixel has a problem, one increment and one
// store a pixel, the kinds sorted out once at the end.
struct ThreadCodes
{
    uint64_t byCode[125] = {};
    // The pixels of the row last marked: its mark is not written again, as
    // the marks of rows other threads render share its cache line.
    size_t rowFirst = 0, rowEnd = 0;
};
thread_local ThreadCodes threadCodes;

// Indexed by one base-5 digit of a code; ThreadProblems reads the digits in the same order, so the
// two must change together.
constexpr uint8_t kBitOfKind[5] = {0, kFastProblemWrapped, kFastProblemNaN, kFastProblemInfinite,
                                   kFastProblemNotNumber};

// Code 42 is 2 + 5 * 3 + 25 * 1, so its entry joins the NaN, infinite and wrapped bits.
struct BitsOfCode
{
    uint8_t bits[125] = {};
    constexpr BitsOfCode()
    {
        for (int c = 0; c < 125; ++c)
            bits[c] = kBitOfKind[c % 5] | kBitOfKind[c / 5 % 5] | kBitOfKind[c / 25];
    }
};
constexpr BitsOfCode kBitsOfCode;

unsigned Code(double v, bool isNumber)
{
    // The result must stay within 0 to 4, or the combined code would run past the 125 entries.
    return static_cast<unsigned>(ClassifyValue(v, isNumber));
}

}  // namespace

FastProblemCounts ThreadProblems()
{
    FastProblemCounts counts;
    // Code 0 has no problem in any channel, so it is left out. Counts are of values, not pixels:
    // ten pixels with code 6 (1 + 5 * 1) add 20 to wrapped.
    for (int c = 1; c < 125; ++c)
    {
        const uint64_t n = threadCodes.byCode[c];
        for (int kind : {c % 5, c / 5 % 5, c / 25})
        {
            uint64_t* slot = kind == 1 ? &counts.wrapped
                             : kind == 2 ? &counts.nan
                             : kind == 3 ? &counts.infinite
                             : kind == 4 ? &counts.notNumber
                                         : nullptr;
            if (slot != nullptr)
                *slot += n;
        }
    }
    return counts;
}

namespace
{

double Packed(const Rgb& c)
{
    // The colour 1, 2, 3 packs to 66051; whole numbers this small are exact in a double.
    return static_cast<double>(c.r) * 65536.0 + static_cast<double>(c.g) * 256.0 + static_cast<double>(c.b);
}

Quad QuadOf(double x1, double y1, double x2, double y2, double x3, double y3, double x4, double y4)
{
    Quad q;
    const double xs[4] = {x1, x2, x3, x4};
    const double ys[4] = {y1, y2, y3, y4};
    for (int k = 0; k < 4; ++k)
    {
        q.x[k] = FloatFromNumber(xs[k]);
        q.y[k] = FloatFromNumber(ys[k]);
    }
    return q;
}

}  // namespace

extern "C" {

double tl_get_rgb(double slot, double x, double y, double wrap)
{
    return Packed(GetRGB(FastHost().host, SlotFromNumber(slot), FloatFromNumber(x), FloatFromNumber(y),
                         WrapFromNumber(wrap)));
}

double tl_get_rgb_normal(double slot, double u, double v, double wrap)
{
    return Packed(GetRGBNormal(FastHost().host, SlotFromNumber(slot), FloatFromNumber(u), FloatFromNumber(v),
                               WrapFromNumber(wrap)));
}

double tl_get_rgb_quad(double slot, double x1, double y1, double x2, double y2, double x3, double y3, double x4,
                       double y4)
{
    return Packed(GetRGBQuad(FastHost().host, SlotFromNumber(slot), QuadOf(x1, y1, x2, y2, x3, y3, x4, y4)));
}

double tl_get_rgb_quad_normal(double slot, double x1, double y1, double x2, double y2, double x3, double y3,
                              double x4, double y4)
{
    return Packed(
        GetRGBQuadNormal(FastHost().host, SlotFromNumber(slot), QuadOf(x1, y1, x2, y2, x3, y3, x4, y4)));
}

double tl_get_table_value(double key)
{
    return static_cast<double>(TableLookup(FastHost().host, FloatFromNumber(key)));
}

double tl_udf1(double a1, double a2, double a3, double a4, double a5)
{
    return Packed(UserDefinedFunction01(FastHost().host, FloatFromNumber(a1), FloatFromNumber(a2),
                                        FloatFromNumber(a3), FloatFromNumber(a4), FloatFromNumber(a5)));
}

double tl_udf2(double a1, double a2, double a3, double a4, double a5, double a6)
{
    return Packed(UserDefinedFunction02(FastHost().host, FloatFromNumber(a1), FloatFromNumber(a2),
                                        FloatFromNumber(a3), FloatFromNumber(a4), FloatFromNumber(a5),
                                        FloatFromNumber(a6)));
}

double tl_ratio(double a, double b)
{
    // Both operands and the quotient are rounded to float, so 1 / 3 differs from the double
    // quotient from about the eighth digit on.
    return static_cast<double>(static_cast<float>(a) / static_cast<float>(b));
}

void tl_store(double at, double r, double g, double b, int notNumbers)
{
    // The offset counts bytes, three to a pixel, and the division by 3 below relies on that.
    unsigned char* out = FastHost().pixels + static_cast<size_t>(at);
    out[0] = LowByte(r);
    out[1] = LowByte(g);
    out[2] = LowByte(b);
    // The single | evaluates all three tests and leaves one branch for the usual clean pixel.
    // notNumbers is tested separately because such values arrive as 0, which does not wrap.
    if (!(WrapsByte(r) | WrapsByte(g) | WrapsByte(b)) && notNumbers == 0)
        return;
    // A wrapped r, a good g and a b that was not a number give 1 + 0 + 100 = 101.
    const unsigned code = Code(r, (notNumbers & 1) == 0) + 5 * Code(g, (notNumbers & 2) == 0)
                          + 25 * Code(b, (notNumbers & 4) == 0);
    ++threadCodes.byCode[code];
    FastHostState& state = FastHost();
    // Without a map the tally above is still kept; only the per-pixel flags and row marks are
    // skipped.
    if (!state.keepMap)
        return;
    // Each pixel is stored once, by the thread that renders its whole row:
    // plain stores, and no read that would fault a fresh page in twice.
    const size_t pixel = static_cast<size_t>(at) / 3;
    state.map[pixel] = kBitsOfCode.bits[code];
    ThreadCodes& mine = threadCodes;
    // One unsigned comparison checks both ends, as a pixel before rowFirst wraps to a huge number.
    // With width 100 and row 2 marked, pixel 299 gives 99 and returns, while pixel 199 goes on to
    // mark row 1.
    if (pixel - mine.rowFirst < mine.rowEnd - mine.rowFirst)
        return;
    const size_t width = static_cast<size_t>(state.width);
    const size_t y = pixel / width;
    mine.rowFirst = y * width;
    mine.rowEnd = mine.rowFirst + width;
    state.rowMarks[y] = 1;
}

void tl_row_done(void)
{
    // Relaxed order makes this a bare count: seeing it rise does not by itself make the row's
    // pixels visible to another thread.
    FastHost().header->rowsDone.fetch_add(1, std::memory_order_relaxed);
}

double tl_take_rows(void)
{
    FastJobHeader& header = *FastHost().header;
    // The atomic add hands each caller a different chunk. With height 100 and chunks of 32 the
    // answers are 0, 32, 64, 96, then -1; the last chunk is short, so the caller must stop at the
    // height.
    const int32_t first = header.nextRow.fetch_add(header.chunkRows, std::memory_order_relaxed);
    return first < header.height ? first : -1;
}

double tl_random(int band)
{
    // The remainder is below kMax, so the result never reaches 1. The band's generator must have
    // been set, as the pointer is not checked.
    return static_cast<double>(FastHost().random[band]->Next() % RandGenerator::kMax)
           / static_cast<double>(RandGenerator::kMax);
}

void tl_random_seed(int band, double seed)
{
    RandGenerator& generator = *FastHost().random[band];
    generator.Seed(static_cast<uint32_t>(seed));
    generator.Next();  // as Lua 5.2 does after seeding
}

double tl_pow(double a, double b)
{
    return std::pow(a, b);
}

}  // extern "C"
