#include "core/engine/Sampling.h"
#include "SamplingTestUtil.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace
{

// Odd slopes put the mean of ten consecutive columns or rows on .5, so a
// sample that lands a hair below its pixel cannot move the truncated mean.
TestImage Ramp16()
{
    return TestImage(16, 16, [](int i, int j) { return Rgb{11 * i, 7 * j, 200}; });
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

class SamplingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        state.images[0] = a.View();
        state.images[1] = b.View();
        rampState.images[0] = ramp.View();
    }

    TestImage a = SmallImageA();
    TestImage b = SmallImageB();
    HostContext state;
    // The box and quad averages read a ramp in slot 0.
    TestImage ramp = Ramp16();
    HostContext rampState;
};

// ---------------------------------------------------------------- sampling

TEST_F(SamplingTest, IntegerCoordinatesHitPixelsExactly)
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

TEST_F(SamplingTest, HalfWayIsTheTruncatedMean)
{
    EXPECT_EQ(GetRGB(state, 0, 0.5f, 0.0f, false), Mean({a.At(0, 0), a.At(1, 0)}));
    EXPECT_EQ(GetRGB(state, 0, 2.0f, 0.5f, false), Mean({a.At(2, 0), a.At(2, 1)}));
    EXPECT_EQ(GetRGB(state, 0, 1.5f, 1.5f, false),
              Mean({a.At(1, 1), a.At(2, 1), a.At(1, 2), a.At(2, 2)}));
    // The example case really truncates: 30.5, 201.5 and 8.5.
    EXPECT_EQ(GetRGB(state, 0, 0.5f, 0.0f, false), (Rgb{30, 201, 8}));
}

TEST_F(SamplingTest, ClampOrWrapAtTheEdges)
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

TEST_F(SamplingTest, NonFiniteCoordinatesGiveZeroChannels)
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

TEST_F(SamplingTest, NormalisedCoordinatesScaleByTheSlotImage)
{
    // (1.25, -0.25) wraps to (0.25, 0.75): B at (1, 2.25).
    EXPECT_EQ(GetRGBNormal(state, 1, 1.25f, -0.25f, true), SampleBilinear(b.View(), 1.0f, 2.25f));
    EXPECT_EQ(GetRGBNormal(state, 1, 1.25f, -0.25f, true), b.At(1, 2));
    EXPECT_EQ(GetRGBNormal(state, 0, 0.375f, 0.5f, false),
              Mean({a.At(1, 1), a.At(2, 1), a.At(1, 2), a.At(2, 2)}));
    // Without wrap the same arguments fall off the image and clamp.
    EXPECT_EQ(GetRGBNormal(state, 1, 1.25f, -0.25f, false), b.At(3, 0));
}

TEST_F(SamplingTest, SlotArgumentsChooseTheImage)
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

TEST_F(SamplingTest, MissingImageGivesMagentaEverywhere)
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

TEST_F(SamplingTest, AxisAlignedBoxAveragesRowsTimesColsSamples)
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
        EXPECT_EQ(GetRGBQuad(rampState, 0, c.q), expected) << "corner 1 at " << c.q.x[0] << "," << c.q.y[0];
    }
}

TEST_F(SamplingTest, BoxSampleCountTruncatesTheSides)
{
    // 10.9 wide and 10.2 high still means 10 x 10 samples, spaced by 1.09
    // and 1.02, reaching column 9.81 and row 9.18.
    const TestImage flat = Constant(16, 16, Rgb{123, 45, 6});
    ExpectFlatSample(AverageBox(flat.View(), 0.0f, 0.0f, 10.9f, 10.2f, rampState), Rgb{123, 45, 6});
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
    const Rgb r = AverageBox(ramp.View(), 0.0f, 0.0f, 10.9f, 10.2f, rampState);
    EXPECT_EQ(r.r, static_cast<int>(red / 100.0));
    EXPECT_EQ(r.g, static_cast<int>(green / 100.0));
    EXPECT_EQ(r.b, 200);
    // Exactly one sample: the first corner.
    EXPECT_EQ(AverageBox(ramp.View(), 4.0f, 5.0f, 5.5f, 6.9f, rampState), ramp.At(4, 5));
}

