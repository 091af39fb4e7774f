#include "core/sequence/SequenceProgress.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdint>
#include <string>

TEST(SequenceProgress, DurationsReadAsClockTimes)
{
    const struct
    {
        int64_t ms;
        const char* text;
    } cases[] = {
        {-5, "0:00"},         {0, "0:00"},          {999, "0:00"},
        {1000, "0:01"},       {59999, "0:59"},      {60000, "1:00"},
        {3599999, "59:59"},   {3600000, "1:00:00"}, {3723000, "1:02:03"},
        {360000000, "100:00:00"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatDuration(c.ms), c.text) << c.ms;
}

TEST(SequenceProgress, RemainingFollowsThePaceOfTheFramesDone)
{
    const struct
    {
        int64_t elapsed, done, total, remaining;
    } cases[] = {
        {5000, 0, 10, -1},     // nothing done: no pace yet
        {1000, 1, 10, 9000},
        {3000, 2, 5, 4500},
        {7000, 7, 7, 0},       // done
        {7000, 9, 7, 0},       // the end was lowered below the frames done
        {-1, 3, 7, -1},
        // A very long run does not overflow.
        // elapsed * frames left is 2^71; elapsed / done first keeps it in range.
        {int64_t(1) << 40, int64_t(1) << 10, int64_t(1) << 31, (int64_t(1) << 30) * ((int64_t(1) << 31) - (1 << 10))},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RemainingMs(c.elapsed, c.done, c.total), c.remaining) << c.elapsed << " " << c.done;
}

TEST(SequenceProgress, GenerationTextCountsRowsOrTimeAlone)
{
    EXPECT_EQ(GenerationProgressText(10, 256, 1500), "Generating: row 10 of 256, 0:01. Esc cancels.");
    // The counter can be ahead of nothing or past the end only by a fault; keep it in range.
    EXPECT_EQ(GenerationProgressText(300, 256, 0), "Generating: row 256 of 256, 0:00. Esc cancels.");
    EXPECT_EQ(GenerationProgressText(-1, 4, 0), "Generating: row 0 of 4, 0:00. Esc cancels.");
    EXPECT_EQ(GenerationProgressText(0, 0, 61000), "Generating: 1:01. Esc cancels.");
}

TEST(SequenceProgress, SequenceTextShowsFrameElapsedAndLeft)
{
    EXPECT_EQ(SequenceProgressText(1, 10, 0, -1), "Frame 1 of 10, 0:00 elapsed. Esc cancels.");
    EXPECT_EQ(SequenceProgressText(3, 10, 2000, 8000), "Frame 3 of 10, 0:02 elapsed, about 0:08 left. Esc cancels.");
}

TEST(SequenceProgress, ExportWritingTextCountsFramesWhenKnown)
{
    // The ellipsis needs a UTF-8 locale, as the program runs in.
    const std::string before = std::setlocale(LC_CTYPE, nullptr);
    ASSERT_NE(std::setlocale(LC_CTYPE, "C.UTF-8"), nullptr);
    EXPECT_EQ(ExportWritingText(3, 400, 2000).utf8_string(),
              "Writing the animation file\u2026 Esc cancels.\nFrame 3 of 400, 0:02 elapsed.");
    // A video's encoder does not say how far it is.
    EXPECT_EQ(ExportWritingText(-1, 400, 61000).utf8_string(),
              "Writing the animation file\u2026 Esc cancels.\n1:01 elapsed.");
    std::setlocale(LC_CTYPE, before.c_str());
}

TEST(SequenceProgress, EndTextSaysHowManyAndWhere)
{
    EXPECT_EQ(SequenceEndText(3, "/o/a0000.png", "/o/a0002.png", true),
              "Sequence finished: 3 frames written, \"/o/a0000.png\" to \"/o/a0002.png\".");
    EXPECT_EQ(SequenceEndText(1, "/o/a0000.png", "/o/a0000.png", false),
              "Sequence stopped: one frame written to \"/o/a0000.png\".");
    EXPECT_EQ(SequenceEndText(4, "/o/same.png", "/o/same.png", true),
              "Sequence finished: 4 frames written to \"/o/same.png\".");
    EXPECT_EQ(SequenceEndText(0, "", "", false), "Sequence stopped: no frame was written.");
}
