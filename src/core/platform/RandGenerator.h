#pragma once
// The C library's rand() sequence with a state of its own, so that threads
// each draw their own numbers instead of racing on the one process-wide
// state of rand()/srand().
//
// With glibc it is the library's own generator (random_r on a private
// 128-byte state, which is what rand() uses). Elsewhere it is AdditiveRandom,
// a copy of that generator, rather than the system's rand(): the same seed
// then gives the same numbers on every build, as the images of a script
// should be the same everywhere.
//
// The object must stay where it was constructed: glibc keeps pointers into it.

#include <cstdint>
#include <cstdlib>

#if !defined(__GLIBC__)
#include "core/platform/AdditiveRandom.h"
#endif

class RandGenerator
{
public:
    static constexpr int32_t kMax = 2147483647;

    // As rand() at program start, which is srand(1).
    RandGenerator();
    RandGenerator(const RandGenerator&) = delete;
    RandGenerator& operator=(const RandGenerator&) = delete;

    // As srand(seed).
    void Seed(uint32_t seed);

    // As rand(): 0 to kMax.
    int32_t Next();

private:
#if defined(__GLIBC__)
    random_data data;
    int32_t stateWords[32];  // 128 bytes: the state size rand() uses
#else
    AdditiveRandom generator;
#endif
};
