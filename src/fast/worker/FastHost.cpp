#include "fast/worker/FastHost.h"

#include "core/engine/NumberConversion.h"

#include <cmath>

FastHostState& FastHost()
{
    static FastHostState state;
    return state;
}

FastProblemCounts& ThreadProblems()
{
    static thread_local FastProblemCounts counts;
    return counts;
}

namespace
{

// One value's flag, counted; as ClassifyValue sorts it.
uint8_t CountValue(FastProblemCounts& counts, double v, bool isNumber)
{
    switch (ClassifyValue(v, isNumber))
    {
    case ValueProblem::None:
        return 0;
    case ValueProblem::Wrapped:
        ++counts.wrapped;
        return kFastProblemWrapped;
    case ValueProblem::NaN:
        ++counts.nan;
        return kFastProblemNaN;
    case ValueProblem::Infinite:
        ++counts.infinite;
        return kFastProblemInfinite;
    case ValueProblem::NotNumber:
        ++counts.notNumber;
        return kFastProblemNotNumber;
    }
    return 0;
}

// Out of line: the usual pixel never comes here.
[[gnu::noinline]] void NoteProblems(double at, double r, double g, double b, int notNumbers)
{
    FastHostState& state = FastHost();
    FastProblemCounts& counts = ThreadProblems();
    const uint8_t bits = CountValue(counts, r, (notNumbers & 1) == 0) | CountValue(counts, g, (notNumbers & 2) == 0)
                         | CountValue(counts, b, (notNumbers & 4) == 0);
    if (!state.keepMap || bits == 0)
        return;
    // The thread renders this pixel's whole row, so nobody else writes here.
    const size_t pixel = static_cast<size_t>(at) / 3;
    state.map[pixel] |= bits;
    state.rowMarks[pixel / static_cast<size_t>(state.width)] = 1;
}

double Packed(const Rgb& c)
{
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
    return static_cast<double>(static_cast<float>(a) / static_cast<float>(b));
}

void tl_store(double at, double r, double g, double b, int notNumbers)
{
    unsigned char* out = FastHost().pixels + static_cast<size_t>(at);
    out[0] = LowByte(r);
    out[1] = LowByte(g);
    out[2] = LowByte(b);
    if ((WrapsByte(r) | WrapsByte(g) | WrapsByte(b)) || notNumbers != 0)
        NoteProblems(at, r, g, b, notNumbers);
}

void tl_row_done(void)
{
    FastHost().header->rowsDone.fetch_add(1, std::memory_order_relaxed);
}

double tl_take_rows(void)
{
    FastJobHeader& header = *FastHost().header;
    const int32_t first = header.nextRow.fetch_add(header.chunkRows, std::memory_order_relaxed);
    return first < header.height ? first : -1;
}

double tl_random(int band)
{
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
