#pragma once

#include "../TempDir.h"
#include "imageio/RgbImage.h"

#include <wx/filename.h>
#include <wx/image.h>

#include <cstring>
#include <filesystem>
#include <string>

using TempFolder = TempDir;

// An image whose pixel (x, y) is (x * 10 + seed, y * 10, seed).
inline wxImage PatternImage(int width, int height, int seed)
{
    wxImage image(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.SetRGB(x, y, static_cast<unsigned char>(x * 10 + seed), static_cast<unsigned char>(y * 10),
                         static_cast<unsigned char>(seed));
    return image;
}

// A copy of the image's pixels in the display-free image type.
inline RgbImage ToRgb(const wxImage& image)
{
    RgbImage copy(image.GetWidth(), image.GetHeight());
    if (copy.IsOk())
        std::memcpy(copy.GetWritableData(), image.GetData(), static_cast<size_t>(image.GetWidth()) * image.GetHeight() * 3);
    return copy;
}
