#include "imageio/GifAnimationWriter.h"

#include "core/files/ReplaceFile.h"
#include "imageio/FramePalette.h"
#include "imageio/GifEncoder.h"

GifAnimationWriter::GifAnimationWriter(const wxString& path, const AnimationSettings& settings)
    : path(path), settings(settings)
{
}

GifAnimationWriter::~GifAnimationWriter()
{
    Abort();
}

bool GifAnimationWriter::AddFrame(const uint8_t* rgb)
{
    if (failed)
        return false;
    if (!spool)
        spool = std::tmpfile();
    const size_t bytes = size_t(settings.width) * size_t(settings.height) * 3;
    if (!spool || std::fwrite(rgb, 1, bytes, spool) != bytes)
    {
        error = "cannot keep the frames in a temporary file (is the temporary folder full?)";
        Abort();
        return false;
    }
    histogram.AddPixels(rgb, size_t(settings.width) * size_t(settings.height));
    ++frames;
    return true;
}

bool GifAnimationWriter::Finish()
{
    if (failed || !spool || frames == 0)
    {
        if (error.empty())
            error = "no frames to write";
        Abort();
        return false;
    }
    const ColourPalette palette = histogram.Build();
    FramePaletteChooser chooser(palette, histogram);
    const size_t pixels = size_t(settings.width) * size_t(settings.height);
    std::vector<uint8_t> rgb(pixels * 3);
    std::vector<uint8_t> indices(pixels);
    bool readFailed = false;
    const bool written = std::fflush(spool) == 0 && std::fseek(spool, 0, SEEK_SET) == 0
                         && WriteFileReplacing(path, [&](wxOutputStream& out) {
                                GifEncoder encoder(out, settings.width, settings.height, palette,
                                                   GifDelayCentiseconds(settings.fps));
                                if (!encoder.Begin())
                                    return false;
                                for (int64_t frame = 0; frame < frames; ++frame)
                                {
                                    if (std::fread(rgb.data(), 1, rgb.size(), spool) != rgb.size())
                                    {
                                        readFailed = true;
                                        return false;
                                    }
                                    const ColourPalette* own
                                        = chooser.Map(rgb.data(), settings.width, settings.height, indices.data());
                                    if (!encoder.AddFrame(indices.data(), own))
                                        return false;
                                }
                                return encoder.End();
                            });
    Abort();  // the spool is done with either way
    if (!written)
        error = readFailed ? wxString("cannot read the frames back from the temporary file")
                           : "cannot write the file \"" + path + "\"";
    return written;
}

void GifAnimationWriter::Abort()
{
    if (spool)
        std::fclose(spool);
    spool = nullptr;
    failed = true;
}