TEST_F(SamplingTest, RotatedSquareGoesThroughTheQuadPath)
{
    // The 10 x 10 square turned a quarter: corner 1 is at the top right, and
    // the samples run down column 10 .. 1 and across rows 0 .. 9.
    const Quad turned = MakeQuad(10, 0, 10, 10, 0, 0, 0, 10);
    EXPECT_EQ(GetRGBQuad(rampState, 0, turned), MeanOfPixels(ramp, 10, -1, 10, 0, 1, 10));
    const Quad turnedBack = MakeQuad(0, 10, 0, 0, 10, 10, 10, 0);
    EXPECT_EQ(GetRGBQuad(rampState, 0, turnedBack), MeanOfPixels(ramp, 0, 1, 10, 10, -1, 10));
}

TEST_F(SamplingTest, QuadSampleCountsFollowTheSides)
{
    // A 2 x 10 rectangle turned a quarter: rows come from the left and right
    // sides (2), so the samples sit on columns 2 and 1 only.
    const Quad narrow = MakeQuad(2, 0, 2, 10, 0, 0, 0, 10);
    EXPECT_EQ(GetRGBQuad(rampState, 0, narrow), MeanOfPixels(ramp, 2, -1, 2, 0, 1, 10));

    // Columns come from the longer of the top and right sides: here the top
    // is 2 long and the right side 10, so the top edge gets 10 samples,
    // y = 2 - 0.2 j.
    const Quad wide = MakeQuad(0, 2, 0, 0, 10, 2, 10, 0);
    double green = 0.0;
    for (int j = 0; j < 10; ++j)
        green += std::floor(7.0 * (2.0 - 0.2 * j));
    const Rgb c = GetRGBQuad(rampState, 0, wide);
    EXPECT_EQ(c.r, MeanOfPixels(ramp, 0, 1, 10, 0, 1, 1).r);
    EXPECT_EQ(c.g, static_cast<int>(green / 10.0));
    EXPECT_EQ(c.b, 200);
}

TEST_F(SamplingTest, MovedCornerUsesTheQuadAverage)
{
    const Quad moved = MakeQuad(0, 0, 10, 0, 0, 10, 10.25f, 10.25f);
    EXPECT_EQ(GetRGBQuad(rampState, 0, moved), AverageQuad(ramp.View(), moved, rampState));
    // Nearly the 10 x 10 box, so nearly its mean (the weights favour the
    // larger right and bottom sides a little).
    const Rgb box = MeanOfPixels(ramp, 0, 1, 10, 0, 1, 10);
    const Rgb quad = GetRGBQuad(rampState, 0, moved);
    EXPECT_NEAR(quad.r, box.r, 2);
    EXPECT_NEAR(quad.g, box.g, 2);
    ExpectFlatSample(Rgb{quad.b, quad.b, quad.b}, Rgb{200, 200, 200});
    const TestImage flat = Constant(16, 16, Rgb{9, 99, 199});
    ExpectFlatSample(AverageQuad(flat.View(), moved, rampState), Rgb{9, 99, 199});
}

TEST_F(SamplingTest, SquareGivenToTheQuadAverageMatchesTheBox)
{
    const Quad square = Box(2, 3, 12, 13);
    EXPECT_EQ(AverageQuad(ramp.View(), square, rampState), MeanOfPixels(ramp, 2, 1, 10, 3, 1, 10));
    EXPECT_EQ(AverageQuad(ramp.View(), square, rampState),
              AverageBox(ramp.View(), 2, 3, 12, 13, rampState));
}

TEST_F(SamplingTest, NormalisedQuadScalesBySlotSize)
{
    // 0.625 * 16 = 10: the 10 x 10 box at the origin.
    const Quad nq = Box(0.0f, 0.0f, 0.625f, 0.625f);
    EXPECT_EQ(GetRGBQuadNormal(rampState, 0, nq), MeanOfPixels(ramp, 0, 1, 10, 0, 1, 10));
    const Quad turned = MakeQuad(0.625f, 0, 0.625f, 0.625f, 0, 0, 0, 0.625f);
    EXPECT_EQ(GetRGBQuadNormal(rampState, 0, turned), MeanOfPixels(ramp, 10, -1, 10, 0, 1, 10));
}

