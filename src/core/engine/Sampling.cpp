/*
 * Turns coordinates, regions and raw bytes into the colours and numbers scripts receive. Slot
 * functions first resolve an image and answer kMissingImageColour when there is none; points then
 * go through SampleBilinear, while regions average many samples. Coordinates stay in floating
 * point until ClampIndex makes them indices, and averaged channels are truncated, not rounded. The
 * two UserDefinedFunctions chain SineRatio, TableLookup, a quadratic and SampleGammaBox. The
 * context is only read; a long loop that sees its cancel flag returns a dummy colour, so the
 * caller must test the flag before using the result.
 */
#include "core/engine/Sampling.h"

#include "core/engine/NumberConversion.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <limits>

namespace
{

// Long loops look at the cancel flag once per this many samples.
constexpr int64_t kCancelPollMask = 4096 - 1;

// The colour a cancelled loop returns; nobody reads it.
constexpr Rgb kCancelledColour{0, 0, 0};

// Doubles at or beyond this magnitude round to an infinite float.
constexpr double kFloatOverflow = static_cast<double>(FLT_MAX) + 0x1p103;

// Clamp-to-edge in floating point, so that NaN and huge coordinates never
// reach an integer conversion. NaN lands on 0.
int32_t ClampIndex(double v, int32_t size)
{
    // Needs size >= 1. With size 4, -0.5 gives 0, 2.9 gives 2 and 7.0 gives 3.
    if (!(v > 0.0))
        return 0;
    if (v >= static_cast<double>(size - 1))
        return size - 1;
    return static_cast<int32_t>(v);
}

// A non-negative length truncated to a sample count. NaN gives no samples;
// infinite or huge lengths stop at the largest count, which only a cancel ends.
int64_t SampleCount(float length)
{
    if (!(length >= 1.0f))
        return 0;
    // The bound is 2^63, the first float that no longer fits; casting it would be undefined.
    if (length >= 9223372036854775808.0f)
        return std::numeric_limits<int64_t>::max();
    return static_cast<int64_t>(length);
}

int TruncChannel(float v)
{
    // Does not clamp to 0..255; callers pass means or blends of byte values. A NaN mean becomes 0.
    return TruncToInt32(v);
}

const unsigned char* PixelAt(const BaseImageView& img, int32_t column, int32_t row)
{
    // Widened before multiplying, so large images do not overflow 32 bits. With width 100, column
    // 2 of row 1 is index 102, byte 306.
    const size_t index = static_cast<size_t>(row) * static_cast<size_t>(img.width) +
                         static_cast<size_t>(column);
    return img.data + index * 3;
}

// Returns null for a bad slot or an absent image alike. The pointer refers into the context and
// lives no longer than it.
const BaseImageView* ImageInSlot(const HostContext& s, int32_t slot)
{
    if (slot != 0 && slot != 1)
        return nullptr;
    const BaseImageView& img = s.images[slot];
    return img.Present() ? &img : nullptr;
}

float EdgeLength(float ax, float ay, float bx, float by)
{
    const float dx = bx - ax;
    const float dy = by - ay;
    return std::sqrt(dx * dx + dy * dy);
}

float FractionalPart(float v)
{
    // Uses floor, so -0.25 becomes 0.75. A tiny negative such as -1e-9 rounds to exactly 1, which
    // ClampIndex later turns into the last pixel.
    return v - std::floor(v);
}

Rgb GetRGBQuadInSlot(const BaseImageView& img, const Quad& q, const HostContext& s)
{
    // An axis-parallel rectangle is fixed by corners 0 and 3 and needs no weights, so it takes the
    // cheaper box average. The comparison is exact: the slightest slant goes to AverageQuad.
    if (q.x[0] == q.x[2] && q.x[1] == q.x[3] && q.y[0] == q.y[1] && q.y[2] == q.y[3])
        return AverageBox(img, q.x[0], q.y[0], q.x[3], q.y[3], s);
    return AverageQuad(img, q, s);
}

// sinθ·|Q| / a5 for P = (px, py, 1) and Q = (qx, qy, 1).
float SineRatio(float px, float py, float qx, float qy, float a5)
{
    // The result is the distance of Q from the line through the origin and P, in units of a5. With
    // P = (0, 0, 1), Q = (3, 4, 1) and a5 = 2, the distance is 5 and the result 2.5.
    const float dot = px * qx + py * qy + 1.0f;
    const float lengthP = std::sqrt(px * px + py * py + 1.0f);
    const float lengthQ = std::sqrt(qx * qx + qy * qy + 1.0f);
    const float cosTheta = dot / (lengthP * lengthQ);
    const float sinTheta = std::sqrt(1.0f - cosTheta * cosTheta);
    return sinTheta * lengthQ / a5;
}

// Assembles count bytes into an unsigned value; bytes[0] is the least
// significant byte unless bigEndian.
uint64_t AssembleBytes(const uint8_t* bytes, int count, bool bigEndian)
{
    uint64_t value = 0;
    for (int k = 0; k < count; ++k)
    {
        // The most significant byte must be shifted in first. {0x12, 0x34} gives 0x1234 when
        // big-endian and 0x3412 otherwise.
        const uint8_t byte = bigEndian ? bytes[k] : bytes[count - 1 - k];
        value = (value << 8) | byte;
    }
    return value;
}

}  // namespace

