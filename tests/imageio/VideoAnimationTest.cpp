// MP4 and WebM through ffmpeg (installed for these tests): frame count, rate
// and size as ffprobe reads them; ffmpeg missing or failing; file names
// that a shell would mangle.

#include "AnimationTestUtil.h"
#include "ImageTestUtil.h"

#include "core/platform/ProcessPipe.h"
#include "imageio/AnimationOutput.h"

#include <wx/filefn.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

namespace
{

// ffprobe's answer for the first video stream: "frames rate WxH".
std::string Probe(const std::filesystem::path& file)
{
    // The test's own folder: no characters that need quoting.
    const std::string command = "ffprobe -v error -count_frames -select_streams v:0 -show_entries "
                                "stream=nb_read_frames,r_frame_rate,width,height -of csv=p=0 '"
                                + file.string() + "' 2>&1";
    std::string out;
    // Standard error is merged into the output, so a complaint from ffprobe appears in the failed
    // comparison. If the pipe can't be opened, the result is empty.
    if (std::FILE* pipe = popen(command.c_str(), "r"))
    {
        char buffer[256];
        while (std::fgets(buffer, sizeof(buffer), pipe))
            out += buffer;
        pclose(pipe);
    }
    // Removing the line end leaves text such as "64,48,10/1,12": width, height, rate and counted
    // frames.
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r'))
        out.pop_back();
    return out;
}

// Takes one writer through its whole life: create, add the frames in order, finish. It stops at
// the first failure. Before a writer exists the reason comes through the error argument of
// CreateAnimationWriter; afterwards it is copied from the writer, which is destroyed on return.
bool WriteVideo(const wxString& path, int width, int height, int fps, int frames, wxString& error,
                const std::string& program = kFfmpegProgram)
{
    AnimationSettings settings;
    settings.width = width;
    settings.height = height;
    settings.fps = fps;
    settings.ffmpegProgram = program;
    auto writer = CreateAnimationWriter(path, settings, error);
    if (!writer)
        return false;
    for (int t = 0; t < frames; ++t)
        if (!writer->AddFrame(GradientFrame(width, height, t).data()))
        {
            error = writer->Error();
            return false;
        }
    // Finish has to be checked too, because an encoder that reads all its input and then fails may
    // be noticed only here.
    if (!writer->Finish())
    {
        error = writer->Error();
        return false;
    }
    return true;
}

std::vector<std::string> Entries(const std::filesystem::path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    // Directory iteration has no defined order, so names are sorted before they are compared.
    std::sort(names.begin(), names.end());
    return names;
}

// A stand-in for ffmpeg that says something on standard error and fails,
// after reading `bytes` of its input.
std::string FakeFfmpeg(const TempFolder& folder, int status, const char* bytes)
{
    const std::filesystem::path script = folder.path / "fake-ffmpeg";
    // head limits how much input is consumed before the script prints its two lines and exits with
    // the given status.
    WriteBytes(script, std::string("#!/bin/sh\nhead -c ") + bytes
                           + " >/dev/null\necho 'first line' >&2\necho 'Unknown encoder: nothing here' >&2\nexit "
                           + std::to_string(status) + "\n");
    // Includes the execute permission, without which the script could not be started as a program.
    std::filesystem::permissions(script, std::filesystem::perms::owner_all);
    return script.string();
}

}  // namespace

TEST(VideoAnimation, FramesRateAndSizeAsFfprobeReadsThem)
{
    const struct
    {
        const char* name;
        int width, height, fps, frames;
        const char* expected;
    } cases[] = {
        {"clip.mp4", 64, 48, 10, 12, "64,48,10/1,12"},
        {"clip.webm", 64, 48, 24, 7, "64,48,24/1,7"},
        // yuv420p: one black column and row added.
        {"odd.MP4", 33, 17, 5, 3, "34,18,5/1,3"},
        {"odd.webm", 33, 17, 5, 3, "34,18,5/1,3"},
    };
    TempFolder folder;
    for (const auto& c : cases)
    {
        wxString error;
        ASSERT_TRUE(WriteVideo(folder.File(c.name), c.width, c.height, c.fps, c.frames, error)) << c.name << ": "
                                                                                                  << error;
        EXPECT_EQ(Probe(folder.path / c.name), c.expected) << c.name;
    }
    std::vector<std::string> expected;
    for (const auto& c : cases)
        expected.push_back(c.name);
    // Sorted the same way as Entries, since the table is not in name order: "odd.MP4" must come
    // before "odd.webm", and both after the clips.
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(Entries(folder.path), expected);  // no temporaries left
}

