#include "core/platform/Platform.h"

#include <gtest/gtest.h>

#include <memory>

// Resident means touched: a block counts once its pages are written, not
// when it is only reserved.
TEST(Platform, ResidentMemoryCountsTouchedPages)
{
#ifndef __linux__
    GTEST_SKIP() << "resident memory is only told on Linux";
#else
    constexpr size_t kBlock = 64u << 20;
    const uint64_t before = ResidentMemoryBytes();
    ASSERT_GT(before, 0u);
    std::unique_ptr<char[]> block(new char[kBlock]);
    const uint64_t reserved = ResidentMemoryBytes();
    volatile char* bytes = block.get();
    for (size_t i = 0; i < kBlock; i += 4096)
        bytes[i] = 1;
    const uint64_t touched = ResidentMemoryBytes();
    EXPECT_LT(reserved, before + kBlock / 2);
    EXPECT_GE(touched, reserved + kBlock / 8 * 7);
#endif
}