int32_t SlotFromNumber(double v)
{
    // Truncation maps (-1, 2) onto 0 and 1; everything else, NaN included,
    // is no slot.
    if (!(v > -1.0 && v < 2.0))
        return -1;
    // -0.5 gives slot 0 and 1.9 gives slot 1.
    return static_cast<int32_t>(v);
}

bool WrapFromNumber(double v)
{
    // The sign does not matter: -1 wraps, 0.5 does not, and NaN compares false and does not.
    return std::fabs(v) >= 1.0;
}

float FloatFromNumber(double v)
{
    // Casting a double beyond float range is undefined in C++, so infinities are made by hand. NaN
    // fails both tests and passes through the cast.
    if (v >= kFloatOverflow)
        return std::numeric_limits<float>::infinity();
    if (v <= -kFloatOverflow)
        return -std::numeric_limits<float>::infinity();
    return static_cast<float>(v);
}

Rgb SampleBilinear(const BaseImageView& img, float fx, float fy)
{
    if (!img.Present())
        return kMissingImageColour;
    // Whole coordinates hit a pixel exactly; the fractions tx and ty blend towards the right and
    // lower neighbours.
    const float x0 = std::floor(fx);
    const float y0 = std::floor(fy);
    const float tx = fx - x0;
    const float ty = fy - y0;
    const int32_t left = ClampIndex(x0, img.width);
    // The step to the neighbour is taken in double, because a float from 2^24 upwards can swallow
    // the + 1. On the last column both indices clamp to the same pixel.
    const int32_t right = ClampIndex(static_cast<double>(x0) + 1.0, img.width);
    const int32_t top = ClampIndex(y0, img.height);
    const int32_t bottom = ClampIndex(static_cast<double>(y0) + 1.0, img.height);
    const unsigned char* nw = PixelAt(img, left, top);
    const unsigned char* ne = PixelAt(img, right, top);
    const unsigned char* sw = PixelAt(img, left, bottom);
    const unsigned char* se = PixelAt(img, right, bottom);
    int channels[3];
    for (int c = 0; c < 3; ++c)
    {
        const float upper = (1.0f - tx) * nw[c] + tx * ne[c];
        const float lower = (1.0f - tx) * sw[c] + tx * se[c];
        // Truncated, so a blend of 10 and 13 at tx = 0.25 is 10.75 and yields 10. NaN or infinite
        // coordinates make the weights NaN, and the colour comes out black.
        channels[c] = TruncChannel(upper * (1.0f - ty) + lower * ty);
    }
    return Rgb{channels[0], channels[1], channels[2]};
}

Rgb GetRGB(const HostContext& s, int32_t slot, float x, float y, bool wrap)
{
    const BaseImageView* img = ImageInSlot(s, slot);
    if (img == nullptr)
        return kMissingImageColour;
    if (wrap)
    {
        // fmod keeps the dividend's sign: negative coordinates stay negative
        // and end up on the edge.
        x = static_cast<float>(std::fmod(static_cast<double>(x), static_cast<double>(img->width)));
        // With height 128, y = 130.5 becomes 2.5.
        y = static_cast<float>(std::fmod(static_cast<double>(y), static_cast<double>(img->height)));
    }
    return SampleBilinear(*img, x, y);
}

Rgb GetRGBNormal(const HostContext& s, int32_t slot, float u, float v, bool wrap)
{
    const BaseImageView* img = ImageInSlot(s, slot);
    if (img == nullptr)
        return kMissingImageColour;
    if (wrap)
    {
        // Wraps by floor, so a negative coordinate comes in from the opposite side, unlike in
        // GetRGB: u = -0.25 samples at three quarters of the width.
        u = FractionalPart(u);
        v = FractionalPart(v);
    }
    return SampleBilinear(*img, static_cast<float>(img->width) * u,
                          static_cast<float>(img->height) * v);
}

