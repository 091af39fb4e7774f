/*
 * Chooses and prepares the writer for an animation file. The overload without a format works one
 * out from the path and hands over to the other, which checks rate and size before it constructs
 * anything. A video writer is started here as well, so the caller gets it only once it runs. Each
 * refusal returns null with the reason in error.
 */
#include "imageio/AnimationOutput.h"

#include "imageio/GifAnimationWriter.h"
#include "imageio/VideoAnimationWriter.h"

std::unique_ptr<AnimationWriter> CreateAnimationWriter(const wxString& path, const AnimationSettings& settings,
                                                       wxString& error)
{
    AnimationFormat format = AnimationFormat::Gif;
    if (!AnimationFormatForPath(path, format))
    {
        error = "cannot tell the animation format of \"" + path + "\": the name must end in .gif, .mp4 or .webm";
        return nullptr;
    }
    return CreateAnimationWriter(path, format, settings, error);
}

std::unique_ptr<AnimationWriter> CreateAnimationWriter(const wxString& path, AnimationFormat format,
                                                       const AnimationSettings& settings, wxString& error)
{
    if (settings.fps < kMinAnimationFps || settings.fps > kMaxAnimationFps)
    {
        error = wxString::Format("the frame rate must be a whole number from %d to %d", kMinAnimationFps,
                                 kMaxAnimationFps);
        return nullptr;
    }
    // Zero and negative sizes are refused for both formats, and so is a side above 65535, the most
    // a GIF's 16-bit size fields can hold.
    if (settings.width <= 0 || settings.height <= 0 || settings.width > 65535 || settings.height > 65535)
    {
        error = wxString::Format("cannot write an animation of %d x %d pixels", settings.width, settings.height);
        return nullptr;
    }
    if (format == AnimationFormat::Gif)
        return std::make_unique<GifAnimationWriter>(path, settings);
    auto video = std::make_unique<VideoAnimationWriter>(path, settings, format);
    if (!video->Start())
    {
        // The message is copied out first, because returning destroys the writer that holds it.
        error = video->Error();
        return nullptr;
    }
    return video;
}
