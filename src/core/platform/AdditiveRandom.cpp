#include "core/platform/AdditiveRandom.h"

void AdditiveRandom::Seed(uint32_t seed)
{
    if (seed == 0)
        seed = 1;
    words[0] = seed;
    // 16807 * word mod (2^31 - 1) without overflow (Schrage's method),
    // starting, as glibc does, from the seed read as a signed 32-bit word.
    int64_t word = static_cast<int32_t>(seed);
    for (int i = 1; i < kDegree; ++i)
    {
        const int64_t hi = word / 127773;
        const int64_t lo = word % 127773;
        word = 16807 * lo - 2836 * hi;
        if (word < 0)
            word += 2147483647;
        words[i] = static_cast<uint32_t>(word);
    }
    front = kSeparation;
    rear = 0;
    for (int i = 0; i < 10 * kDegree; ++i)
        Next();
}
