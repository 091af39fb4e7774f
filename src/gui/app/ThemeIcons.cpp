#include "gui/app/ThemeIcons.h"

#include <algorithm>

void InvertLightness(wxImage& image)
{
    if (!image.IsOk())
        return;
    unsigned char* rgb = image.GetData();
    const size_t pixels = static_cast<size_t>(image.GetWidth()) * image.GetHeight();
    for (size_t i = 0; i < pixels; ++i, rgb += 3)
    {
        const int high = std::max({rgb[0], rgb[1], rgb[2]});
        const int low = std::min({rgb[0], rgb[1], rgb[2]});
        // Each channel moves by the same amount, so the chroma stays; the
        // largest lands on 255 - low and the smallest on 255 - high.
        const int shift = 255 - high - low;
        for (int c = 0; c < 3; ++c)
            rgb[c] = static_cast<unsigned char>(rgb[c] + shift);
    }
}
