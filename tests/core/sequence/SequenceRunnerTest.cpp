#include "core/sequence/SequenceRunner.h"

#include <gtest/gtest.h>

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
