#pragma once
// A private copy of glibc's rand(): the additive feedback generator
// r[i] = r[i-3] + r[i-31] over 31 words, seeded through the minimal standard
// generator and warmed up by 310 draws, each result the sum without its low
// bit. Plain arithmetic, so it gives the same numbers on every system.

#include <cstdint>

class AdditiveRandom
{
public:
    static constexpr int32_t kMax = 2147483647;

    // As the generator at program start, which is seed 1.
    AdditiveRandom() { Seed(1); }

    // As srand(seed).
    void Seed(uint32_t seed);

    // As rand(): 0 to kMax.
    int32_t Next()
    {
        words[front] += words[rear];
        const int32_t result = static_cast<int32_t>(words[front] >> 1);
        front = front + 1 == kDegree ? 0 : front + 1;
        rear = rear + 1 == kDegree ? 0 : rear + 1;
        return result;
    }

private:
    static constexpr int kDegree = 31;
    static constexpr int kSeparation = 3;

    uint32_t words[kDegree];
    int front = kSeparation;
    int rear = 0;
};
