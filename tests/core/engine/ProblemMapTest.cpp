// The problem map marks exactly the pixels that failed or returned a value
// that did not land on its byte unchanged, in the bands, the slices and
// whole-image mode alike, and counts each kind.

#include "core/engine/ProblemMap.h"
#include "RenderTestUtil.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace
{

// The expected counts below lean on this size: with 32 rows, y % 8 == 1 holds on rows 1, 9, 17 and
// 25, which gives the 4 errors of the every-band case.
constexpr int32_t kWidth = 32;
constexpr int32_t kHeight = 32;

// One script with what its render must report. The bits say which kinds touched a pixel, while the
// counts go by channel, so a pixel with two NaN channels has one bit but adds 2 to the count.
struct Case
{
    const char* name;
    const char* script;
    // The bits each pixel must carry.
    std::function<uint8_t(int32_t x, int32_t y)> expected;
    ProblemCounts counts;
    bool slicesMayRun;  // false when the fast path must hand the frame to the bands
};

ProblemCounts Counts(uint64_t errors, uint64_t notNumber, uint64_t nan, uint64_t infinite, uint64_t wrapped)
{
    ProblemCounts c;
    c.errors = errors;
    c.notNumber = notNumber;
    c.nan = nan;
    c.infinite = infinite;
    c.wrapped = wrapped;
    return c;
}

// Derives a count from the same predicate that gives the expected bits, so the two cannot drift
// apart.
uint64_t CountWhere(const std::function<bool(int32_t, int32_t)>& where)
{
    uint64_t n = 0;
    for (int32_t y = 0; y < kHeight; ++y)
        for (int32_t x = 0; x < kWidth; ++x)
            n += where(x, y) ? 1 : 0;
    return n;
}

// The size checks are fatal and leave this helper before a pixel is read from a map of the wrong
// size; the caller's loop still goes on. Each differing pixel is counted, but only the first five
// are printed.
void ExpectMap(const RenderResult& result, const Case& c, const std::string& where)
{
    const ProblemMap& map = result.problemMap;
    ASSERT_EQ(map.Width(), kWidth) << where;
    ASSERT_EQ(map.Height(), kHeight) << where;
    int wrong = 0;
    for (int32_t y = 0; y < kHeight; ++y)
        for (int32_t x = 0; x < kWidth; ++x)
            if (map.At(x, y) != c.expected(x, y) && ++wrong <= 5)
                ADD_FAILURE() << where << ": pixel (" << x << ", " << y << ") has " << int(map.At(x, y))
                              << ", expected " << int(c.expected(x, y));
    EXPECT_EQ(wrong, 0) << where;
    EXPECT_EQ(result.problems.errors, c.counts.errors) << where;
    EXPECT_EQ(result.problems.notNumber, c.counts.notNumber) << where;
    EXPECT_EQ(result.problems.nan, c.counts.nan) << where;
    EXPECT_EQ(result.problems.infinite, c.counts.infinite) << where;
    EXPECT_EQ(result.problems.wrapped, c.counts.wrapped) << where;
}

// These two repeat conditions written in the scripts below as text, so a change to one side needs
// the same change to the other.
const auto kNanPixel = [](int32_t x, int32_t y) { return (x + 2 * y) % 7 == 0; };
const auto kErrorPixel = [](int32_t x, int32_t y) { return x == 2 && y % 8 == 1; };

TEST(ProblemMap, MarksExactlyThePixelsThatWentWrongInEveryMode)
{
    const Case cases[] = {
        {"NaN on a known set", "if (x + 2 * y) % 7 == 0 then return 0 / 0, 5, 0 / 0 end\nreturn 1, 2, 3",
         [](int32_t x, int32_t y) -> uint8_t { return kNanPixel(x, y) ? kProblemNaN : 0; },
         Counts(0, 0, 2 * CountWhere(kNanPixel), 0, 0), true},
        {"each kind, one pixel with two",
         "if x == 5 then return 1 / 0, 0, -1 / 0 end\n"
         "if y == 3 then return nil, 'abc', '12' end\n"
         "if x == 9 and y == 9 then return 300, -1, 0 / 0 end\n"
         "return 255.9, -0.5, 0",
         [](int32_t x, int32_t y) -> uint8_t {
             // The tests run in the script's order, so pixel (5, 3) is infinite and not also a
             // non-number. Two infinite channels on 32 rows give 64.
             if (x == 5)
                 return kProblemInfinite;
             // The string '12' converts to a number and is not counted, so two channels on the 31
             // pixels left in this row give 62.
             if (y == 3)
                 return kProblemNotNumber;
             // 300 and -1 each count as wrapped, and the third channel adds the single NaN.
             if (x == 9 && y == 9)
                 return kProblemWrapped | kProblemNaN;
             // 255.9 and -0.5 carry no mark: dropping the fraction leaves 255 and 0, both within a
             // byte.
             return 0;
         },
         Counts(0, 2 * (kWidth - 1), 1, 2 * kHeight, 2), true},
        // A band stops at its first failing pixel: one mark a band, and the
        // pixels it never reached are not marked.
        {"an error in every band", "if x == 2 and y % 8 == 1 then error('e') end\nreturn 0, 0, 0",
         [](int32_t x, int32_t y) -> uint8_t { return kErrorPixel(x, y) ? kProblemError : 0; }, Counts(4, 0, 0, 0, 0),
         false},
        {"a clean script", "return x, y, 0", [](int32_t, int32_t) -> uint8_t { return 0; }, Counts(0, 0, 0, 0, 0),
         true},
        {"whole image: one of each", "-- SERIAL\nr[2][3] = 0 / 0\ng[1][1] = 1 / 0\nb[4][5] = 999\nr[6][7] = {}\nreturn r, g, b",
         [](int32_t x, int32_t y) -> uint8_t {
             // Script indices start at 1 with the row first, so r[2][3] is the pixel x = 2, y = 1.
             if (x == 2 && y == 1)
                 return kProblemNaN;
             if (x == 0 && y == 0)
                 return kProblemInfinite;
             if (x == 4 && y == 3)
                 return kProblemWrapped;
             if (x == 6 && y == 5)
                 return kProblemNotNumber;
             return 0;
         },
         Counts(0, 1, 1, 1, 1), true},
        // A row that is not a table, and a channel that is not one, read as zeros.
        {"whole image: missing rows and channels", "-- SERIAL\nr[3] = nil\nreturn r, g, nil",
         [](int32_t, int32_t) -> uint8_t { return kProblemNotNumber; }, Counts(0, kWidth + kWidth * kHeight, 0, 0, 0),
         true},
        {"whole image: an error marks no pixel", "-- SERIAL\nr[1][1] = 0 / 0\nerror('e')",
         [](int32_t, int32_t) -> uint8_t { return 0; }, Counts(0, 0, 0, 0, 0), true},
    };
    for (const Case& c : cases)
        for (int threads : {kRenderBands, 8})
        {
            RenderRequest request = MakeRequest(c.script, kWidth, kHeight);
            request.threads = threads;
            const RenderResult result = RenderScript(request);
            const std::string where = std::string(c.name) + ", " + std::to_string(threads) + " threads ("
                                      + result.renderPath.ToStdString() + ")";
            ExpectMap(result, c, where);
            // A clean render keeps no bytes at all.
            EXPECT_EQ(result.problemMap.Empty(), !result.problems.Any()) << where;
            // SERIAL scripts render as a whole image, so the path check leaves them out even
            // though their cases set slicesMayRun.
            if (threads > kRenderBands && c.slicesMayRun && std::string(c.script).find("SERIAL") == std::string::npos)
            {
                // Without this check, a silent fall back to the bands would still pass the map
                // comparison and leave the slices untested.
                EXPECT_EQ(result.renderPath.substr(0, 5), "fast:") << where;
            }
        }
}

TEST(ProblemMap, ShownKindAndColoursFollowTheLegendOrder)
{
    EXPECT_EQ(ShownProblem(0), 0);
    // A pixel can carry several bits but shows one kind; wrapped gives way to each kind it is
    // paired with here.
    EXPECT_EQ(ShownProblem(kProblemWrapped | kProblemNaN), kProblemNaN);
    EXPECT_EQ(ShownProblem(kProblemWrapped | kProblemError), kProblemError);
    EXPECT_EQ(ShownProblem(kProblemWrapped | kProblemNotNumber), kProblemNotNumber);
    // Every kind has a colour of its own, none black (the map's background).
    for (int i = 0; i < kProblemKindCount; ++i)
    {
        const ProblemColour a = ColourOfProblem(kProblemKinds[i]);
        EXPECT_NE(a.r + a.g + a.b, 0);
        // Starting at i + 1 compares each pair once and never a colour with itself.
        for (int j = i + 1; j < kProblemKindCount; ++j)
        {
            const ProblemColour b = ColourOfProblem(kProblemKinds[j]);
            EXPECT_FALSE(a.r == b.r && a.g == b.g && a.b == b.b) << NameOfProblem(kProblemKinds[i]);
        }
    }
}

}  // namespace