TEST_F(SamplingTest, RegionWithoutSamplesIsSampledAtCornerOne)
{
    const Rgb atCorner = Mean({ramp.At(2, 1), ramp.At(3, 1)});  // (2.5, 1)
    const Quad cases[] = {
        Box(2.5f, 1.0f, 3.0f, 5.0f),                      // box less than a pixel wide
        Box(2.5f, 1.0f, 9.0f, 1.0f),                      // box of zero height
        MakeQuad(2.5f, 1, 3.0f, 1.2f, 2.6f, 1.5f, 3.1f, 1.7f),  // quad, all sides short
    };
    for (const Quad& q : cases)
    {
        EXPECT_EQ(GetRGBQuad(rampState, 0, q), atCorner) << q.x[1] << "," << q.y[3];
        EXPECT_EQ(GetRGBQuad(rampState, 0, q), SampleBilinear(ramp.View(), 2.5f, 1.0f));
    }
    // NaN corners count no samples either, and NaN samples read 0.
    EXPECT_EQ(GetRGBQuad(rampState, 0, MakeQuad(kNaN, 0, 5, 0, 0, 5, 5, 5)), (Rgb{0, 0, 0}));
    EXPECT_EQ(GetRGBQuad(rampState, 0, Box(kNaN, 0, 5, 5)), (Rgb{0, 0, 0}));
}

TEST_F(SamplingTest, InfiniteWeightsFallBackToThePlainMean)
{
    // Left edge of zero length: rl is infinite. The samples run along the
    // columns 0 .. 9, ten of each, so the plain mean of red is 49.5.
    const TestImage columns(16, 16, [](int i, int) { return Rgb{11 * i, 77, 200}; });
    const Quad noLeft = MakeQuad(0, 0, 10, 0, 0, 0, 10, 10);
    const Rgb mean = AverageQuad(columns.View(), noLeft, rampState);
    EXPECT_EQ(mean.r, 49);
    ExpectFlatSample(mean, Rgb{49, 77, 200});

    // Top edge of zero length: bt is infinite.
    const TestImage flat = Constant(16, 16, Rgb{90, 77, 200});
    const Quad noTop = MakeQuad(0, 0, 0, 0, 0, 10, 10, 10);
    ExpectFlatSample(AverageQuad(flat.View(), noTop, rampState), Rgb{90, 77, 200});
    ExpectFlatSample(AverageQuad(flat.View(), noLeft, rampState), Rgb{90, 77, 200});
    // Both side edges empty: 0 / 0 ratios.
    const Quad line = MakeQuad(0, 5, 10, 5, 0, 5, 10, 5.5f);
    ExpectFlatSample(AverageQuad(flat.View(), line, rampState), Rgb{90, 77, 200});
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

TEST_F(SamplingTest, CancelStopsHugeRegions)
{
    // Without the cancel each of these would take some 10^17 samples or more.
    // A flat image: a region given no samples at all reads its colour, a
    // cancelled one the cancelled colour.
    const Rgb flatColour{90, 77, 200};
    const TestImage flat = Constant(16, 16, flatColour);
    const Rgb cancelledColour{0, 0, 0};
    std::atomic<bool> cancel(false);
    HostContext s = rampState;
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

TEST_F(SamplingTest, ClearCancelFlagChangesNothing)
{
    std::atomic<bool> cancel(false);
    HostContext watched = rampState;
    watched.cancel = &cancel;
    const Quad moved = MakeQuad(0, 0, 10, 0, 0, 10, 10.25f, 10.25f);
    EXPECT_EQ(GetRGBQuad(watched, 0, Box(0, 0, 100, 100)), GetRGBQuad(rampState, 0, Box(0, 0, 100, 100)));
    EXPECT_EQ(GetRGBQuad(watched, 0, moved), GetRGBQuad(rampState, 0, moved));
}

// ---------------------------------------------------------------- gamma box

TEST_F(SamplingTest, WindowAveragesInLinearLight)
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

}  // namespace