Rgb GetRGBQuad(const HostContext& s, int32_t slot, const Quad& q)
{
    const BaseImageView* img = ImageInSlot(s, slot);
    if (img == nullptr)
        return kMissingImageColour;
    return GetRGBQuadInSlot(*img, q, s);
}

Rgb GetRGBQuadNormal(const HostContext& s, int32_t slot, const Quad& nq)
{
    const BaseImageView* img = ImageInSlot(s, slot);
    if (img == nullptr)
        return kMissingImageColour;
    Quad q;
    for (int k = 0; k < 4; ++k)
    {
        // Multiplied in double and narrowed with the overflow check, so a huge coordinate becomes
        // infinite instead of an undefined cast.
        q.x[k] = FloatFromNumber(static_cast<double>(nq.x[k]) * img->width);
        q.y[k] = FloatFromNumber(static_cast<double>(nq.y[k]) * img->height);
    }
    return GetRGBQuadInSlot(*img, q, s);
}

Rgb AverageBox(const BaseImageView& img, float x1, float y1, float x4, float y4,
               const HostContext& s)
{
    if (!img.Present())
        return kMissingImageColour;
    // One sample per whole unit of length in each direction; the corners may come in either order
    // because the difference loses its sign.
    const int64_t cols = SampleCount(std::fabs(x4 - x1));
    const int64_t rows = SampleCount(std::fabs(y4 - y1));
    // A region too small to hold a sample is sampled at its first corner.
    if (rows == 0 || cols == 0)
        return SampleBilinear(img, x1, y1);

    int64_t sums[3] = {0, 0, 0};
    int64_t count = 0;
    for (int64_t i = 0; i < rows; ++i)
    {
        // Dividing by rows, not rows - 1, includes the first edge and leaves out the last: y1 = 10
        // and y4 = 14 sample at 10, 11, 12 and 13.
        const float a = static_cast<float>(i) / static_cast<float>(rows);
        const float y = (1.0f - a) * y1 + a * y4;
        for (int64_t j = 0; j < cols; ++j)
        {
            // The mask works because 4096 is a power of two: the flag is read at samples 0, 4096,
            // 8192 and so on. Testing at 0 also stops a cancelled render before the first sample.
            if ((count & kCancelPollMask) == 0 && s.CancelRequested())
                return kCancelledColour;
            const float b = static_cast<float>(j) / static_cast<float>(cols);
            const float x = (1.0f - b) * x1 + b * x4;
            const Rgb c = SampleBilinear(img, x, y);
            sums[0] += c.r;
            sums[1] += c.g;
            sums[2] += c.b;
            ++count;
        }
    }
    // At least 1, since empty regions returned above.
    const float n = static_cast<float>(count);
    return Rgb{TruncChannel(static_cast<float>(sums[0]) / n),
               TruncChannel(static_cast<float>(sums[1]) / n),
               TruncChannel(static_cast<float>(sums[2]) / n)};
}

