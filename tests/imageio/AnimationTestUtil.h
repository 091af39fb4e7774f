#pragma once
// Frames for the animation tests and a reader of a GIF's block structure.

#include <cstdint>
#include <string>
#include <vector>

using Frame = std::vector<uint8_t>;

// A smooth colour gradient that moves with t: far more than 256 colours.
inline Frame GradientFrame(int width, int height, int t)
{
    Frame rgb(size_t(width) * size_t(height) * 3);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            uint8_t* p = &rgb[(size_t(y) * size_t(width) + size_t(x)) * 3];
            p[0] = uint8_t((x * 255) / (width - 1));
            p[1] = uint8_t((y * 255) / (height - 1));
            p[2] = uint8_t(255 - (x * 255) / (width - 1) / 2 - t * 5);
        }
    return rgb;
}

// What a GIF file says about itself, block by block.
struct GifLayout
{
    bool valid = false;
    int width = 0;
    int height = 0;
    bool globalTable = false;
    int globalTableSize = 0;
    bool loopsForever = false;
    int localTables = 0;
    int images = 0;
    std::vector<int> delays;  // one per graphic control extension
};

inline GifLayout ReadGifLayout(const std::string& bytes)
{
    GifLayout layout;
    auto at = [&bytes](size_t i) { return i < bytes.size() ? uint8_t(bytes[i]) : uint8_t(0); };
    auto skipSubBlocks = [&](size_t& i) {
        while (i < bytes.size() && at(i) != 0)
            i += size_t(at(i)) + 1;
        ++i;
    };
    if (bytes.size() < 13 || bytes.compare(0, 6, "GIF89a") != 0)
        return layout;
    layout.width = at(6) | (at(7) << 8);
    layout.height = at(8) | (at(9) << 8);
    layout.globalTable = (at(10) & 0x80) != 0;
    layout.globalTableSize = layout.globalTable ? 1 << ((at(10) & 7) + 1) : 0;
    size_t i = 13 + size_t(layout.globalTableSize) * 3;
    while (i < bytes.size())
    {
        const uint8_t kind = at(i);
        if (kind == 0x3b)
        {
            layout.valid = i + 1 == bytes.size();
            break;
        }
        if (kind == 0x21)
        {
            const uint8_t label = at(i + 1);
            if (label == 0xf9)
                layout.delays.push_back(at(i + 4) | (at(i + 5) << 8));
            if (label == 0xff && bytes.compare(i + 3, 11, "NETSCAPE2.0") == 0 && at(i + 14) == 3 && at(i + 15) == 1)
                layout.loopsForever = (at(i + 16) | (at(i + 17) << 8)) == 0;
            i += 2;
            skipSubBlocks(i);
        }
        else if (kind == 0x2c)
        {
            ++layout.images;
            const uint8_t flags = at(i + 9);
            i += 10;
            if (flags & 0x80)
            {
                ++layout.localTables;
                i += size_t(1 << ((flags & 7) + 1)) * 3;
            }
            ++i;  // minimum code size
            skipSubBlocks(i);
        }
        else
            break;
    }
    return layout;
}
