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
#include <functional>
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

    // Asked every few milliseconds while Finish writes, with the frames
    // written so far (a video: -1, its encoder does not say). False stops
    // Finish, which then leaves nothing behind and returns false with
    // Cancelled() true.
    void SetKeepWriting(std::function<bool(int64_t written)> ask) { keepWriting = std::move(ask); }
    bool Cancelled() const { return cancelled; }

    const wxString& Error() const { return error; }
    int64_t FramesAdded() const { return frames; }

protected:
    // False once keepWriting has said stop.
    bool KeepWriting(int64_t written)
    {
        if (!cancelled && keepWriting && !keepWriting(written))
        {
            cancelled = true;
            error = "cancelled";
        }
        return !cancelled;
    }

    wxString error;
    int64_t frames = 0;

private:
    std::function<bool(int64_t)> keepWriting;
    bool cancelled = false;
};

struct AnimationSettings
{
    int width = 0;
    int height = 0;
    int fps = kDefaultAnimationFps;
    // Tests point this at a program that is not there.
    std::string ffmpegProgram = kFfmpegProgram;
};
