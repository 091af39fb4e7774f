#include "core/sequence/SequenceRunner.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

TEST(SequenceRunner, WalksTheRangeAndEndsAtZero)
{
    SequenceRunner runner;
    EXPECT_FALSE(runner.IsActive());
    runner.Start(3, 6, "out0003.png", "out0004.png");
    EXPECT_TRUE(runner.IsActive());
    EXPECT_TRUE(runner.Note().empty());
    std::vector<int32_t> shown;
    int32_t index = 3;
    while (runner.IsActive())
    {
        const SequenceRunner::Next next = runner.FrameSaving(index, 6);
        EXPECT_EQ(runner.SavingIndex(), index);
        EXPECT_EQ(next.finished, !runner.IsActive());
        index = next.index;
        shown.push_back(index);
    }
    EXPECT_EQ(shown, (std::vector<int32_t>{4, 5, 0}));
}

TEST(SequenceRunner, EndReadAtEachFrame)
{
    const struct
    {
        int32_t index, end;
        bool finished;
        int32_t next;
    } cases[] = {
        {0, 1, true, 0},     // one frame
        {4, 3, true, 0},     // the end was lowered below the running index
        {4, 100, false, 5},
        {2147483646, 2147483647, true, 0},  // no overflow at the top
    };
    for (const auto& c : cases)
    {
        SequenceRunner runner;
        runner.Start(c.index, c.end, "a", "b");
        const SequenceRunner::Next next = runner.FrameSaving(c.index, c.end);
        EXPECT_EQ(next.finished, c.finished) << c.index << " of " << c.end;
        EXPECT_EQ(next.index, c.next) << c.index << " of " << c.end;
        EXPECT_EQ(runner.IsActive(), !c.finished);
    }
}

TEST(SequenceRunner, UnnumberedOutputIsNotedForTheRun)
{
    SequenceRunner runner;
    runner.Start(0, 10, "same.png", "same.png");
    EXPECT_NE(runner.Note().Find("same.png"), wxNOT_FOUND);
    runner.Stop();
    EXPECT_TRUE(runner.Note().empty());
    // A single frame overwrites nothing.
    runner.Start(0, 1, "same.png", "");
    EXPECT_TRUE(runner.Note().empty());
}

TEST(SequenceRunner, SingleImageSavesAreNotFrames)
{
    SequenceRunner runner;
    runner.Start(0, 10, "a", "b");
    runner.FrameSaving(0, 10);
    EXPECT_EQ(runner.SavingIndex(), 0);
    runner.ImageSaving();
    EXPECT_EQ(runner.SavingIndex(), -1);
}

TEST(SequenceRunner, CountsFramesWrittenAgainstTheRange)
{
    SequenceRunner runner;
    runner.Start(10, 14, "a0010.png", "a0011.png");
    EXPECT_EQ(runner.FramesWritten(), 0);
    EXPECT_EQ(runner.FramesPlanned(), 4);
    runner.FrameSaving(10, 14);
    runner.FrameSaving(11, 20);  // the end moved on during the run
    EXPECT_EQ(runner.FramesWritten(), 2);
    EXPECT_EQ(runner.FramesPlanned(), 10);
    runner.FrameNotWritten();
    EXPECT_EQ(runner.FramesWritten(), 1);
    runner.FrameSaving(11, 12);  // the end lowered: the last frame
    EXPECT_FALSE(runner.IsActive());
    EXPECT_EQ(runner.FramesWritten(), 2);  // still readable after the end
    EXPECT_EQ(runner.FramesPlanned(), 2);
    runner.Start(0, 0, "b.png", "");
    EXPECT_EQ(runner.FramesWritten(), 0);
    EXPECT_EQ(runner.FramesPlanned(), 1);
}

// Resuming: the frames keep calls done are passed over at the start, between
// frames and at the end, and counted apart from the frames written.
TEST(SequenceRunner, ResumePassesOverTheFramesAlreadyDone)
{
    const struct
    {
        std::vector<int32_t> done;  // of 0 .. 7
        std::vector<int32_t> rendered;
    } cases[] = {
        {{}, {0, 1, 2, 3, 4, 5, 6, 7}},
        {{0, 1, 3, 6}, {2, 4, 5, 7}},
        {{7}, {0, 1, 2, 3, 4, 5, 6}},
        {{0, 1, 2, 3, 4, 5, 6}, {7}},
        {{1, 2, 3, 4, 5, 6, 7}, {0}},
    };
    for (const auto& c : cases)
    {
        int checks = 0;
        const auto keep = [&](int32_t index) {
            ++checks;
            return std::find(c.done.begin(), c.done.end(), index) != c.done.end();
        };
        SequenceRunner runner;
        runner.Start(0, 8, "f0000.png", "f0001.png", keep);
        ASSERT_TRUE(runner.IsActive());
        std::vector<int32_t> rendered;
        for (int32_t index = runner.StartIndex(); runner.IsActive();)
        {
            rendered.push_back(index);
            // Frames are looked at as the run reaches them: those not yet seen count as to do.
            EXPECT_EQ(runner.FramesPlanned(), 8 - runner.FramesKept()) << "at " << index;
            const SequenceRunner::Next next = runner.FrameSaving(index, 8);
            index = next.index;
        }
        EXPECT_EQ(rendered, c.rendered);
        EXPECT_EQ(runner.FramesKept(), int64_t(c.done.size()));
        EXPECT_EQ(runner.FramesWritten(), int64_t(c.rendered.size()));
        EXPECT_EQ(runner.FramesPlanned(), runner.FramesWritten());
        EXPECT_EQ(checks, 8) << "each frame is looked at once";
    }
}

TEST(SequenceRunner, ResumeWithEveryFrameDoneDoesNotStart)
{
    SequenceRunner runner;
    runner.Start(2, 5, "f0002.png", "f0003.png", [](int32_t) { return true; });
    EXPECT_FALSE(runner.IsActive());
    EXPECT_EQ(runner.FramesKept(), 3);
    EXPECT_EQ(runner.StartIndex(), 5);
    // A range that holds no frame still renders its one, as without resuming.
    runner.Start(4, 4, "f0004.png", "f0004.png", [](int32_t) { return true; });
    EXPECT_TRUE(runner.IsActive());
    EXPECT_EQ(runner.StartIndex(), 4);
}