TEST(VideoAnimation, FfmpegMissingFromThePathIsSaidAndNothingIsWritten)
{
    TempFolder folder;
    TempFolder emptyBin;
    const char* old = std::getenv("PATH");
    // Copied because setenv may invalidate the pointer that getenv returned.
    const std::string saved = old ? old : "";
    // A PATH holding just an empty folder makes the lookup of ffmpeg fail even where it is
    // installed.
    setenv("PATH", emptyBin.path.string().c_str(), 1);
    wxString error;
    const bool written = WriteVideo(folder.File("clip.mp4"), 32, 32, 24, 2, error);
    // Put back before any expectation, because the environment belongs to the whole process and
    // other tests need to find ffmpeg.
    setenv("PATH", saved.c_str(), 1);
    EXPECT_FALSE(written);
    EXPECT_EQ(error, "ffmpeg was not found on the PATH; install it to export MP4 or WebM");
    EXPECT_TRUE(std::filesystem::is_empty(folder.path));
}

TEST(VideoAnimation, AFailingFfmpegIsReportedWithItsStatusAndLastLines)
{
    // At the end (it read everything) and in the middle (it stopped reading).
    for (const char* reads : {"100000000", "10"})
    {
        TempFolder folder;
        // The script gets its own folder so that it doesn't appear among the entries of the output
        // folder.
        TempFolder bin;
        const std::string program = FakeFfmpeg(bin, 7, reads);
        // An earlier export under the same name. The failed run must leave both its name and its
        // content as they were.
        WriteBytes(folder.path / "clip.mp4", "old");
        wxString error;
        // Twenty frames of 64 by 64 are 81920 pixels, far less than 100000000 bytes, so the first
        // script reads to the end of its input. The second exits after 10 bytes, possibly while
        // frames are still being sent. Both have to give the same kind of message.
        EXPECT_FALSE(WriteVideo(folder.File("clip.mp4"), 64, 64, 24, 20, error, program));
        EXPECT_NE(error.Find("exit status 7"), wxNOT_FOUND) << error;
        EXPECT_NE(error.Find("Unknown encoder: nothing here"), wxNOT_FOUND) << error;
        EXPECT_EQ(Entries(folder.path), std::vector<std::string>{"clip.mp4"});
        EXPECT_EQ(ReadBytes(folder.path / "clip.mp4"), "old");
    }
}

TEST(VideoAnimation, AFolderThatIsNotThereIsSaidBeforeFfmpegStarts)
{
    TempFolder folder;
    wxString error;
    EXPECT_FALSE(WriteVideo(folder.File("no such folder/clip.mp4"), 32, 32, 24, 2, error));
    // The message has to name the folder, so the user learns that the path is the problem and not
    // the encoder.
    EXPECT_NE(error.Find("no such folder"), wxNOT_FOUND) << error;
    EXPECT_TRUE(std::filesystem::is_empty(folder.path));
}

TEST(VideoAnimation, NamesWithSpacesQuotesAndALeadingDashNeedNoShell)
{
    TempFolder folder;
    const wxString previous = wxGetCwd();
    // Working inside the folder allows a bare file name. With a full path in front, the leading
    // dash would no longer be at the start and could not be mistaken for an option.
    ASSERT_TRUE(wxSetWorkingDirectory(folder.Path()));
    // Begins like an ffmpeg option and contains both kinds of quotes, a semicolon and a command
    // substitution. If a shell expanded it, a file "gotcha" would appear and the entry list below
    // would differ.
    const std::string name = "-y it's \"a\" $(touch gotcha) clip;.mp4";
    wxString error;
    const bool written = WriteVideo(wxString::FromUTF8(name.c_str()), 32, 32, 12, 4, error);
    // Restored before the assertion, which leaves the test on failure, and before the temporary
    // folder is removed.
    wxSetWorkingDirectory(previous);
    ASSERT_TRUE(written) << error;
    EXPECT_EQ(Entries(folder.path), std::vector<std::string>{name});
    EXPECT_GT(std::filesystem::file_size(folder.path / name), 0u);
}

TEST(VideoAnimation, AbortKillsFfmpegAndRemovesItsFile)
{
    TempFolder folder;
    AnimationSettings settings;
    settings.width = 64;
    settings.height = 64;
    wxString error;
    {
        auto writer = CreateAnimationWriter(folder.File("clip.mp4"), settings, error);
        ASSERT_TRUE(writer) << error;
        EXPECT_TRUE(writer->AddFrame(GradientFrame(64, 64, 0).data()));
        EXPECT_FALSE(std::filesystem::is_empty(folder.path));  // its temporary
        writer->Abort();
        // Checked while the writer still exists, so it is Abort that removed the file and not the
        // destructor.
        EXPECT_TRUE(std::filesystem::is_empty(folder.path));
    }
    {
        // Dropped unfinished: the same.
        auto writer = CreateAnimationWriter(folder.File("clip.webm"), settings, error);
        ASSERT_TRUE(writer) << error;
        // Neither Finish nor Abort follows; leaving the scope destroys the writer, which has to
        // clean up by itself.
        EXPECT_TRUE(writer->AddFrame(GradientFrame(64, 64, 0).data()));
    }
    EXPECT_TRUE(std::filesystem::is_empty(folder.path));
}