Rgb AverageQuad(const BaseImageView& img, const Quad& q, const HostContext& s)
{
    if (!img.Present())
        return kMissingImageColour;
    // Corners run row by row, not around the outline: 0 and 1 end the top edge, 2 and 3 the bottom
    // one.
    const float top = EdgeLength(q.x[0], q.y[0], q.x[1], q.y[1]);
    const float left = EdgeLength(q.x[0], q.y[0], q.x[2], q.y[2]);
    const float right = EdgeLength(q.x[1], q.y[1], q.x[3], q.y[3]);
    const float bottom = EdgeLength(q.x[2], q.y[2], q.x[3], q.y[3]);
    const int64_t cols = std::max(SampleCount(top), SampleCount(right));
    const int64_t rows = std::max(SampleCount(left), SampleCount(right));
    // A region too small to hold a sample is sampled at its first corner.
    if (rows == 0 || cols == 0)
        return SampleBilinear(img, q.x[0], q.y[0]);

    const float rl = right / left;
    const float bt = bottom / top;
    // Plain sums as well: a zero-length left or top edge makes the weights
    // infinite, and then the plain mean is the answer.
    float weighted[3] = {0.0f, 0.0f, 0.0f};
    float weightSum = 0.0f;
    bool weightsFinite = true;
    int64_t sums[3] = {0, 0, 0};
    int64_t count = 0;
    for (int64_t i = 0; i < rows; ++i)
    {
        const float sv = static_cast<float>(i) / static_cast<float>(rows);
        // Positions use the start of a cell and weights its centre: with 4 rows, row 0 has sv = 0
        // but ey = 0.125.
        const float ey = (static_cast<float>(i) + 0.5f) / static_cast<float>(rows);
        for (int64_t j = 0; j < cols; ++j)
        {
            if ((count & kCancelPollMask) == 0 && s.CancelRequested())
                return kCancelledColour;
            const float t = static_cast<float>(j) / static_cast<float>(cols);
            const float ex = (static_cast<float>(j) + 0.5f) / static_cast<float>(cols);
            // Finds the points at fraction t on the top and bottom edges; the sample then lies at
            // fraction sv between them.
            const float topX = (1.0f - t) * q.x[0] + t * q.x[1];
            const float topY = (1.0f - t) * q.y[0] + t * q.y[1];
            const float bottomX = (1.0f - t) * q.x[2] + t * q.x[3];
            const float bottomY = (1.0f - t) * q.y[2] + t * q.y[3];
            const Rgb c = SampleBilinear(img, (1.0f - sv) * topX + sv * bottomX,
                                         (1.0f - sv) * topY + sv * bottomY);
            const double ex64 = ex;
            const double ey64 = ey;
            const float w = static_cast<float>(((1.0 - ex64) + ex64 * bt) * (ey64 * rl + (1.0 - ey64)));
            if (!std::isfinite(w))
                weightsFinite = false;
            weighted[0] += w * static_cast<float>(c.r);
            weighted[1] += w * static_cast<float>(c.g);
            weighted[2] += w * static_cast<float>(c.b);
            weightSum += w;
            sums[0] += c.r;
            sums[1] += c.g;
            sums[2] += c.b;
            ++count;
        }
    }
    // The sum is tested separately because it can overflow even when each weight is finite. The
    // negated comparison also rejects a zero or negative total before it is used as a divisor.
    if (!weightsFinite || !std::isfinite(weightSum) || !(weightSum > 0.0f))
    {
        const float n = static_cast<float>(count);
        return Rgb{TruncChannel(static_cast<float>(sums[0]) / n),
                   TruncChannel(static_cast<float>(sums[1]) / n),
                   TruncChannel(static_cast<float>(sums[2]) / n)};
    }
    return Rgb{TruncChannel(weighted[0] / weightSum), TruncChannel(weighted[1] / weightSum),
               TruncChannel(weighted[2] / weightSum)};
}

// Expects keys in ascending order. A key outside the table takes the nearest end value, so nothing
// is extrapolated; between two keys the values are blended linearly.
float TableLookup(const HostContext& s, float key)
{
    const size_t n = s.tableSize;
    if (n == 0 || s.tableKeys == nullptr || s.tableValues == nullptr)
        return 0.0f;
    const float* keys = s.tableKeys;
    const float* values = s.tableValues;
    if (key < keys[0])
        return values[0];
    if (key >= keys[n - 1])
        return values[n - 1];

    // Steps by tens to find a starting point for the fine scan. With keys 0 to 24 and key 13.5,
    // keys[20] is the first stride end above it, so lo = 10 and the scan stops at idx = 13. If no
    // stride end exceeds the key, lo stays 0 and the scan covers the table from the start.
    size_t lo = 0;
    for (size_t i = 0; i + 10 < n; i += 10)
    {
        if (keys[i + 10] > key)
        {
            lo = i;
            break;
        }
    }
    // Only a NaN key (or NaN in the table) finds no bracketing pair; its
    // interpolation would be NaN anyway.
    size_t idx = n;
    for (size_t j = lo; j + 1 < n; ++j)
    {
        // Strictly greater, so a key that equals a repeated entry selects the last of the repeats.
        if (keys[j + 1] > key)
        {
            idx = j;
            break;
        }
    }
    if (idx == n)
        return std::numeric_limits<float>::quiet_NaN();
    if (keys[idx + 1] == keys[idx])
        return 0.0f;
    // Here keys[idx] <= key < keys[idx + 1], so t starts at 0 on the lower key; 13.5 between 13
    // and 14 gives 0.5.
    const float t = (key - keys[idx]) / (keys[idx + 1] - keys[idx]);
    return (1.0f - t) * values[idx] + t * values[idx + 1];
}

