/*
 * Exports an animation by feeding raw RGB frames to an ffmpeg process and putting the file it
 * makes in the target's place. Start settles the target, reserves a temporary file and launches
 * ffmpeg; AddFrame sends one frame down the pipe; Finish waits for ffmpeg, checks the result and
 * renames it or copies it to a stream. The failed flag ties them together: it means the pipe is
 * done with, after success as well, so AddFrame and Finish then return false and the destructor
 * does not abort.
 */
#include "imageio/VideoAnimationWriter.h"

#include "core/files/ReplaceFile.h"
#include "imageio/VideoFileCheck.h"

#include <wx/file.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/tokenzr.h>

#include <vector>

namespace
{
constexpr int kTemporaryAttempts = 100;
// The lines of ffmpeg's standard error worth showing.
constexpr size_t kErrorLines = 4;

std::string FileArgument(const wxString& name)
{
    // An absolute name behind ffmpeg's "file:" protocol: a name that starts
    // with '-' or holds a ':' is still only a file name.
    wxFileName full(name);
    full.MakeAbsolute();
    return "file:" + std::string(full.GetFullPath().utf8_str());
}

// Both \r and \n split the text, and empty lines are dropped. Six lines give the last four, from
// index 2; with four or fewer the start is 0, as the unsigned subtraction would wrap.
wxString LastLines(const std::string& text)
{
    std::vector<wxString> lines;
    wxStringTokenizer tokens(wxString::FromUTF8(text.data(), text.size()), "\r\n", wxTOKEN_STRTOK);
    while (tokens.HasMoreTokens())
        lines.push_back(tokens.GetNextToken());
    wxString joined;
    for (size_t i = lines.size() > kErrorLines ? lines.size() - kErrorLines : 0; i < lines.size(); ++i)
        joined += "\n" + lines[i];
    return joined;
}
}  // namespace

VideoAnimationWriter::VideoAnimationWriter(const wxString& path, const AnimationSettings& settings,
                                           AnimationFormat format)
    : path(path), settings(settings), format(format)
{
}

VideoAnimationWriter::~VideoAnimationWriter()
{
    if (!failed)
        Abort();
}

bool VideoAnimationWriter::Start()
{
    wxLogNull noLog;
    OutputTarget target;
    wxString refused;
    if (!CheckOutputTarget(path, target, refused))
    {
        failed = true;
        error = refused;
        return false;
    }
    if (target.kind == OutputKind::Stream)
    {
        // ffmpeg seeks in what it writes (MP4's index goes first, WebM's
        // sizes are filled in last): it writes a file, which is then copied
        // to the pipe or device.
        stream = target.path;
        temporary = wxFileName::CreateTempFileName(wxFileName(wxFileName::GetTempDir(), "tintlathe-video").GetFullPath());
    }
    else
    {
        // Beside the file a link leads to, so the rename replaces that file.
        finalPath = target.path;
        RemoveStaleTemporaries(wxFileName(finalPath).GetPath().empty() ? wxString(".")
                                                                        : wxFileName(finalPath).GetPath());
        // Taken exclusively first, so nothing of anyone else's is overwritten;
        // ffmpeg then writes over our empty file.
        for (int attempt = 0; attempt < kTemporaryAttempts && temporary.empty(); ++attempt)
        {
            const wxString candidate = TemporaryNameForReplacing(finalPath, attempt);
            wxFile file;
            // Create refuses an existing file, so a taken name leads to the next attempt. If it
            // failed and no such file exists, the cause is something else, such as a folder that
            // cannot be written, and other names would fare no better.
            if (file.Create(candidate, false, wxS_DEFAULT))
                temporary = candidate;
            else if (!wxFileExists(candidate))
                break;
        }
    }
    if (temporary.empty())
    {
        failed = true;
        error = "cannot write the file \"" + path + "\"";
        return false;
    }

    const std::string size = std::to_string(settings.width) + "x" + std::to_string(settings.height);
    // Raw video has no header, so the size and rgb24 given here must match the bytes AddFrame
    // sends. -y is needed because the temporary already exists. The pad filter rounds up: 101 x 50
    // becomes 102 x 50.
    std::vector<std::string> arguments = {settings.ffmpegProgram,
                                          "-hide_banner",
                                          "-loglevel",
                                          "error",
                                          "-y",
                                          "-f",
                                          "rawvideo",
                                          "-pix_fmt",
                                          "rgb24",
                                          "-s",
                                          size,
                                          "-r",
                                          std::to_string(settings.fps),
                                          "-i",
                                          "-",
                                          "-vf",
                                          "pad=ceil(iw/2)*2:ceil(ih/2)*2"};
    // The container is named with -f, so ffmpeg need not guess it from the temporary's extension.
    if (format == AnimationFormat::Mp4)
        arguments.insert(arguments.end(), {"-c:v", "libx264", "-preset", "medium", "-crf", "18", "-pix_fmt",
                                           "yuv420p", "-movflags", "+faststart", "-f", "mp4"});
    else
        arguments.insert(arguments.end(), {"-c:v", "libvpx-vp9", "-crf", "32", "-b:v", "0", "-deadline", "good",
                                           "-cpu-used", "4", "-row-mt", "1", "-pix_fmt", "yuv420p", "-f", "webm"});
    arguments.push_back(FileArgument(temporary));

    switch (ffmpeg.Start(arguments))
    {
    case ProcessPipe::StartResult::Started:
        // Only now is there a process id to register with the temporary.
        RegisterExitCleanup(ffmpeg.ProcessId(), std::string(temporary.fn_str()));
        return true;
    case ProcessPipe::StartResult::NotFound:
        error = "ffmpeg was not found on the PATH; install it to export MP4 or WebM";
        break;
    case ProcessPipe::StartResult::Failed:
        error = "cannot start ffmpeg: " + wxString::FromUTF8(ffmpeg.Error().c_str());
        break;
    }
    failed = true;
    // The empty file was already made, so a failed launch must take it away.
    RemoveTemporary();
    return false;
}

