/*
 * Compares RandGenerator and AdditiveRandom draw by draw with the C library's srand and rand.
 * Those comparisons need glibc and are skipped elsewhere. The last test compares generators only
 * with each other, so it runs on every platform.
 */
#include "core/platform/AdditiveRandom.h"
#include "core/platform/RandGenerator.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace
{

constexpr int kDraws = 1000;

// Seeds around the edges of the seeding arithmetic: 0 counts as 1, and words
// above 2^31 go through the 64-bit path.
const uint32_t kSeeds[] = {0u, 1u, 2u, 42u, 127773u, 2147483646u, 2147483647u, 2147483648u, 4294967295u};

// What the C library's own generator draws after srand(seed).
std::vector<int32_t> RandAfterSrand(uint32_t seed)
{
    // The state behind rand is shared by the whole process. Seeding here restarts it, so earlier
    // tests and draws do not matter.
    std::srand(seed);
    std::vector<int32_t> values;
    for (int i = 0; i < kDraws; ++i)
        values.push_back(std::rand());
    return values;
}

// Works for both generator classes, as it needs nothing but Next. It moves the generator on by
// kDraws numbers.
template <typename Generator>
std::vector<int32_t> Draw(Generator& generator)
{
    std::vector<int32_t> values;
    for (int i = 0; i < kDraws; ++i)
        values.push_back(generator.Next());
    return values;
}

}  // namespace

TEST(RandGenerator, FreshGeneratorDrawsWhatRandDrawsAtProgramStart)
{
#ifndef __GLIBC__
    GTEST_SKIP() << "this build draws glibc's numbers, not the system's rand()";
#else
    RandGenerator generator;
    // The C standard has rand without a seed behave as after srand(1), hence the 1.
    EXPECT_EQ(Draw(generator), RandAfterSrand(1));
#endif
}

TEST(RandGenerator, SeedDrawsWhatRandDrawsAfterSrand)
{
#ifndef __GLIBC__
    GTEST_SKIP() << "this build draws glibc's numbers, not the system's rand()";
#else
    for (uint32_t seed : kSeeds)
    {
        RandGenerator generator;
        generator.Next();  // seeding starts over, whatever was drawn before
        generator.Seed(seed);
        EXPECT_EQ(Draw(generator), RandAfterSrand(seed)) << "seed " << seed;
    }
#endif
}

TEST(RandGenerator, PortableCopyDrawsWhatGlibcDraws)
{
#ifndef __GLIBC__
    GTEST_SKIP() << "needs glibc to compare with";
#else
    AdditiveRandom fresh;
    EXPECT_EQ(Draw(fresh), RandAfterSrand(1));
    for (uint32_t seed : kSeeds)
    {
        AdditiveRandom generator;
        generator.Next();
        generator.Seed(seed);
        EXPECT_EQ(Draw(generator), RandAfterSrand(seed)) << "seed " << seed;
    }
#endif
}

TEST(RandGenerator, GeneratorsDoNotShareState)
{
    // Fresh generators all start alike, so one of them can supply the numbers expected from
    // another.
    RandGenerator reference;
    const std::vector<int32_t> expected = Draw(reference);

    RandGenerator first;
    RandGenerator second;
    std::vector<int32_t> fromFirst;
    for (int i = 0; i < kDraws; ++i)
    {
        fromFirst.push_back(first.Next());
        if (i == 10)
            second.Seed(7);  // neither a seed nor draws elsewhere move this one
        second.Next();
        // Would shift the numbers of first if it drew from the C library's shared state.
        std::rand();
    }
    EXPECT_EQ(fromFirst, expected);
}
