/*
 * Draws random numbers from state held in each object, through glibc's reentrant functions or,
 * elsewhere, through AdditiveRandom; both branches check at compile time that the range matches
 * kMax.
 */
#include "core/platform/RandGenerator.h"

#include <cstring>

#if defined(__GLIBC__)

static_assert(RAND_MAX == RandGenerator::kMax, "rand() range");

RandGenerator::RandGenerator()
{
    // initstate_r reads fields of data before setting them.
    std::memset(&data, 0, sizeof(data));
    initstate_r(1, reinterpret_cast<char*>(stateWords), sizeof(stateWords), &data);
}

void RandGenerator::Seed(uint32_t seed)
{
    srandom_r(seed, &data);
}

int32_t RandGenerator::Next()
{
    int32_t value = 0;
    // The number comes back through the pointer; the return value is only a status.
    random_r(&data, &value);
    return value;
}

#else

static_assert(AdditiveRandom::kMax == RandGenerator::kMax, "rand() range");

RandGenerator::RandGenerator() = default;

void RandGenerator::Seed(uint32_t seed)
{
    generator.Seed(seed);
}

int32_t RandGenerator::Next()
{
    return generator.Next();
}

#endif
