// Stopping an animation while its file is written: the writer asks whether
// to go on, and a "no" leaves nothing of its own behind and an existing
// target as it was, for a GIF and for a video whose ffmpeg is still busy.

#include "AnimationTestUtil.h"
#include "ImageTestUtil.h"

#include "imageio/AnimationOutput.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace
{

// A stand-in for ffmpeg that reads all its input and then takes its time,
// as a real one does with the frames it holds back.
std::string SlowFfmpeg(const TempFolder& folder)
{
    const std::filesystem::path script = folder.path / "slow-ffmpeg";
    WriteBytes(script, "#!/bin/sh\ncat >/dev/null\nexec sleep 30\n");
    std::filesystem::permissions(script, std::filesystem::perms::owner_all);
    return script.string();
}

}  // namespace

TEST(AnimationCancel, NoWhileWritingLeavesNoFileAndTheOldTarget)
{
    const struct
    {
        const char* name;
        bool slowVideo;
        int askedBeforeNo;  // the answers that say go on, before the no
    } cases[] = {
        {"clip.gif", false, 0},
        {"clip.gif", false, 2},
        {"clip.mp4", true, 3},
    };
    for (const auto& c : cases)
    {
        TempFolder folder;
        TempFolder programs;  // the stand-in ffmpeg lives outside the folder looked at
        WriteBytes(folder.path / c.name, "old");
        AnimationSettings settings;
        settings.width = 32;
        settings.height = 32;
        if (c.slowVideo)
            settings.ffmpegProgram = SlowFfmpeg(programs);
        wxString error;
        auto writer = CreateAnimationWriter(folder.File(c.name), settings, error);
        ASSERT_TRUE(writer) << error;
        for (int t = 0; t < 4; ++t)
            ASSERT_TRUE(writer->AddFrame(GradientFrame(32, 32, t).data())) << writer->Error();
        int asked = 0;
        writer->SetKeepWriting([&](int64_t) { return asked++ < c.askedBeforeNo; });
        EXPECT_FALSE(writer->Finish()) << c.name;
        EXPECT_TRUE(writer->Cancelled()) << c.name;
        EXPECT_EQ(asked, c.askedBeforeNo + 1) << c.name;
        EXPECT_EQ(ReadBytes(folder.path / c.name), "old") << c.name;
        size_t entries = 0;
        for (const auto& entry : std::filesystem::directory_iterator(folder.path))
            entries += entry.path().filename() == c.name ? 1 : 100;
        EXPECT_EQ(entries, 1u) << c.name << ": something was left beside the target";
    }
}

TEST(AnimationCancel, AlwaysYesWritesTheFile)
{
    TempFolder folder;
    AnimationSettings settings;
    settings.width = 32;
    settings.height = 32;
    wxString error;
    auto writer = CreateAnimationWriter(folder.File("clip.gif"), settings, error);
    ASSERT_TRUE(writer) << error;
    for (int t = 0; t < 3; ++t)
        ASSERT_TRUE(writer->AddFrame(GradientFrame(32, 32, t).data()));
    std::vector<int64_t> written;
    writer->SetKeepWriting([&](int64_t frame) {
        written.push_back(frame);
        return true;
    });
    EXPECT_TRUE(writer->Finish()) << writer->Error();
    EXPECT_FALSE(writer->Cancelled());
    EXPECT_EQ(written, (std::vector<int64_t>{0, 1, 2}));
    EXPECT_EQ(ReadGifLayout(ReadBytes(folder.path / "clip.gif")).images, 3);
}
