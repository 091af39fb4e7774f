#include "core/engine/HostFunctions.h"
#include "core/engine/LuaState.h"
#include "core/engine/Sampling.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <thread>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

static void PrintTo(const Rgb& c, std::ostream* os)
{
    *os << "(" << c.r << ", " << c.g << ", " << c.b << ")";
}

namespace
{

const float kNaN = std::numeric_limits<float>::quiet_NaN();
const float kInf = std::numeric_limits<float>::infinity();

struct TestImage
{
    int32_t width;
    int32_t height;
    std::vector<unsigned char> bytes;

    TestImage(int32_t w, int32_t h, const std::function<Rgb(int, int)>& pixel)
        : width(w), height(h), bytes(static_cast<size_t>(w) * h * 3)
    {
        for (int j = 0; j < h; ++j)
        {
            for (int i = 0; i < w; ++i)
            {
                const Rgb c = pixel(i, j);
                unsigned char* p = &bytes[(static_cast<size_t>(j) * w + i) * 3];
                p[0] = static_cast<unsigned char>(c.r);
                p[1] = static_cast<unsigned char>(c.g);
                p[2] = static_cast<unsigned char>(c.b);
            }
        }
    }

    BaseImageView View() const { return BaseImageView{bytes.data(), width, height}; }

    Rgb At(int i, int j) const
    {
        const unsigned char* p = &bytes[(static_cast<size_t>(j) * width + i) * 3];
        return Rgb{p[0], p[1], p[2]};
    }
};

// Channel values chosen so that neighbours have odd sums: a half-way sample
// must truncate.
TestImage SmallImageA()
{
    return TestImage(4, 3, [](int i, int j) {
        return Rgb{10 + 41 * i + 3 * j, 200 - 50 * j + 3 * i, 17 * i + 61 * j};
    });
}

TestImage SmallImageB()
{
    return TestImage(4, 3, [](int i, int j) {
        return Rgb{255 - 30 * i - 7 * j, 5 + 11 * i + 70 * j, 99};
    });
}

TestImage Constant(int w, int h, Rgb c)
{
    return TestImage(w, h, [c](int, int) { return c; });
}

// Odd slopes put the mean of ten consecutive columns or rows on .5, so a
// sample that lands a hair below its pixel cannot move the truncated mean.
TestImage Ramp16()
{
    return TestImage(16, 16, [](int i, int j) { return Rgb{11 * i, 7 * j, 200}; });
}

Rgb Mean(const std::vector<Rgb>& samples)
{
    double sums[3] = {0, 0, 0};
    for (const Rgb& c : samples)
    {
        sums[0] += c.r;
        sums[1] += c.g;
        sums[2] += c.b;
    }
    const double n = static_cast<double>(samples.size());
    return Rgb{static_cast<int>(sums[0] / n), static_cast<int>(sums[1] / n),
               static_cast<int>(sums[2] / n)};
}

// Plain mean over the pixels at columns firstCol + k*colStep and rows
// firstRow + k*rowStep.
Rgb MeanOfPixels(const TestImage& img, int firstCol, int colStep, int cols, int firstRow,
                 int rowStep, int rows)
{
    std::vector<Rgb> samples;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c)
            samples.push_back(img.At(firstCol + c * colStep, firstRow + r * rowStep));
    return Mean(samples);
}

// Bilinear weights that do not add up to exactly 1 in single precision can
// leave a sample of a flat area one below its value, never above.
void ExpectFlatSample(const Rgb& actual, const Rgb& flat)
{
    EXPECT_TRUE(actual.r <= flat.r && actual.r >= flat.r - 1 && actual.g <= flat.g &&
                actual.g >= flat.g - 1 && actual.b <= flat.b && actual.b >= flat.b - 1)
        << ::testing::PrintToString(actual) << " for " << ::testing::PrintToString(flat);
}

Quad MakeQuad(float x1, float y1, float x2, float y2, float x3, float y3, float x4, float y4)
{
    return Quad{{x1, x2, x3, x4}, {y1, y2, y3, y4}};
}

Quad Box(float x1, float y1, float x4, float y4)
{
    return MakeQuad(x1, y1, x4, y1, x1, y4, x4, y4);
}

// ---------------------------------------------------------------- arguments