// Averages whole pixels in a square window around (u, v), given as fractions of the image size.
// Bytes are raised to the power 1.8 before summing and the mean is brought back with the inverse
// power, so bright pixels count for more than in a plain mean.
Rgb SampleGammaBox(const HostContext& s, int32_t slot, float u, float v, int count, int step)
{
    const BaseImageView* img = ImageInSlot(s, slot);
    if (img == nullptr)
        return kMissingImageColour;
    const float fx = u * static_cast<float>(img->width);
    const float fy = v * static_cast<float>(img->height);
    // A window needs count >= 1 and step >= 1; anything else is one sample.
    if (count <= 1 || step < 1)
        return SampleBilinear(*img, fx, fy);

    // The window has 2 * count - 1 samples a side. Count 3 and step 2 give radius 4, offsets -4,
    // -2, 0, 2, 4 and 25 samples.
    const int64_t radius = static_cast<int64_t>(count - 1) * step;
    float sums[3] = {0.0f, 0.0f, 0.0f};
    int64_t samples = 0;
    for (int64_t oy = -radius; oy <= radius; oy += step)
    {
        // Truncation here and floor for the column differ only on negative values, and ClampIndex
        // takes both of those to 0.
        const int32_t row = ClampIndex(std::trunc(static_cast<float>(oy) + fy), img->height);
        for (int64_t ox = -radius; ox <= radius; ox += step)
        {
            if ((samples & kCancelPollMask) == 0 && s.CancelRequested())
                return kCancelledColour;
            const int32_t column = ClampIndex(std::floor(static_cast<float>(ox) + fx), img->width);
            const unsigned char* p = PixelAt(*img, column, row);
            for (int c = 0; c < 3; ++c)
                sums[c] += std::pow(static_cast<float>(p[c]) / 255.0f, 1.8f);
            ++samples;
        }
    }
    const float n = static_cast<float>(samples);
    int channels[3];
    for (int c = 0; c < 3; ++c)
        channels[c] = TruncChannel(std::pow(sums[c] / n, 0.5555556f) * 255.0f);
    return Rgb{channels[0], channels[1], channels[2]};
}

Rgb UserDefinedFunction01(const HostContext& s, float a1, float a2, float a3, float a4, float a5)
{
    const float px = a1 - 0.5f;
    const float py = a2 - 0.5f;
    const float dx = a3 - px;
    const float dy = a4 - py;
    const float sr = SineRatio(px, py, a3, a4, a5);
    if (static_cast<double>(sr) < 2.642)
        return Rgb{0, 0, 0};
    const float cv = TableLookup(s, sr);
    const float dv = std::cos(cv);
    if (dv < 0.0f)
        return Rgb{0, 0, 0};

    const float p2 = px * px + py * py + 1.0f;
    const float e = (dy * py + dx * px) / p2;
    const float dv2 = dv * dv;
    const float g = (dx * dx + dy * dy) / p2 * dv2 - e * e;
    const float f = 2.0f * e * (dv2 - 1.0f);
    const float k = (std::sqrt(f * f - 4.0f * g * (dv2 - 1.0f)) - f) * 0.5f / g;
    float u = px + k * dx + 0.5f;
    float v = py + k * dy + 0.5f;
    const int count = static_cast<double>(cv) > 1.570795 ? 2 : 1;

    int32_t slot = 0;
    if (!(u >= 0.0f && u <= 1.0f && v >= 0.0f && v <= 1.0f))
    {
        u = FractionalPart(u);
        v = FractionalPart(v);
        slot = 1;
    }
    return SampleGammaBox(s, slot, u, v, count, 1);
}

