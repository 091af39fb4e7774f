/*
 * Builds small RGB images from a function of the pixel position and lends them to the sampling
 * code as a BaseImageView, next to helpers that print a colour and average a list of colours. A
 * TestImage owns its bytes and View passes on a raw pointer into them, so the image has to outlive
 * each view taken from it.
 */
#pragma once
// Images and a plain mean shared by the tests of the sampling code and of the
// host functions built on it.
#include "core/engine/Sampling.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <ostream>
#include <vector>

inline void PrintTo(const Rgb& c, std::ostream* os)
{
    *os << "(" << c.r << ", " << c.g << ", " << c.b << ")";
}

inline const float kNaN = std::numeric_limits<float>::quiet_NaN();
inline const float kInf = std::numeric_limits<float>::infinity();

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
                // Rows are stored top to bottom with three bytes per pixel and no padding: in a
                // 4-wide image pixel (2, 1) starts at (1 * 4 + 2) * 3 = 18.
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
inline TestImage SmallImageA()
{
    return TestImage(4, 3, [](int i, int j) {
        return Rgb{10 + 41 * i + 3 * j, 200 - 50 * j + 3 * i, 17 * i + 61 * j};
    });
}

inline TestImage SmallImageB()
{
    return TestImage(4, 3, [](int i, int j) {
        return Rgb{255 - 30 * i - 7 * j, 5 + 11 * i + 70 * j, 99};
    });
}

inline TestImage Constant(int w, int h, Rgb c)
{
    return TestImage(w, h, [c](int, int) { return c; });
}

// The list must not be empty, since the sums are divided by its size. The casts drop the fraction,
// so 1 and 2 average to 1.
inline Rgb Mean(const std::vector<Rgb>& samples)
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