bool VideoAnimationWriter::AddFrame(const uint8_t* rgb)
{
    if (failed)
        return false;
    // size_t before multiplying: 30000 x 30000 x 3 is 2700000000, more than a 32-bit int holds.
    if (ffmpeg.Write(rgb, size_t(settings.width) * size_t(settings.height) * 3))
    {
        ++frames;
        return true;
    }
    // It stopped reading: it has failed, and its status says why.
    DescribeFailure(ffmpeg.Finish());
    failed = true;
    RemoveTemporary();
    return false;
}

bool VideoAnimationWriter::Finish()
{
    if (failed)
        return false;
    if (frames == 0)
    {
        error = "no frames to write";
        Abort();
        return false;
    }
    const int status = ffmpeg.Finish([this] { return KeepWriting(-1); });
    failed = true;  // from here on, the pipe is done with
    // Checked before the status, so a cancelled export is not reported as an ffmpeg failure.
    if (Cancelled())
    {
        RemoveTemporary();
        return false;
    }
    if (status != 0)
    {
        DescribeFailure(status);
        RemoveTemporary();
        return false;
    }
    wxLogNull noLog;
    // Its status says nothing of its writes: a full disk still ends with 0.
    OutputFile written;
    // Synced before the rename, so the data is on the disk before the target's name points to it.
    if (!VideoFileIsComplete(temporary, format) || !written.OpenForReading(temporary) || !written.Sync())
    {
        error = "cannot write the file \"" + path + "\": ffmpeg's file came out incomplete (is the disk full?)"
                + LastLines(ffmpeg.ErrorTail());
        RemoveTemporary();
        return false;
    }
    written.Close();
    if (!stream.empty() ? !CopyToStream() : !wxRenameFile(temporary, finalPath, true))
    {
        // CopyToStream sets its own error; a failed rename leaves it empty, and the general
        // message fills in.
        if (error.empty())
            error = "cannot write the file \"" + path + "\"";
        RemoveTemporary();
        return false;
    }
    // A rename has used up the temporary; a copy leaves it behind.
    if (!stream.empty())
        RemoveTemporary();
    RegisterExitCleanup(0, std::string());
    return true;
}

bool VideoAnimationWriter::CopyToStream()
{
    OutputFile from, to;
    if (!from.OpenForReading(temporary) || !to.OpenStream(stream))
    {
        error = "cannot write the file \"" + path + "\": " + SystemErrorText(to.Error());
        return false;
    }
    std::vector<char> buffer(1 << 16);
    for (;;)
    {
        const long long got = from.Read(buffer.data(), buffer.size());
        // got is negative on error, 0 at the end, else the number of bytes to pass on. Success
        // needs Sync and Close too, since a late write error may show only there.
        if (got < 0 || (got > 0 && !to.Write(buffer.data(), size_t(got))))
            break;
        if (got == 0)
        {
            if (to.Sync() && to.Close())
                return true;
            break;
        }
    }
    // The writing side's error comes first; the reading side's is used when it has none.
    error = "cannot write the file \"" + path + "\": "
            + SystemErrorText(to.Error() != 0 ? to.Error() : from.Error());
    return false;
}

void VideoAnimationWriter::Abort()
{
    // ffmpeg must be gone before its output is removed, or it could still be writing to it.
    ffmpeg.Kill();
    failed = true;
    RemoveTemporary();
}

void VideoAnimationWriter::DescribeFailure(int status)
{
    error = (status < 0 ? wxString("ffmpeg was stopped by a signal")
                        : wxString::Format("ffmpeg failed with exit status %d", status))
            + LastLines(ffmpeg.ErrorTail());
}

void VideoAnimationWriter::RemoveTemporary()
{
    RegisterExitCleanup(0, std::string());
    if (temporary.empty())
        return;
    wxLogNull noLog;
    wxRemoveFile(temporary);
    // Cleared so that a second call removes nothing.
    temporary.clear();
}