Rgb UserDefinedFunction02(const HostContext& s, float a1, float a2, float a3, float a4, float a5,
                          float a6)
{
    const float px = a1 - 0.5f;
    const float py = a2 - 0.5f;
    const float ax = a3 - px;
    const float ay = a4 - py;
    if (a5 * a5 > ax * ax + ay * ay)
        return Rgb{0, 0, 0};
    const float sr = SineRatio(px, py, a3, a4, a5);
    if (static_cast<double>(sr) < 2.599)
        return Rgb{0, 0, 0};

    const float c1 = TableLookup(s, sr);
    const float cc = std::cos(c1);
    const float c2 = TableLookup(s, sr + 0.01f);
    double gain = ((static_cast<double>(c1) - static_cast<double>(c2)) / 0.01 / a5 / s.outputWidth) * a6 + 1.0;
    gain = std::min(gain, 3.0);

    const float a = a3 * 0.5f - px;
    const float b = a4 * 0.5f - py;
    const float p2 = px * px + py * py + 1.0f;
    const float cq = (b * py + a * px - 0.5f) / p2;
    const float cc2 = cc * cc;
    const float eq = (a * a + b * b + 0.25f) / p2 * cc2 - cq * cq;
    const float dq = 2.0f * cq * (cc2 - 1.0f);
    const float root = std::sqrt(dq * dq - 4.0f * eq * (cc2 - 1.0f));
    const float k1 = (root - dq) * 0.5f / eq;
    const float k2 = (-dq - root) * 0.5f / eq;
    if (k1 < 0.0f)
        return Rgb{0, 255, 255};

    float m = px + k1 * a;
    float nn = py + k1 * b;
    float lz = 1.0f - k1 * 0.5f;
    bool secondRoot = false;
    if (cc <= 0.0f && nn * py + m * px + lz > 0.0f)
    {
        m = px + k2 * a;
        nn = py + k2 * b;
        lz = 1.0f - k2 * 0.5f;
        secondRoot = true;
    }
    float x = px;
    float y = py;
    if (lz != 0.0f)
    {
        x = m / std::fabs(lz);
        y = nn / std::fabs(lz);
    }

    bool folded = false;
    if (x >= 1.5f && x > y && y > -x)
    {
        const float t = 1.5f / x;
        x = t * y;
        y = t;
        folded = true;
    }
    if (x <= -1.5f && y > x && y < -x)
    {
        const float t = -1.5f / x;
        x = 1.0f - t * y;
        y = t;
        folded = true;
    }
    if (y >= 1.5f)
    {
        const float t = 1.5f / y;
        y = t * x;
        x = t;
        folded = true;
    }
    if (y <= -1.5f)
    {
        const float t = -1.5f / y;
        y = 1.0f - t * x;
        x = t;
        folded = true;
    }
    float u = x + 0.5f;
    float v = y + 0.5f;

    // Limits: 3.14159 divided by 16, 10, 9, 8, 6, 5 and 4.
    struct Window
    {
        double limit;
        int count;
        int step;
    };
    static const Window kWindows[] = {
        {0.196349375, 1, 1},        {0.314159, 2, 1}, {0.3490655555555555, 3, 1},
        {0.39269875, 4, 1},         {0.5235983333333333, 3, 2}, {0.628318, 4, 2},
        {0.7853975, 5, 2},
    };
    int count = 4;
    int step = 3;
    for (const Window& w : kWindows)
    {
        if (static_cast<double>(c1) <= w.limit)
        {
            count = w.count;
            step = w.step;
            break;
        }
    }

    int32_t slot = 0;
    const bool outside = !(u >= 0.0f && u <= 1.0f && v >= 0.0f && v <= 1.0f);
    if (outside || secondRoot || folded || static_cast<double>(c1) >= 0.7853975)
    {
        u = FractionalPart(u);
        v = FractionalPart(v);
        slot = 1;
    }
    const Rgb c = SampleGammaBox(s, slot, u, v, count, step);
    int channels[3] = {c.r, c.g, c.b};
    for (int& k : channels)
    {
        const double linear = std::pow(static_cast<double>(static_cast<float>(k) / 255.0f), 2.2) * gain;
        k = LowByte(std::pow(std::min(linear, 1.0), 0.45) * 255.0);
    }
    return Rgb{channels[0], channels[1], channels[2]};
}

int32_t BytesToInt(const uint8_t bytes[4], bool bigEndian)
{
    const uint32_t bits = static_cast<uint32_t>(AssembleBytes(bytes, 4, bigEndian));
    int32_t value;
    std::memcpy(&value, &bits, sizeof(value));
    return value;
}

int16_t BytesToShort(const uint8_t bytes[2], bool bigEndian)
{
    const uint16_t bits = static_cast<uint16_t>(AssembleBytes(bytes, 2, bigEndian));
    int16_t value;
    std::memcpy(&value, &bits, sizeof(value));
    return value;
}

float BytesToFloat(const uint8_t bytes[4], bool bigEndian)
{
    const uint32_t bits = static_cast<uint32_t>(AssembleBytes(bytes, 4, bigEndian));
    float value;
    std::memcpy(&value, &bits, sizeof(value));
    return value;
}

double BytesToDouble(const uint8_t bytes[8], bool bigEndian)
{
    const uint64_t bits = AssembleBytes(bytes, 8, bigEndian);
    double value;
    std::memcpy(&value, &bits, sizeof(value));
    return value;
}

