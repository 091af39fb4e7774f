#pragma once
// MP4 (H.264) and WebM (VP9) through ffmpeg: raw RGB frames go down a pipe
// to its standard input, and it writes a temporary file beside the target
// (beside the file a link leads to) that is renamed over the target once
// ffmpeg has exited well and the file is whole (VideoFileCheck.h) and on the
// disk. A pipe or device as the target gets the file copied to it, every
// write checked. ffmpeg is started without a shell, the temporary's path one
// argument of its own.
//
// Both get yuv420p, which wants an even width and height: an odd size is
// padded with one black column or row on the right or at the bottom.

#include "imageio/AnimationWriter.h"

#include "core/platform/ProcessPipe.h"

class VideoAnimationWriter : public AnimationWriter
{
public:
    VideoAnimationWriter(const wxString& path, const AnimationSettings& settings, AnimationFormat format);
    ~VideoAnimationWriter() override;

    // Reserves the temporary name and starts ffmpeg; false with Error set.
    bool Start();
    bool AddFrame(const uint8_t* rgb) override;
    bool Finish() override;
    void Abort() override;

private:
    // ffmpeg's exit and its last lines, or how it ended, as a message.
    void DescribeFailure(int status);
    void RemoveTemporary();
    bool CopyToStream();

    const wxString path;
    const AnimationSettings settings;
    const AnimationFormat format;
    wxString temporary;
    wxString finalPath;  // the file renamed over, links followed
    wxString stream;     // or the pipe or device written directly
    ProcessPipe ffmpeg;
    bool failed = false;
};