TEST(HostFunctionsArguments, SlotIsTruncatedAndOnlyZeroOrOneIsValid)
{
    const struct
    {
        double v;
        int32_t slot;
    } cases[] = {
        {0.0, 0},  {0.9, 0},     {-0.5, 0},   {1.0, 1},       {1.7, 1},
        {2.0, -1}, {-1.0, -1},   {-1.5, -1},  {4294967296.0, -1},
        {1e300, -1}, {-1e300, -1}, {std::nan(""), -1},
        {std::numeric_limits<double>::infinity(), -1},
        {-std::numeric_limits<double>::infinity(), -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SlotFromNumber(c.v), c.slot) << "v=" << c.v;
}

TEST(HostFunctionsArguments, WrapIsTruncatedTowardZero)
{
    const struct
    {
        double v;
        bool wrap;
    } cases[] = {
        {0.0, false}, {0.9, false}, {-0.9, false}, {1.0, true},  {-1.0, true},
        {2.5, true},  {1e300, true}, {std::nan(""), false},
        {std::numeric_limits<double>::infinity(), true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(WrapFromNumber(c.v), c.wrap) << "v=" << c.v;
}

// ---------------------------------------------------------------- sampling

class HostFunctionsSampling : public ::testing::Test
{
protected:
    void SetUp() override
    {
        state.images[0] = a.View();
        state.images[1] = b.View();
    }

    TestImage a = SmallImageA();
    TestImage b = SmallImageB();
    HostContext state;
};

TEST_F(HostFunctionsSampling, IntegerCoordinatesHitPixelsExactly)
{
    for (int j = 0; j < a.height; ++j)
    {
        for (int i = 0; i < a.width; ++i)
        {
            EXPECT_EQ(GetRGB(state, 0, float(i), float(j), false), a.At(i, j)) << i << "," << j;
            EXPECT_EQ(GetRGB(state, 1, float(i), float(j), false), b.At(i, j)) << i << "," << j;
        }
    }
}

TEST_F(HostFunctionsSampling, HalfWayIsTheTruncatedMean)
{
    EXPECT_EQ(GetRGB(state, 0, 0.5f, 0.0f, false), Mean({a.At(0, 0), a.At(1, 0)}));
    EXPECT_EQ(GetRGB(state, 0, 2.0f, 0.5f, false), Mean({a.At(2, 0), a.At(2, 1)}));
    EXPECT_EQ(GetRGB(state, 0, 1.5f, 1.5f, false),
              Mean({a.At(1, 1), a.At(2, 1), a.At(1, 2), a.At(2, 2)}));
    // The example case really truncates: 30.5, 201.5 and 8.5.
    EXPECT_EQ(GetRGB(state, 0, 0.5f, 0.0f, false), (Rgb{30, 201, 8}));
}

TEST_F(HostFunctionsSampling, ClampOrWrapAtTheEdges)
{
    const float w = float(a.width);
    const float h = float(a.height);
    const struct
    {
        float x, y;
        bool wrap;
        int col, row;
    } cases[] = {
        {-3.0f, 0.0f, false, 0, 0},
        {w + 5.0f, 0.0f, false, 3, 0},
        {1.0f, -2.0f, false, 1, 0},
        {1.0f, h + 7.0f, false, 1, 2},
        {w + 1.0f, 0.0f, true, 1, 0},
        {2.0f * w + 2.0f, 1.0f, true, 2, 1},
        {-3.0f, 0.0f, true, 0, 0},  // the remainder keeps its sign
        {2.0f, h + 2.0f, true, 2, 2},
        {2.0f, -1.0f, true, 2, 0},
        {1e30f, 1.0f, false, 3, 1},
        {-1e30f, 2.0f, false, 0, 2},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(GetRGB(state, 0, c.x, c.y, c.wrap), a.At(c.col, c.row))
            << "x=" << c.x << " y=" << c.y << " wrap=" << c.wrap;
    }
}

TEST_F(HostFunctionsSampling, NonFiniteCoordinatesGiveZeroChannels)
{
    const struct
    {
        float x, y;
        bool wrap;
    } cases[] = {
        {kNaN, 0.0f, false}, {0.0f, kNaN, false}, {kInf, 0.0f, false},
        {0.0f, -kInf, false}, {kInf, 1.0f, true}, {kNaN, kNaN, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GetRGB(state, 0, c.x, c.y, c.wrap), (Rgb{0, 0, 0})) << c.x << "," << c.y;
}

TEST_F(HostFunctionsSampling, NormalisedCoordinatesScaleByTheSlotImage)
{
    // (1.25, -0.25) wraps to (0.25, 0.75): B at (1, 2.25).
    EXPECT_EQ(GetRGBNormal(state, 1, 1.25f, -0.25f, true), SampleBilinear(b.View(), 1.0f, 2.25f));
    EXPECT_EQ(GetRGBNormal(state, 1, 1.25f, -0.25f, true), b.At(1, 2));
    EXPECT_EQ(GetRGBNormal(state, 0, 0.375f, 0.5f, false),
              Mean({a.At(1, 1), a.At(2, 1), a.At(1, 2), a.At(2, 2)}));
    // Without wrap the same arguments fall off the image and clamp.
    EXPECT_EQ(GetRGBNormal(state, 1, 1.25f, -0.25f, false), b.At(3, 0));
}

TEST_F(HostFunctionsSampling, SlotArgumentsChooseTheImage)
{
    const struct
    {
        double slot;
        Rgb expected;
    } cases[] = {
        {0.9, a.At(2, 1)}, {1.7, b.At(2, 1)},       {2.0, kMissingImageColour},
        {-1.0, kMissingImageColour}, {std::nan(""), kMissingImageColour},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GetRGB(state, SlotFromNumber(c.slot), 2.0f, 1.0f, false), c.expected) << c.slot;
}

TEST_F(HostFunctionsSampling, MissingImageGivesMagentaEverywhere)
{
    for (int32_t slot : {0, 1})
    {
        HostContext s = state;
        s.images[slot].data = nullptr;  // the image failed to load
        const Quad box = Box(0, 0, 2, 2);
        const Quad quad = MakeQuad(0, 0, 2, 0, 0, 2, 2.5f, 2);
        EXPECT_EQ(GetRGB(s, slot, 1, 1, false), kMissingImageColour);
        EXPECT_EQ(GetRGBNormal(s, slot, 0.5f, 0.5f, true), kMissingImageColour);
        EXPECT_EQ(GetRGBQuad(s, slot, box), kMissingImageColour);
        EXPECT_EQ(GetRGBQuad(s, slot, quad), kMissingImageColour);
        EXPECT_EQ(GetRGBQuadNormal(s, slot, box), kMissingImageColour);
        EXPECT_EQ(SampleGammaBox(s, slot, 0.5f, 0.5f, 3, 1), kMissingImageColour);
        // The other slot still works.
        EXPECT_EQ(GetRGB(s, 1 - slot, 1, 1, false), (slot == 0 ? b : a).At(1, 1));
    }
    HostContext empty;
    EXPECT_EQ(GetRGB(empty, 0, 0, 0, false), kMissingImageColour);
    EXPECT_EQ(GetRGBQuad(empty, 1, Box(0, 0, 4, 4)), kMissingImageColour);
}

// ---------------------------------------------------------------- box and quad

class HostFunctionsAverage : public ::testing::Test
{
protected:
    void SetUp() override { state.images[0] = ramp.View(); }

    TestImage ramp = Ramp16();
    HostContext state;
};

TEST_F(HostFunctionsAverage, AxisAlignedBoxAveragesRowsTimesColsSamples)
{
    const struct
    {
        Quad q;
        int firstCol, colStep, firstRow, rowStep;
    } cases[] = {
        // 10 x 10 = 100 samples from corner 1, one step short of corner 4.
        {Box(0, 0, 10, 10), 0, 1, 0, 1},
        {Box(3, 2, 13, 12), 3, 1, 2, 1},
        // Right to left and bottom to top: still starting at corner 1.
        {MakeQuad(10, 10, 0, 10, 10, 0, 0, 0), 10, -1, 10, -1},
        {Box(12, 1, 2, 11), 12, -1, 1, 1},
    };
    for (const auto& c : cases)
    {
        const Rgb expected = MeanOfPixels(ramp, c.firstCol, c.colStep, 10, c.firstRow, c.rowStep, 10);
        EXPECT_EQ(GetRGBQuad(state, 0, c.q), expected) << "corner 1 at " << c.q.x[0] << "," << c.q.y[0];
    }
}

TEST_F(HostFunctionsAverage, BoxSampleCountTruncatesTheSides)
{
    // 10.9 wide and 10.2 high still means 10 x 10 samples, spaced by 1.09
    // and 1.02, reaching column 9.81 and row 9.18.
    const TestImage flat = Constant(16, 16, Rgb{123, 45, 6});
    ExpectFlatSample(AverageBox(flat.View(), 0.0f, 0.0f, 10.9f, 10.2f, state), Rgb{123, 45, 6});
    // On the ramp each sample is the ramp at its position, truncated.
    double red = 0.0;
    double green = 0.0;
    for (int i = 0; i < 10; ++i)
    {
        for (int j = 0; j < 10; ++j)
        {
            red += std::floor(11.0 * 1.09 * j);
            green += std::floor(7.0 * 1.02 * i);
        }
    }
    // No sample lands near a pixel edge, so the truncated mean is exact;
    // rounding the sides up to 11 x 10 samples would give 59 and 31.
    const Rgb r = AverageBox(ramp.View(), 0.0f, 0.0f, 10.9f, 10.2f, state);
    EXPECT_EQ(r.r, static_cast<int>(red / 100.0));
    EXPECT_EQ(r.g, static_cast<int>(green / 100.0));
    EXPECT_EQ(r.b, 200);
    // Exactly one sample: the first corner.
    EXPECT_EQ(AverageBox(ramp.View(), 4.0f, 5.0f, 5.5f, 6.9f, state), ramp.At(4, 5));
}

TEST_F(HostFunctionsAverage, RotatedSquareGoesThroughTheQuadPath)
{
    // The 10 x 10 square turned a quarter: corner 1 is at the top right, and
    // the samples run down column 10 .. 1 and across rows 0 .. 9.
    const Quad turned = MakeQuad(10, 0, 10, 10, 0, 0, 0, 10);
    EXPECT_EQ(GetRGBQuad(state, 0, turned), MeanOfPixels(ramp, 10, -1, 10, 0, 1, 10));
    const Quad turnedBack = MakeQuad(0, 10, 0, 0, 10, 10, 10, 0);
    EXPECT_EQ(GetRGBQuad(state, 0, turnedBack), MeanOfPixels(ramp, 0, 1, 10, 10, -1, 10));
}

TEST_F(HostFunctionsAverage, QuadSampleCountsFollowTheSides)
{
    // A 2 x 10 rectangle turned a quarter: rows come from the left and right
    // sides (2), so the samples sit on columns 2 and 1 only.
    const Quad narrow = MakeQuad(2, 0, 2, 10, 0, 0, 0, 10);
    EXPECT_EQ(GetRGBQuad(state, 0, narrow), MeanOfPixels(ramp, 2, -1, 2, 0, 1, 10));

    // Columns come from the longer of the top and right sides: here the top
    // is 2 long and the right side 10, so the top edge gets 10 samples,
    // y = 2 - 0.2 j.
    const Quad wide = MakeQuad(0, 2, 0, 0, 10, 2, 10, 0);
    double green = 0.0;
    for (int j = 0; j < 10; ++j)
        green += std::floor(7.0 * (2.0 - 0.2 * j));
    const Rgb c = GetRGBQuad(state, 0, wide);
    EXPECT_EQ(c.r, MeanOfPixels(ramp, 0, 1, 10, 0, 1, 1).r);
    EXPECT_EQ(c.g, static_cast<int>(green / 10.0));
    EXPECT_EQ(c.b, 200);
}

TEST_F(HostFunctionsAverage, MovedCornerUsesTheQuadAverage)
{
    const Quad moved = MakeQuad(0, 0, 10, 0, 0, 10, 10.25f, 10.25f);
    EXPECT_EQ(GetRGBQuad(state, 0, moved), AverageQuad(ramp.View(), moved, state));
    // Nearly the 10 x 10 box, so nearly its mean (the weights favour the
    // larger right and bottom sides a little).
    const Rgb box = MeanOfPixels(ramp, 0, 1, 10, 0, 1, 10);
    const Rgb quad = GetRGBQuad(state, 0, moved);
    EXPECT_NEAR(quad.r, box.r, 2);
    EXPECT_NEAR(quad.g, box.g, 2);
    ExpectFlatSample(Rgb{quad.b, quad.b, quad.b}, Rgb{200, 200, 200});
    const TestImage flat = Constant(16, 16, Rgb{9, 99, 199});
    ExpectFlatSample(AverageQuad(flat.View(), moved, state), Rgb{9, 99, 199});
}

TEST_F(HostFunctionsAverage, SquareGivenToTheQuadAverageMatchesTheBox)
{
    const Quad square = Box(2, 3, 12, 13);
    EXPECT_EQ(AverageQuad(ramp.View(), square, state), MeanOfPixels(ramp, 2, 1, 10, 3, 1, 10));
    EXPECT_EQ(AverageQuad(ramp.View(), square, state),
              AverageBox(ramp.View(), 2, 3, 12, 13, state));
}

TEST_F(HostFunctionsAverage, NormalisedQuadScalesBySlotSize)
{
    // 0.625 * 16 = 10: the 10 x 10 box at the origin.
    const Quad nq = Box(0.0f, 0.0f, 0.625f, 0.625f);
    EXPECT_EQ(GetRGBQuadNormal(state, 0, nq), MeanOfPixels(ramp, 0, 1, 10, 0, 1, 10));
    const Quad turned = MakeQuad(0.625f, 0, 0.625f, 0.625f, 0, 0, 0, 0.625f);
    EXPECT_EQ(GetRGBQuadNormal(state, 0, turned), MeanOfPixels(ramp, 10, -1, 10, 0, 1, 10));
}

TEST_F(HostFunctionsAverage, RegionWithoutSamplesIsSampledAtCornerOne)
{
    const Rgb atCorner = Mean({ramp.At(2, 1), ramp.At(3, 1)});  // (2.5, 1)
    const Quad cases[] = {
        Box(2.5f, 1.0f, 3.0f, 5.0f),                      // box less than a pixel wide
        Box(2.5f, 1.0f, 9.0f, 1.0f),                      // box of zero height
        MakeQuad(2.5f, 1, 3.0f, 1.2f, 2.6f, 1.5f, 3.1f, 1.7f),  // quad, all sides short
    };
    for (const Quad& q : cases)
    {
        EXPECT_EQ(GetRGBQuad(state, 0, q), atCorner) << q.x[1] << "," << q.y[3];
        EXPECT_EQ(GetRGBQuad(state, 0, q), SampleBilinear(ramp.View(), 2.5f, 1.0f));
    }
    // NaN corners count no samples either, and NaN samples read 0.
    EXPECT_EQ(GetRGBQuad(state, 0, MakeQuad(kNaN, 0, 5, 0, 0, 5, 5, 5)), (Rgb{0, 0, 0}));
    EXPECT_EQ(GetRGBQuad(state, 0, Box(kNaN, 0, 5, 5)), (Rgb{0, 0, 0}));
}

TEST_F(HostFunctionsAverage, InfiniteWeightsFallBackToThePlainMean)
{
    // Left edge of zero length: rl is infinite. The samples run along the
    // columns 0 .. 9, ten of each, so the plain mean of red is 49.5.
    const TestImage columns(16, 16, [](int i, int) { return Rgb{11 * i, 77, 200}; });
    const Quad noLeft = MakeQuad(0, 0, 10, 0, 0, 0, 10, 10);
    const Rgb mean = AverageQuad(columns.View(), noLeft, state);
    EXPECT_EQ(mean.r, 49);
    ExpectFlatSample(mean, Rgb{49, 77, 200});

    // Top edge of zero length: bt is infinite.
    const TestImage flat = Constant(16, 16, Rgb{90, 77, 200});
    const Quad noTop = MakeQuad(0, 0, 0, 0, 0, 10, 10, 10);
    ExpectFlatSample(AverageQuad(flat.View(), noTop, state), Rgb{90, 77, 200});
    ExpectFlatSample(AverageQuad(flat.View(), noLeft, state), Rgb{90, 77, 200});
    // Both side edges empty: 0 / 0 ratios.
    const Quad line = MakeQuad(0, 5, 10, 5, 0, 5, 10, 5.5f);
    ExpectFlatSample(AverageQuad(flat.View(), line, state), Rgb{90, 77, 200});
}

// Runs call on a thread and raises the cancel flag once it has had time to
// start. A loop that never looks at the flag would hang the test: after the
// bound the failure is reported and the process ends.
struct CancelledCall
{
    Rgb colour;
    bool endedBeforeTheCancel;
    double seconds;
};

CancelledCall CancelWhileRunning(std::atomic<bool>& cancel, const std::function<Rgb()>& call)
{
    constexpr auto kHangBound = std::chrono::seconds(10);
    cancel = false;
    struct Shared
    {
        std::mutex mutex;
        std::condition_variable done;
        bool finished = false;
        bool endedBeforeTheCancel = false;
        Rgb colour{-1, -1, -1};
    };
    auto shared = std::make_shared<Shared>();
    const auto start = std::chrono::steady_clock::now();
    std::thread worker([shared, &cancel, call] {
        const Rgb colour = call();
        const bool early = !cancel.load();
        std::lock_guard<std::mutex> lock(shared->mutex);
        shared->colour = colour;
        shared->endedBeforeTheCancel = early;
        shared->finished = true;
        shared->done.notify_all();
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    cancel = true;
    std::unique_lock<std::mutex> lock(shared->mutex);
    if (!shared->done.wait_for(lock, kHangBound, [&] { return shared->finished; }))
    {
        std::fprintf(stderr, "FAILED: the call did not stop within 10 s of the cancel\n");
        std::fflush(stderr);
        std::_Exit(1);
    }
    lock.unlock();
    worker.join();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return CancelledCall{shared->colour, shared->endedBeforeTheCancel, seconds};
}

TEST_F(HostFunctionsAverage, CancelStopsHugeRegions)
{
    // Without the cancel each of these would take some 10^17 samples or more.
    // A flat image: a region given no samples at all reads its colour, a
    // cancelled one the cancelled colour.
    const Rgb flatColour{90, 77, 200};
    const TestImage flat = Constant(16, 16, flatColour);
    const Rgb cancelledColour{0, 0, 0};
    std::atomic<bool> cancel(false);
    HostContext s = state;
    s.images[0] = flat.View();
    s.cancel = &cancel;
    const BaseImageView view = flat.View();
    const struct
    {
        const char* name;
        std::function<Rgb()> call;
    } cases[] = {
        {"box", [&] { return AverageBox(view, 0.0f, 0.0f, 1e9f, 1e9f, s); }},
        {"quad", [&] { return AverageQuad(view, MakeQuad(0, 0, 1e9f, 0, 0, 1e9f, 2e9f, 1e9f), s); }},
        {"GetRGBQuad box", [&] { return GetRGBQuad(s, 0, Box(-1e9f, -1e9f, 1e9f, 1e9f)); }},
        {"GetRGBQuadNormal", [&] { return GetRGBQuadNormal(s, 0, MakeQuad(0, 0, 1e8f, 0, 0, 1e8f, 1e8f, 2e8f)); }},
        // Infinite sides are counted as huge, not converted blindly.
        {"infinite box", [&] { return GetRGBQuad(s, 0, Box(0, 0, kInf, kInf)); }},
        {"infinite quad", [&] { return GetRGBQuad(s, 0, MakeQuad(0, 0, kInf, 0, 0, 1e30f, 3e38f, 3e38f)); }},
        {"float-overflowing box", [&] { return GetRGBQuad(s, 0, Box(-3e38f, -3e38f, 3e38f, 3e38f)); }},
    };
    for (const auto& c : cases)
    {
        const CancelledCall result = CancelWhileRunning(cancel, c.call);
        EXPECT_FALSE(result.endedBeforeTheCancel) << c.name << " gave up before the cancel, with "
                                                  << ::testing::PrintToString(result.colour);
        EXPECT_EQ(result.colour, cancelledColour) << c.name;
        EXPECT_LT(result.seconds, 10.0) << c.name;
    }
}

TEST_F(HostFunctionsAverage, ClearCancelFlagChangesNothing)
{
    std::atomic<bool> cancel(false);
    HostContext watched = state;
    watched.cancel = &cancel;
    const Quad moved = MakeQuad(0, 0, 10, 0, 0, 10, 10.25f, 10.25f);
    EXPECT_EQ(GetRGBQuad(watched, 0, Box(0, 0, 100, 100)), GetRGBQuad(state, 0, Box(0, 0, 100, 100)));
    EXPECT_EQ(GetRGBQuad(watched, 0, moved), GetRGBQuad(state, 0, moved));
}

// ---------------------------------------------------------------- table

struct Table
{
    std::vector<float> keys;
    std::vector<float> values;

    HostContext State() const
    {
        HostContext s;
        s.tableKeys = keys.data();
        s.tableValues = values.data();
        s.tableSize = keys.size();
        return s;
    }
};

// The obvious search: the interval [K[j], K[j + 1]) that holds the key.
float LinearScan(const Table& t, float key)
{
    const std::vector<float>& k = t.keys;
    const std::vector<float>& v = t.values;
    if (key < k.front())
        return v.front();
    if (key >= k.back())
        return v.back();
    for (size_t j = 0; j + 1 < k.size(); ++j)
    {
        if (k[j] <= key && key < k[j + 1])
        {
            const float f = (key - k[j]) / (k[j + 1] - k[j]);
            return (1.0f - f) * v[j] + f * v[j + 1];
        }
    }
    return std::nanf("");
}

TEST(HostFunctionsTable, EmptyTableGivesZero)
{
    HostContext s;
    EXPECT_EQ(TableLookup(s, 3.0f), 0.0f);
    Table empty;
    EXPECT_EQ(TableLookup(empty.State(), -1.0f), 0.0f);
}

TEST(HostFunctionsTable, EndsAndLinearInterpolation)
{
    const Table t{{1.0f, 2.0f, 4.0f, 5.0f}, {10.0f, 20.0f, 60.0f, -5.0f}};
    const HostContext s = t.State();
    const struct
    {
        float key, value;
    } cases[] = {
        {-100.0f, 10.0f}, {0.5f, 10.0f}, {1.0f, 10.0f},  {1.5f, 15.0f}, {3.0f, 40.0f},
        {3.5f, 50.0f},    {4.0f, 60.0f}, {4.5f, 27.5f},  {5.0f, -5.0f}, {1e30f, -5.0f},
        {kInf, -5.0f},    {-kInf, 10.0f},
    };
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(TableLookup(s, c.key), c.value) << "key=" << c.key;
}

TEST(HostFunctionsTable, SingleRowAndNaNKey)
{
    const Table one{{2.0f}, {7.0f}};
    EXPECT_EQ(TableLookup(one.State(), 1.0f), 7.0f);
    EXPECT_EQ(TableLookup(one.State(), 2.0f), 7.0f);
    EXPECT_EQ(TableLookup(one.State(), 3.0f), 7.0f);
    // No interval holds NaN; the answer is NaN, never a read past the end.
    EXPECT_TRUE(std::isnan(TableLookup(one.State(), kNaN)));
    const Table t{{1.0f, 2.0f, 3.0f}, {1.0f, 2.0f, 3.0f}};
    EXPECT_TRUE(std::isnan(TableLookup(t.State(), kNaN)));
}

TEST(HostFunctionsTable, DuplicateKeysMakeAStep)
{
    // The search always ends on K[idx] <= key < K[idx + 1], so the pair of
    // equal keys is stepped over: the value jumps at the repeated key.
    const Table t{{0.0f, 1.0f, 1.0f, 1.0f, 2.0f}, {0.0f, 5.0f, 8.0f, 10.0f, 20.0f}};
    const HostContext s = t.State();
    EXPECT_FLOAT_EQ(TableLookup(s, 0.5f), 2.5f);
    EXPECT_FLOAT_EQ(TableLookup(s, 1.0f), 10.0f);
    EXPECT_FLOAT_EQ(TableLookup(s, 1.5f), 15.0f);
    EXPECT_FALSE(std::isnan(TableLookup(s, 1.0f)));
}

TEST(HostFunctionsTable, LongTableMatchesALinearScan)
{
    // 53 rows with uneven spacing and a repeated key, so that the coarse
    // search lands in every block and the last partial one.
    Table t;
    for (int i = 0; i < 53; ++i)
    {
        t.keys.push_back(i == 31 ? 0.1f * 30 * 30 + 30 : 0.1f * i * i + i);
        t.values.push_back(100.0f * std::sin(0.37f * i));
    }
    const HostContext s = t.State();
    std::vector<float> probes = {-1.0f, t.keys.front(), t.keys.back(), t.keys.back() + 1.0f};
    for (size_t j = 0; j < t.keys.size(); ++j)
    {
        probes.push_back(t.keys[j]);
        probes.push_back(std::nextafter(t.keys[j], -kInf));
        if (j + 1 < t.keys.size())
        {
            probes.push_back(0.5f * (t.keys[j] + t.keys[j + 1]));
            probes.push_back(0.9f * t.keys[j] + 0.1f * t.keys[j + 1]);
        }
    }
    for (float key : probes)
        EXPECT_EQ(TableLookup(s, key), LinearScan(t, key)) << "key=" << key;
}

// ---------------------------------------------------------------- bytes

TEST(HostFunctionsBytes, IntegersAssembleInArgumentOrder)
{
    const struct
    {
        uint8_t bytes[4];
        bool bigEndian;
        int32_t value;
    } ints[] = {
        {{1, 0, 0, 0}, false, 1},
        {{0, 0, 0, 1}, true, 1},
        {{255, 255, 255, 254}, true, -2},
        {{254, 255, 255, 255}, false, -2},
        {{0, 0, 0, 128}, false, std::numeric_limits<int32_t>::min()},
        {{0x78, 0x56, 0x34, 0x12}, false, 0x12345678},
        {{0x12, 0x34, 0x56, 0x78}, true, 0x12345678},
    };
    for (const auto& c : ints)
        EXPECT_EQ(BytesToInt(c.bytes, c.bigEndian), c.value) << c.value;

    const uint8_t shortBytes[2] = {0, 128};
    EXPECT_EQ(BytesToShort(shortBytes, false), -32768);
    EXPECT_EQ(BytesToShort(shortBytes, true), 128);
    const uint8_t minusOne[2] = {255, 255};
    EXPECT_EQ(BytesToShort(minusOne, true), -1);
}

TEST(HostFunctionsBytes, FloatingPointReinterpretsIeeeBits)
{
    const uint8_t oneBE[4] = {63, 128, 0, 0};
    const uint8_t oneLE[4] = {0, 0, 128, 63};
    const uint8_t minusTwoBE[4] = {192, 0, 0, 0};
    EXPECT_EQ(BytesToFloat(oneBE, true), 1.0f);
    EXPECT_EQ(BytesToFloat(oneLE, false), 1.0f);
    EXPECT_EQ(BytesToFloat(minusTwoBE, true), -2.0f);
    const uint8_t nanBE[4] = {127, 192, 0, 0};
    EXPECT_TRUE(std::isnan(BytesToFloat(nanBE, true)));

    const uint8_t dOneLE[8] = {0, 0, 0, 0, 0, 0, 240, 63};
    const uint8_t dOneBE[8] = {63, 240, 0, 0, 0, 0, 0, 0};
    const uint8_t dPiBE[8] = {0x40, 0x09, 0x21, 0xFB, 0x54, 0x44, 0x2D, 0x18};
    EXPECT_EQ(BytesToDouble(dOneLE, false), 1.0);
    EXPECT_EQ(BytesToDouble(dOneBE, true), 1.0);
    EXPECT_EQ(BytesToDouble(dPiBE, true), 3.141592653589793);
}

// ---------------------------------------------------------------- user-defined

class HostFunctionsUser : public ::testing::Test
{
protected:
    void SetUp() override
    {
        state.images[0] = a.View();
        state.images[1] = b.View();
        state.outputWidth = 100;
        state.tableKeys = table.keys.data();
        state.tableValues = table.values.data();
        state.tableSize = table.keys.size();
    }

    // In place, so that copies of the state keep valid table pointers.
    void UseConstantTable(float value)
    {
        table.values[0] = value;
        table.values[1] = value;
    }

    // Flat images with channels 0 or 255 only, which the gamma steps of the
    // second function keep, so the answer names the slot sampled.
    const Rgb colourA{255, 0, 0};
    const Rgb colourB{0, 0, 255};
    TestImage a = Constant(8, 8, colourA);
    TestImage b = Constant(8, 8, colourB);
    Table table{{0.0f, 1000.0f}, {0.3f, 0.3f}};
    HostContext state;
};

TEST_F(HostFunctionsUser, Function01ChoosesSlotOrEndsEarly)
{
    // P = (0, 0, 1) and Q = (1, 0, 1): s = 1 / a5. The mapped point is
    // u = 0.5 + tan(Cv), v = 0.5, so the table value picks the slot.
    const struct
    {
        float tableValue;
        float a5;
        Rgb expected;
    } cases[] = {
        {0.2f, 0.1f, colourA},        // u = 0.70: inside, slot 0
        {0.5f, 0.1f, colourB},        // u = 1.05: outside, slot 1
        {2.0f, 0.1f, Rgb{0, 0, 0}},   // cos(Cv) < 0
        {0.2f, 0.5f, Rgb{0, 0, 0}},   // s = 2 < 2.642
    };
    for (const auto& c : cases)
    {
        UseConstantTable(c.tableValue);
        EXPECT_EQ(UserDefinedFunction01(state, 0.5f, 0.5f, 1.0f, 0.0f, c.a5), c.expected)
            << "Cv=" << c.tableValue << " a5=" << c.a5;
    }
    // Q = P: the angle is 0 and so is s.
    EXPECT_EQ(UserDefinedFunction01(state, 0.5f, 0.5f, 0.0f, 0.0f, 1.0f), (Rgb{0, 0, 0}));
}

TEST_F(HostFunctionsUser, MissingChosenSlotGivesMagentaTheOtherMayBeMissing)
{
    // The table value picks the slot (see the tests above); only the slot
    // picked has to be there.
    using UserFunction = std::function<Rgb(const HostContext&)>;
    const UserFunction function01 = [](const HostContext& c) {
        return UserDefinedFunction01(c, 0.5f, 0.5f, 1.0f, 0.0f, 0.1f);
    };
    const UserFunction function02 = [](const HostContext& c) {
        return UserDefinedFunction02(c, 0.5f, 0.5f, 1.0f, 0.0f, 0.25f, 0.0f);
    };
    const struct
    {
        const char* name;
        const UserFunction& function;
        float tableValue;
        int missingSlot;
        Rgb expected;
    } cases[] = {
        {"01 reading A, A missing", function01, 0.2f, 0, kMissingImageColour},
        {"01 reading B, B missing", function01, 0.5f, 1, kMissingImageColour},
        {"01 reading B, A missing", function01, 0.5f, 0, colourB},
        {"01 reading A, B missing", function01, 0.2f, 1, colourA},
        {"02 reading A, A missing", function02, 0.3f, 0, kMissingImageColour},
        {"02 reading B, B missing", function02, 0.8f, 1, kMissingImageColour},
        {"02 reading B, A missing", function02, 0.8f, 0, colourB},
        {"02 reading A, B missing", function02, 0.3f, 1, colourA},
    };
    for (const auto& c : cases)
    {
        UseConstantTable(c.tableValue);
        HostContext missing = state;
        missing.images[c.missingSlot] = BaseImageView{};
        EXPECT_EQ(c.function(missing), c.expected) << c.name;
    }
}

TEST_F(HostFunctionsUser, Function02EarlyAnswers)
{
    // a5 larger than the distance from (px, py) to (a3, a4).
    EXPECT_EQ(UserDefinedFunction02(state, 0.5f, 0.5f, 0.0f, 0.0f, 1.0f, 0.0f), (Rgb{0, 0, 0}));
    // s = 1 < 2.599.
    EXPECT_EQ(UserDefinedFunction02(state, 0.5f, 0.5f, 1.0f, 0.0f, 1.0f, 0.0f), (Rgb{0, 0, 0}));
    // P = (-2.5, -2.5, 1), Q = (-10, -10, 1), Cv = 1.5: Eq and Dq are both
    // negative, so the first root k1 is negative.
    UseConstantTable(1.5f);
    EXPECT_EQ(UserDefinedFunction02(state, -2.0f, -2.0f, -10.0f, -10.0f, 0.5f, 0.0f),
              (Rgb{0, 255, 255}));
}

TEST_F(HostFunctionsUser, Function02ChoosesSlot)
{
    // P = (0, 0, 1), Q = (1, 0, 1), a5 = 0.25: s = 4. With Cv = 0.3 the
    // point maps to u = 0.81, v = 0.5, inside.
    EXPECT_EQ(UserDefinedFunction02(state, 0.5f, 0.5f, 1.0f, 0.0f, 0.25f, 0.0f), colourA);
    // Cv at or above pi/4 always reads slot 1.
    UseConstantTable(0.8f);
    EXPECT_EQ(UserDefinedFunction02(state, 0.5f, 0.5f, 1.0f, 0.0f, 0.25f, 0.0f), colourB);
}

TEST_F(HostFunctionsUser, Function02GainBrightensUpToTheCap)
{
    // A falling table makes C1 > C2 and so a gain above 1 that grows with a6.
    const TestImage grey = Constant(8, 8, Rgb{100, 100, 100});
    state.images[0] = grey.View();
    table.keys[1] = 10.0f;
    table.values[1] = 0.2f;
    const Rgb plain = UserDefinedFunction02(state, 0.5f, 0.5f, 1.0f, 0.0f, 0.25f, 0.0f);
    const Rgb brighter = UserDefinedFunction02(state, 0.5f, 0.5f, 1.0f, 0.0f, 0.25f, 100.0f);
    const Rgb capped = UserDefinedFunction02(state, 0.5f, 0.5f, 1.0f, 0.0f, 0.25f, 1e6f);
    const Rgb cappedToo = UserDefinedFunction02(state, 0.5f, 0.5f, 1.0f, 0.0f, 0.25f, 1e9f);
    EXPECT_LT(plain.r, brighter.r);
    EXPECT_LT(brighter.r, capped.r);
    EXPECT_EQ(capped, cappedToo);
    EXPECT_LT(capped.r, 255);  // 3 x (100/255)^2.2 stays below 1
}

TEST(HostFunctionsGammaBox, WindowAveragesInLinearLight)
{
    // Two thirds of the window white: the mean in linear light is 2/3, which
    // comes back as (2/3)^(1/1.8) * 255 = 203, not 170.
    const TestImage halves(9, 9, [](int i, int) { return i < 4 ? Rgb{0, 0, 0} : Rgb{255, 255, 255}; });
    HostContext s;
    s.images[0] = halves.View();
    // count 2, step 1: a 3 x 3 window around (4.5, 4.5) reads columns 3, 4, 5.
    const Rgb c = SampleGammaBox(s, 0, 0.5f, 0.5f, 2, 1);
    const int expected = static_cast<int>(std::pow(2.0 / 3.0, 1.0 / 1.8) * 255.0);
    EXPECT_NEAR(c.r, expected, 1);
    EXPECT_EQ(c.r, c.g);
    EXPECT_EQ(c.g, c.b);
    // count 1 is the plain bilinear sample.
    EXPECT_EQ(SampleGammaBox(s, 0, 3.5f / 9.0f, 0.5f, 1, 1), (Rgb{127, 127, 127}));
}

// ---------------------------------------------------------------- through Lua

class HostFunctionsLua : public ::testing::Test
{
protected:
    void SetUp() override
    {
        L = luaL_newstate();
        ASSERT_NE(L, nullptr);
        luaL_openlibs(L);
        context.images[0] = a.View();
        context.images[1] = b.View();
        context.tableKeys = table.keys.data();
        context.tableValues = table.values.data();
        context.tableSize = table.keys.size();
        context.outputWidth = 4;
        context.outputHeight = 3;
    }

    void TearDown() override
    {
        if (L != nullptr)
            lua_close(L);
    }

    // Runs a chunk; on success returns its results as numbers (non-numbers
    // as NaN), on failure sets error.
    std::vector<double> Run(const char* chunk)
    {
        error.clear();
        lua_settop(L, 0);
        std::vector<double> results;
        if (luaL_loadstring(L, chunk) != LUA_OK || lua_pcall(L, 0, LUA_MULTRET, 0) != LUA_OK)
        {
            error = LuaErrorMessage(L);
            lua_settop(L, 0);
            return results;
        }
        for (int i = 1; i <= lua_gettop(L); ++i)
        {
            int isNumber = 0;
            const double v = lua_tonumberx(L, i, &isNumber);
            results.push_back(isNumber ? v : std::nan(""));
        }
        lua_settop(L, 0);
        return results;
    }

    static std::vector<double> AsResults(const Rgb& c) { return {double(c.r), double(c.g), double(c.b)}; }

    lua_State* L = nullptr;
    TestImage a = SmallImageA();
    TestImage b = SmallImageB();
    Table table{{1.0f, 2.0f, 4.0f}, {10.0f, 20.0f, 60.0f}};
    // What the registered functions read; declared before nothing that
    // outlives it (the interpreter is closed in TearDown).
    HostContext context;
    std::string error;
};

TEST_F(HostFunctionsLua, PixelSetReadsTheImages)
{
    RegisterPixelHostFunctions(L, context);
    EXPECT_EQ(Run("return C.GetRGB(0, 0, 0, 0)"), AsResults(a.At(0, 0)));
    EXPECT_EQ(Run("return C.GetRGB(1, 3, 2, 0)"), AsResults(b.At(3, 2)));
    EXPECT_EQ(Run("return C.GetRGB(0, 0.5, 0, 0)"), AsResults(Rgb{30, 201, 8}));
    EXPECT_EQ(Run("return C.GetRGB(0, 5, 0, 1)"), AsResults(a.At(1, 0)));
    EXPECT_EQ(Run("return C.GetRGB(2, 0, 0, 0)"), AsResults(kMissingImageColour));
    EXPECT_EQ(Run("return C.GetRGBNormal(1, 1.25, -0.25, 1)"), AsResults(b.At(1, 2)));
    EXPECT_EQ(Run("return C.GetRGBQuad(0, 0,0, 2,0, 0,2, 2,2)"),
              AsResults(Mean({a.At(0, 0), a.At(1, 0), a.At(0, 1), a.At(1, 1)})));
    // 2/3 becomes a float, then times 3 in double: exactly row 2 again.
    EXPECT_EQ(Run("return C.GetRGBQuadNormal(0, 0,0, 0.5,0, 0,2/3, 0.5,2/3)"),
              AsResults(Mean({a.At(0, 0), a.At(1, 0), a.At(0, 1), a.At(1, 1)})));
    EXPECT_EQ(Run("return C.GetTableValue(3)"), (std::vector<double>{40.0}));
    EXPECT_EQ(Run("return C.UserDefinedFunction01(0.5, 0.5, 0, 0, 1)"), AsResults(Rgb{0, 0, 0}));
    EXPECT_EQ(Run("return C.UserDefinedFunction02(0.5, 0.5, 0, 0, 1, 0)"), AsResults(Rgb{0, 0, 0}));
    EXPECT_EQ(error, "");
}

TEST_F(HostFunctionsLua, ArgumentsConvertLikeNumbers)
{
    RegisterPixelHostFunctions(L, context);
    const struct
    {
        const char* chunk;
        std::vector<double> expected;
    } cases[] = {
        {"return C.GetRGB('0', '0.5', '0', '0')", AsResults(Rgb{30, 201, 8})},
        {"return C.GetRGB(' 1 ', '0x2', 1)", AsResults(b.At(2, 1))},
        {"return C.GetRGB(0, {}, 'abc', true)", AsResults(a.At(0, 0))},
        {"return C.GetRGB()", AsResults(a.At(0, 0))},
        {"return C.GetRGB(nil, 1, nil, nil)", AsResults(a.At(1, 0))},
        {"return C.GetRGB(0.9, 2, 1)", AsResults(a.At(2, 1))},
        {"return C.GetRGB(1.7, 2, 1)", AsResults(b.At(2, 1))},
        {"return C.GetRGB(-1, 2, 1)", AsResults(kMissingImageColour)},
        {"return C.GetRGB(2^40, 2, 1)", AsResults(kMissingImageColour)},
        {"return C.GetRGB(0, 0/0, 0)", AsResults(Rgb{0, 0, 0})},
        {"return C.GetRGB(0, 1e30, 1)", AsResults(a.At(3, 1))},
        {"return C.GetRGB(0, 1e300, 1)", AsResults(Rgb{0, 0, 0})},  // an infinite float
        {"return C.GetTableValue()", {10.0}},
        {"return C.GetTableValue('1.5')", {15.0}},
        // Extra arguments are ignored and removed: exactly three results.
        {"return select('#', C.GetRGB(0, 1, 2, 0, 99, 98, 97))", {3.0}},
        {"return select('#', C.GetTableValue(1, 2, 3))", {1.0}},
        {"return C.GetRGBQuad(0, 0,0, 2,0, 0,2, 2,2, 'extra')",
         AsResults(Mean({a.At(0, 0), a.At(1, 0), a.At(0, 1), a.At(1, 1)}))},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(Run(c.chunk), c.expected) << c.chunk;
        EXPECT_EQ(error, "") << c.chunk;
    }
}

TEST_F(HostFunctionsLua, WholeImageSetDecodesBytes)
{
    RegisterWholeImageHostFunctions(L, context);
    const struct
    {
        const char* chunk;
        double expected;
    } cases[] = {
        {"return C.BytesToShortLE(0, 128)", -32768.0},
        {"return C.BytesToShortBE(0, 128)", 128.0},
        {"return C.BytesToIntBE(255, 255, 255, 254)", -2.0},
        {"return C.BytesToIntLE(1, 0, 0, 0)", 1.0},
        {"return C.BytesToIntLE(256, 0, 0, 0)", 0.0},
        {"return C.BytesToIntLE(1.9, 0, 0, 0)", 1.0},
        {"return C.BytesToIntLE(-1, -1, -1, -1)", -1.0},
        {"return C.BytesToIntLE(257, 0, 0, 0)", 1.0},
        {"return C.BytesToIntLE('2', {}, nil)", 2.0},
        {"return C.BytesToIntLE(0/0, 1/0, 2^70, 0)", 0.0},
        {"return C.BytesToIntBE()", 0.0},
        {"return C.BytesToFloatBE(63, 128, 0, 0)", 1.0},
        {"return C.BytesToFloatLE(0, 0, 192, 63)", 1.5},
        {"return C.BytesToFloatLE(0, 0, 0x20, 0x41)", 10.0},
        {"return C.BytesToDoubleLE(0, 0, 0, 0, 0, 0, 240, 63)", 1.0},
        {"return C.BytesToDoubleBE(63, 240, 0, 0, 0, 0, 0, 0)", 1.0},
        {"return C.BytesToDoubleBE(0xC0, 0, 0, 0, 0, 0, 0, 0)", -2.0},
        {"return select('#', C.BytesToShortLE(1, 2, 3, 4, 5))", 1.0},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(Run(c.chunk), (std::vector<double>{c.expected})) << c.chunk;
        EXPECT_EQ(error, "") << c.chunk;
    }
}

TEST_F(HostFunctionsLua, EachSetHoldsExactlyItsFunctions)
{
    const struct
    {
        const char* name;
        void (*registerSet)(lua_State*, const HostContext&);
        const char* functions;  // sorted, space-separated
        const char* callOfTheOtherSet;
    } sets[] = {
        {"pixel", RegisterPixelHostFunctions,
         "GetRGB GetRGBNormal GetRGBQuad GetRGBQuadNormal GetTableValue UserDefinedFunction01 "
         "UserDefinedFunction02",
         "return C.BytesToIntLE(1, 0, 0, 0)"},
        {"whole-image", RegisterWholeImageHostFunctions,
         "BytesToDoubleBE BytesToDoubleLE BytesToFloatBE BytesToFloatLE BytesToIntBE BytesToIntLE "
         "BytesToShortBE BytesToShortLE",
         "return C.GetRGB(0, 0, 0, 0)"},
    };
    for (const auto& set : sets)
    {
        lua_close(L);
        L = luaL_newstate();
        ASSERT_NE(L, nullptr);
        luaL_openlibs(L);
        set.registerSet(L, context);
        lua_settop(L, 0);
        ASSERT_EQ(luaL_dostring(L, "local names = {} "
                                   "for name, f in pairs(C) do assert(type(f) == 'function') names[#names + 1] = name end "
                                   "table.sort(names) return table.concat(names, ' ')"),
                  LUA_OK)
            << set.name << ": " << LuaErrorMessage(L);
        EXPECT_STREQ(lua_tostring(L, -1), set.functions) << set.name;
        lua_settop(L, 0);
        // Nothing leaks into the globals, and the other set is not there.
        EXPECT_EQ(Run("return GetRGB == nil and BytesToIntLE == nil and 1 or 0"), (std::vector<double>{1.0}))
            << set.name;
        EXPECT_TRUE(Run(set.callOfTheOtherSet).empty()) << set.name;
        EXPECT_NE(error.find("nil value"), std::string::npos) << set.name << ": " << error;
    }
}

TEST_F(HostFunctionsLua, CancelRaisesAfterTheCall)
{
    RegisterPixelHostFunctions(L, context);
    std::atomic<bool> cancel(false);
    context.cancel = &cancel;
    EXPECT_EQ(Run("return C.GetRGB(0, 0, 0, 0)"), AsResults(a.At(0, 0)));
    cancel = true;
    EXPECT_TRUE(Run("return C.GetRGB(0, 0, 0, 0)").empty());
    EXPECT_NE(error.find("cancelled"), std::string::npos) << error;
    // A huge region gives up early instead of running for ages (a loop that
    // ignores the flag runs for days; the bound only catches that).
    const auto start = std::chrono::steady_clock::now();
    EXPECT_TRUE(Run("return C.GetRGBQuad(0, 0,0, 1e9,0, 0,1e9, 1e9,1e9)").empty());
    EXPECT_NE(error.find("cancelled"), std::string::npos) << error;
    EXPECT_TRUE(Run("return C.GetRGBQuadNormal(0, 0,0, 1e9,0, 0,1e9, 2e9,1e9)").empty());
    EXPECT_NE(error.find("cancelled"), std::string::npos) << error;
    EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 10.0);
}

TEST_F(HostFunctionsLua, EachInterpreterReadsTheContextItWasGiven)
{
    // A second interpreter whose context has image B in slot 0 and a set
    // cancel flag: neither reaches the first.
    std::atomic<bool> cancel(true);
    HostContext other;
    other.images[0] = b.View();
    other.cancel = &cancel;
    lua_State* second = luaL_newstate();
    ASSERT_NE(second, nullptr);
    RegisterPixelHostFunctions(second, other);
    RegisterPixelHostFunctions(L, context);

    EXPECT_EQ(Run("return C.GetRGB(0, 3, 2, 0)"), AsResults(a.At(3, 2)));
    ASSERT_EQ(luaL_loadstring(second, "return C.GetRGB(0, 3, 2, 0)"), LUA_OK);
    EXPECT_NE(lua_pcall(second, 0, LUA_MULTRET, 0), LUA_OK);
    EXPECT_EQ(LuaErrorMessage(second), "cancelled");
    lua_settop(second, 0);
    cancel = false;
    ASSERT_EQ(luaL_loadstring(second, "return C.GetRGB(0, 3, 2, 0)"), LUA_OK);
    ASSERT_EQ(lua_pcall(second, 0, LUA_MULTRET, 0), LUA_OK);
    EXPECT_EQ(lua_tonumber(second, 1), b.At(3, 2).r);
    lua_close(second);
}

TEST_F(HostFunctionsLua, WholeImageSetLooksAtItsContextsCancelFlag)
{
    RegisterWholeImageHostFunctions(L, context);
    std::atomic<bool> cancel(false);
    context.cancel = &cancel;
    EXPECT_EQ(Run("return C.BytesToShortLE(1, 0)"), (std::vector<double>{1.0}));
    cancel = true;
    EXPECT_TRUE(Run("return C.BytesToShortLE(1, 0)").empty());
    EXPECT_EQ(error, "cancelled");
}

}  // namespace
