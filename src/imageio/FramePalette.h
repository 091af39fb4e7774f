#pragma once
// Which palette a frame of an animated GIF is mapped onto: the one shared
// by all frames, or a palette of the frame's own (a local colour table,
// 768 bytes more) when that comes clearly closer to the frame. A shared
// palette built over frames that drift apart in colour spreads its entries
// over all of them; each frame then sees only a part and dithers coarsely.
//
// The choice depends only on the frame and the shared palette (integer
// arithmetic throughout), so the same frames always give the same file.

#include "imageio/ColourPalette.h"

#include <cstdint>
#include <vector>

class FramePaletteChooser
{
public:
    // histogram: counts that may be replaced frame by frame (the animation's
    // own, once the shared palette is built), so that no second one is held.
    FramePaletteChooser(const ColourPalette& shared, PaletteBuilder& histogram);

    // Writes width * height indices; returns the frame's own palette they
    // point into, or nullptr when they point into the shared one. The
    // palette returned stays valid until the next call.
    const ColourPalette* Map(const uint8_t* rgb, int width, int height, uint8_t* indices);

    // Whether an own palette at ownError from the frame beats the shared
    // one at sharedError (sums of squared differences): its root mean
    // square error must be below 4/5 of the shared one's, so that the extra
    // table buys a visible gain; a tie keeps the shared one.
    static bool OwnServesBetter(uint64_t ownError, uint64_t sharedError);

private:
    const ColourPalette& shared;
    PaletteMapper sharedMapper;
    PaletteBuilder& histogram;
    ColourPalette own;
};
