/*
 * Paints a problem map into a packed RGB buffer, then hands that buffer to the PNG encoder as the
 * body of a file replacement.
 */
#include "imageio/ProblemMapImage.h"

#include "core/files/ReplaceFile.h"
#include "imageio/ParallelPngWriter.h"

std::vector<unsigned char> ProblemMapPixels(const ProblemMap& map, int32_t width, int32_t height)
{
    // A size that is not positive counts as zero, so the buffer is empty and no pixel is visited.
    const size_t w = width > 0 ? static_cast<size_t>(width) : 0;
    const size_t h = height > 0 ? static_cast<size_t>(height) : 0;
    std::vector<unsigned char> rgb(w * h * 3, 0);
    if (map.Empty())
        return rgb;
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x)
        {
            const uint8_t bits = map.At(x, y);
            if (bits == 0)
                continue;
            const ProblemColour c = ColourOfProblem(ShownProblem(bits));
            // Pixels are packed without row padding: at width 10, x 4, y 2 starts at byte (2 * 10
            // + 4) * 3 = 72.
            unsigned char* out = &rgb[(static_cast<size_t>(y) * w + static_cast<size_t>(x)) * 3];
            out[0] = c.r;
            out[1] = c.g;
            out[2] = c.b;
        }
    return rgb;
}

bool WriteProblemMapPng(const ProblemMap& map, int32_t width, int32_t height, const wxString& path, wxString& why)
{
    const std::vector<unsigned char> rgb = ProblemMapPixels(map, width, height);
    return WriteFileReplacing(
        path, [&](wxOutputStream& out) { return WritePng(out, rgb.data(), width, height); }, &why);
}
