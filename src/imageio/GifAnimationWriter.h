#pragma once
// The animated GIF: frames are counted into the palette's histogram as they
// come and kept, raw, in an anonymous temporary file (gone when closed, even
// after a crash); Finish builds the shared palette and encodes them from
// there, each frame onto the shared palette or onto its own
// (FramePalette.h), the next frame planned on a second thread while one is
// compressed. Memory: two frames of RGB and one of indices, the histogram
// (9 MiB; once the shared palette is built it counts one frame at a time)
// and up to four nearest-colour tables of 0.5 MiB, whatever the number of
// frames. The temporary file takes width * height * 3 bytes a frame in the
// system's temporary folder.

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
