#include "imageio/FramePalette.h"

FramePaletteChooser::FramePaletteChooser(const ColourPalette& shared, PaletteBuilder& histogram)
    : shared(shared), sharedMapper(shared), histogram(histogram)
{
}

bool FramePaletteChooser::OwnServesBetter(uint64_t ownError, uint64_t sharedError)
{
    // ownError / sharedError < (4/5)^2; for a frame of 16384 x 16384 both
    // stay below 2^46, so the products fit.
    return ownError * 25 < sharedError * 16;
}

const ColourPalette* FramePaletteChooser::Map(const uint8_t* rgb, int width, int height, uint8_t* indices)
{
    // Every colour of every frame is in an exact shared palette.
    if (shared.exact)
    {
        sharedMapper.Map(rgb, width, height, indices);
        return nullptr;
    }
    histogram.Clear();
    histogram.AddPixels(rgb, size_t(width) * size_t(height));
    own = histogram.Build();
    PaletteMapper ownMapper(own);
    // Judged on the frame's histogram rather than by dithering it twice:
    // dithering spreads the same error, so it ranks the palettes alike.
    if (OwnServesBetter(ownMapper.QuantisationError(histogram), sharedMapper.QuantisationError(histogram)))
    {
        ownMapper.Map(rgb, width, height, indices);
        return &own;
    }
    sharedMapper.Map(rgb, width, height, indices);
    return nullptr;
}
