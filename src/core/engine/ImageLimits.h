#pragma once
// The sides an image may have, in the window's size fields and on the
// renderer's command line alike.

#include <cstdint>

constexpr int32_t kMinImageSide = 16;
constexpr int32_t kMaxImageSide = 16384;
