// Another program fed through a pipe, with no shell between: arguments
// arrive whole, exit statuses and standard error come back, and a program
// that stops reading fails the write instead of ending the test.

#include "../../TempDir.h"

#include "core/platform/ProcessPipe.h"

#include <gtest/gtest.h>

#ifndef _WIN32

TEST(ProcessPipe, ArgumentsArriveWholeAndInputIsWritten)
{
    TempDir folder;
    // Would split, expand or run something if a shell saw it.
    const std::string target = (folder.path / "-n it's \"x\" $(touch y) *;.txt").string();
    ProcessPipe pipe;
    ASSERT_EQ(pipe.Start({"tee", "--", target}), ProcessPipe::StartResult::Started) << pipe.Error();
    EXPECT_TRUE(pipe.Running());
    EXPECT_GT(pipe.ProcessId(), 0);
    const std::string bytes(300000, 'a');  // more than a pipe holds at once
    EXPECT_TRUE(pipe.Write(bytes.data(), bytes.size()));
    EXPECT_EQ(pipe.Finish(), 0);
    EXPECT_FALSE(pipe.Running());
    EXPECT_EQ(ReadBytes(target), bytes);
    size_t entries = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder.path))
    {
        (void)entry;
        ++entries;
    }
    EXPECT_EQ(entries, 1u);
}

TEST(ProcessPipe, StatusAndTheTailOfStandardError)
{
    ProcessPipe pipe;
    ASSERT_EQ(pipe.Start({"sh", "-c", "cat >/dev/null; i=0; while [ $i -lt 2000 ]; do echo line $i >&2; "
                                      "i=$((i+1)); done; exit 3"}),
              ProcessPipe::StartResult::Started);
    EXPECT_TRUE(pipe.Write("abc", 3));
    EXPECT_EQ(pipe.Finish(), 3);
    const std::string tail = pipe.ErrorTail();
    EXPECT_LE(tail.size(), 4096u);
    EXPECT_NE(tail.find("line 1999\n"), std::string::npos);
    EXPECT_EQ(tail.find("line 0\n"), std::string::npos);
}

TEST(ProcessPipe, AProgramThatStopsReadingFailsTheWrite)
{
    ProcessPipe pipe;
    ASSERT_EQ(pipe.Start({"sh", "-c", "exit 5"}), ProcessPipe::StartResult::Started);
    const std::string bytes(1 << 20, 'b');
    EXPECT_FALSE(pipe.Write(bytes.data(), bytes.size()));  // and no SIGPIPE ends this process
    EXPECT_EQ(pipe.Finish(), 5);
}

TEST(ProcessPipe, MissingProgramAndKill)
{
    ProcessPipe missing;
    EXPECT_EQ(missing.Start({"tintlathe-no-such-program-here"}), ProcessPipe::StartResult::NotFound);
    EXPECT_FALSE(missing.Running());
    EXPECT_FALSE(missing.Write("x", 1));

    ProcessPipe sleeper;
    ASSERT_EQ(sleeper.Start({"sleep", "30"}), ProcessPipe::StartResult::Started);
    sleeper.Kill();
    EXPECT_FALSE(sleeper.Running());
    EXPECT_EQ(sleeper.Finish(), -1);
}

#endif
