/*
 * Writes an animated GIF in two passes over the frames. AddFrame appends each frame's raw RGB to a
 * temporary file and counts its pixels; once all are counted, Finish builds the shared palette,
 * rewinds the file and reads the frames back to map and encode them. In that second pass a side
 * task reads and plans the next frame while the calling thread handles the present one. Abort sets
 * the failed flag, and Finish ends with it too, so an object serves for one animation.
 */
#include "imageio/GifAnimationWriter.h"

#include "core/files/ReplaceFile.h"
#include "imageio/FramePalette.h"
#include "imageio/GifEncoder.h"

#include <functional>
#include <system_error>
#include <thread>

namespace
{
// Runs work beside the caller, joined by Wait or at the latest on
// destruction; where no thread can be started, runs it at once.
class SideTask
{
public:
    explicit SideTask(const std::function<void()>& work)
    {
        try
        {
            thread = std::thread(work);
        }
        catch (const std::system_error&)
        {
            // Here work has ended before the constructor returns, and thread stays empty, so Wait
            // finds nothing to join.
            work();
        }
    }
    ~SideTask() { Wait(); }
    SideTask(const SideTask&) = delete;
    SideTask& operator=(const SideTask&) = delete;

    void Wait()
    {
        // After a join the thread is no longer joinable, so the destructor's Wait may follow an
        // explicit one. Destroying a std::thread that is still joinable would end the program.
        if (thread.joinable())
            thread.join();
    }

private:
    std::thread thread;
};
}  // namespace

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
    // Opened with the first frame; Finish takes a null spool as a sign that there is nothing to
    // write.
    if (!spool)
        spool = std::tmpfile();
    const size_t bytes = size_t(settings.width) * size_t(settings.height) * 3;
    if (!spool || std::fwrite(rgb, 1, bytes, spool) != bytes)
    {
        error = "cannot keep the frames in a temporary file (is the temporary folder full?)";
        Abort();
        return false;
    }
    // Counted only after the write succeeded, so the histogram and frames cover just what can be
    // read back.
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
    // Must come before any Plan, which clears this same histogram and refills it with a single
    // frame.
    const ColourPalette palette = histogram.Build();
    FramePaletteChooser chooser(palette, histogram);
    const size_t pixels = size_t(settings.width) * size_t(settings.height);
    // Frame n + 1 is read and planned while frame n is mapped and
    // compressed: two frames of RGB, each with its plan.
    std::vector<uint8_t> rgb[2] = {std::vector<uint8_t>(pixels * 3), std::vector<uint8_t>(pixels * 3)};
    FramePlan plans[2];
    std::vector<uint8_t> indices(pixels);
    // Reads on from where the last call stopped, without seeking, so frames must be asked for in
    // order from 0. Even frames use slot 0 and odd ones slot 1.
    const auto readAndPlan = [&](int64_t frame) {
        std::vector<uint8_t>& frameRgb = rgb[frame & 1];
        if (std::fread(frameRgb.data(), 1, frameRgb.size(), spool) != frameRgb.size())
            return false;
        chooser.Plan(frameRgb.data(), settings.width, settings.height, plans[frame & 1]);
        return true;
    };
    bool readFailed = false;
    wxString why;
    // C requires a flush or a reposition between writing and reading one stream; the flush also
    // brings out a write error that buffering had held back.
    const bool written = std::fflush(spool) == 0 && std::fseek(spool, 0, SEEK_SET) == 0
                         && WriteFileReplacing(path, [&](wxOutputStream& out) {
                                GifEncoder encoder(out, settings.width, settings.height, palette,
                                                   GifDelayCentiseconds(settings.fps));
                                if (!encoder.Begin())
                                    return false;
                                if (!readAndPlan(0))
                                {
                                    readFailed = true;
                                    return false;
                                }
                                for (int64_t frame = 0; frame < frames; ++frame)
                                {
                                    if (!KeepWriting(frame))
                                        return false;
                                    // Declared before next, so that if an exception leaves this
                                    // pass, next is destroyed, and its thread joined, while
                                    // nextRead still exists.
                                    bool nextRead = true;
                                    SideTask next([&, frame] {
                                        if (frame + 1 < frames)
                                            nextRead = readAndPlan(frame + 1);
                                    });
                                    std::vector<uint8_t>& frameRgb = rgb[frame & 1];
                                    const ColourPalette* own = chooser.Map(plans[frame & 1], frameRgb.data(),
                                                                           settings.width, settings.height,
                                                                           indices.data());
                                    // own may point into plans[frame & 1]. The side task fills the
                                    // other slot, so the palette stays unchanged until the next
                                    // pass.
                                    const bool added = encoder.AddFrame(indices.data(), own);
                                    // nextRead may be looked at only after the join, as the side
                                    // thread may still be writing it.
                                    next.Wait();
                                    if (!nextRead)
                                    {
                                        readFailed = true;
                                        return false;
                                    }
                                    if (!added)
                                        return false;
                                }
                                return encoder.End();
                            },
                            &why);
    Abort();  // the spool is done with either way
    // After a cancellation, error is left as it was.
    if (!written && !Cancelled())
        error = readFailed ? wxString("cannot read the frames back from the temporary file")
                           : "cannot write the file \"" + path + "\"" + (why.empty() ? wxString() : ": " + why);
    return written;
}

void GifAnimationWriter::Abort()
{
    if (spool)
        std::fclose(spool);
    // The null pointer keeps a second Abort, such as the destructor's after Finish, from closing
    // the file twice.
    spool = nullptr;
    failed = true;
}
