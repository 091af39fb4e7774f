#pragma once
// The animated GIF: frames are counted into the palette's histogram as they
// come and kept, raw, in an anonymous temporary file (gone when closed, even
// after a crash); Finish builds the one palette and encodes them from
// there. Memory: one frame of RGB and one of indices, the histogram
// (8 MiB) and the nearest-colour table, whatever the number of frames. The
// temporary file takes width * height * 3 bytes a frame in the system's
// temporary folder.

#include "imageio/AnimationWriter.h"

#include "imageio/ColourPalette.h"

#include <cstdio>
#include <vector>

class GifAnimationWriter : public AnimationWriter
{
public:
    GifAnimationWriter(const wxString& path, const AnimationSettings& settings);
    ~GifAnimationWriter() override;

    bool AddFrame(const uint8_t* rgb) override;
    bool Finish() override;
    void Abort() override;

private:
    const wxString path;
    const AnimationSettings settings;
    PaletteBuilder histogram;
    std::FILE* spool = nullptr;
    bool failed = false;
};
