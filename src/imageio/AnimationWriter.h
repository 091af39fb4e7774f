#pragma once
// Writing frames, one at a time, as one animation file: an animated GIF, or
// an MP4 (H.264) or WebM (VP9) video made by the ffmpeg program. The format
// follows the extension in any letter case: .gif, .mp4, .webm.
//
// The target appears only when Finish succeeds, complete; a failure, Abort
// or destroying an unfinished writer leaves no file of ours behind and an
// existing target as it was.
//
// Frames are RGB, 3 bytes a pixel, rows from the top, no padding, all of
// the size given at creation. CreateAnimationWriter (AnimationOutput.h)
// makes the writer for a path.

#include <wx/string.h>

#include <cstdint>
#include <memory>
#include <string>

enum class AnimationFormat
{
    Gif,
    Mp4,
    WebM,
};

// False for any other extension.
bool AnimationFormatForPath(const wxString& path, AnimationFormat& format);

// The frame rates offered.
constexpr int kMinAnimationFps = 1;
constexpr int kMaxAnimationFps = 100;
constexpr int kDefaultAnimationFps = 24;

// The program that makes videos, looked up on the PATH.
constexpr const char* kFfmpegProgram = "ffmpeg";

class AnimationWriter
{
public:
    virtual ~AnimationWriter() = default;
    // width * height * 3 bytes. False on failure (Error says why); the
    // writer has then given up and removed what it wrote.
    virtual bool AddFrame(const uint8_t* rgb) = 0;
    // Writes the target; false on failure, or with no frames.
    virtual bool Finish() = 0;
    // Gives up and removes what was written so far.
    virtual void Abort() = 0;

    const wxString& Error() const { return error; }
    int64_t FramesAdded() const { return frames; }

protected:
    wxString error;
    int64_t frames = 0;
};

struct AnimationSettings
{
    int width = 0;
    int height = 0;
    int fps = kDefaultAnimationFps;
    // Tests point this at a program that is not there.
    std::string ffmpegProgram = kFfmpegProgram;
};
