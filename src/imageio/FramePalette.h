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
#include <memory>

// What Plan worked out for one frame.
struct FramePlan
{
    bool own = false;
    ColourPalette palette;                  // the frame's own, when own
    std::unique_ptr<PaletteMapper> mapper;  // onto it, when own
};

class FramePaletteChooser
{
public:
    // histogram: counts that may be replaced frame by frame (the animation's
    // own, once the shared palette is built), so that no second one is held.
    FramePaletteChooser(const ColourPalette& shared, PaletteBuilder& histogram);

    // Decides for one frame of width * height pixels. Plan and Map touch
    // nothing in common, so a frame may be planned on one thread while the
    // one before is mapped on another (one Plan at a time, one Map at a
    // time, each with its own plan).
    void Plan(const uint8_t* rgb, int width, int height, FramePlan& plan);
    // Writes width * height indices as planned; returns the frame's own
    // palette they point into, or nullptr when they point into the shared
    // one.
    const ColourPalette* Map(FramePlan& plan, const uint8_t* rgb, int width, int height, uint8_t* indices);

    // Whether an own palette at ownError from the frame beats the shared
    // one at sharedError (sums of squared differences): its root mean
    // square error must be below 4/5 of the shared one's, so that the extra
    // table buys a visible gain; a tie keeps the shared one.
    static bool OwnServesBetter(uint64_t ownError, uint64_t sharedError);

private:
    const ColourPalette& shared;
    // One each for Plan and Map: the nearest-colour caches fill as they go.
    PaletteMapper sharedForPlans;
    PaletteMapper sharedForMaps;
    PaletteBuilder& histogram;
};
