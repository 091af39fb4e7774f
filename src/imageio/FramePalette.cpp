#include "imageio/FramePalette.h"

FramePaletteChooser::FramePaletteChooser(const ColourPalette& shared, PaletteBuilder& histogram)
    : shared(shared), sharedForPlans(shared), sharedForMaps(shared), histogram(histogram)
{
}

bool FramePaletteChooser::OwnServesBetter(uint64_t ownError, uint64_t sharedError)
{
    // ownError / sharedError < (4/5)^2; for a frame of 16384 x 16384 both
    // stay below 2^46, so the products fit.
    return ownError * 25 < sharedError * 16;
}

void FramePaletteChooser::Plan(const uint8_t* rgb, int width, int height, FramePlan& plan)
{
    plan.own = false;
    // Every colour of every frame is in an exact shared palette.
    if (shared.exact)
        return;
    histogram.Clear();
    histogram.AddPixels(rgb, size_t(width) * size_t(height));
    plan.palette = histogram.Build();
    plan.mapper = std::make_unique<PaletteMapper>(plan.palette);
    // Judged on the frame's histogram rather than by dithering it twice:
    // dithering spreads the same error, so it ranks the palettes alike.
    plan.own = OwnServesBetter(plan.mapper->QuantisationError(histogram), sharedForPlans.QuantisationError(histogram));
    if (!plan.own)
        plan.mapper.reset();
}

const ColourPalette* FramePaletteChooser::Map(FramePlan& plan, const uint8_t* rgb, int width, int height,
                                              uint8_t* indices)
{
    if (!plan.own)
    {
        sharedForMaps.Map(rgb, width, height, indices);
        return nullptr;
    }
    plan.mapper->Map(rgb, width, height, indices);
    return &plan.palette;
}
