// Both ways of waiting for a file to change: the platform's (inotify on
// Linux) and the polling one used elsewhere. Each change of the ways editors
// save wakes the wait once; a change of another file beside it, none.

#include "core/platform/FileChangeWait.h"

#include "../../TempDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <vector>
#include <cstdio>
#include <fstream>
#include <ostream>
#include <functional>
#include <memory>
#include <string>
#include <thread>

namespace
{

using Factory = std::unique_ptr<FileChangeWait> (*)();

// The test parameter: a name for the reports and the function that makes the wait, so each test
// below runs once for each implementation.
struct Way
{
    const char* name;
    Factory make;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Way.
// Without it, a failure would print the parameter as raw bytes.
void PrintTo(const Way& way, std::ostream* out)
{
    *out << way.name;
}

void WriteText(const wxString& path, const std::string& text)
{
    // The temporary stream closes at the end of the statement, so the write is complete on return.
    std::ofstream(path.ToStdString(), std::ios::binary | std::ios::trunc) << text;
}

class FileChangeWaitTest : public testing::TestWithParam<Way>
{
protected:
    // Declared before the paths, which are built from it; wait comes last and is thus destroyed
    // before the folder goes.
    TempDir folder;
    const wxString script = folder.File("look.lua");
    const wxString image = folder.File("base.png");

    void SetUp() override
    {
        WriteText(script, "return x, y, 0\n");
        WriteText(image, "not yet an image");
        // "None" and the empty name stand among the real paths to show that such entries do not
        // disturb the watching.
        Watch({script, image, "None", ""});
    }

    // A new wait on paths; an interrupt ends a wait for good.
    void Watch(const std::vector<wxString>& paths)
    {
        wait = GetParam().make();
        wait->SetFiles(paths);
    }

    // Whether the wait saw a change when action runs beside it; a wait
    // still going after giveUp is interrupted.
    bool WaitDuring(const std::function<void()>& action, std::chrono::milliseconds giveUp = std::chrono::seconds(5))
    {
        // The pause gives Wait below time to begin, so that the action falls within it.
        std::thread actor([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            action();
        });
        std::mutex mutex;
        std::condition_variable ended;
        bool done = false;
        std::thread stopper([&] {
            std::unique_lock<std::mutex> lock(mutex);
            // done is checked under the lock, so a notification sent before this thread starts
            // waiting is not lost.
            if (!ended.wait_for(lock, giveUp, [&] { return done; }))
                wait->Interrupt();
        });
        const bool changed = wait->Wait(std::chrono::milliseconds(150));
        {
            std::lock_guard<std::mutex> lock(mutex);
            done = true;
        }
        ended.notify_one();
        // Both threads use this function's locals by reference and must end before it returns.
        actor.join();
        stopper.join();
        return changed;
    }

    // Nothing more arrives for a while: the wait ends by the interrupt.
    bool ChangedAgain() { return WaitDuring([] {}, std::chrono::milliseconds(600)); }

    std::unique_ptr<FileChangeWait> wait;
};

TEST_P(FileChangeWaitTest, EveryWayOfSavingWakesTheWaitOnce)
{
    // The order matters: "created again" needs the file that "removed" has just deleted.
    const struct
    {
        const char* how;
        std::function<void(const wxString&)> save;
    } cases[] = {
        {"written in place", [](const wxString& path) { WriteText(path, "return y, x, 0\n"); }},
        {"same length, written in place", [](const wxString& path) { WriteText(path, "return x, x, 0\n"); }},
        {"saved by rename",
         [](const wxString& path) {
             // The rename puts a different file under the watched name, so following only the
             // original file would not be enough.
             WriteText(path + ".swp", "return 1, 2, 3\n");
             ASSERT_EQ(std::rename((path + ".swp").c_str(), path.c_str()), 0);
         }},
        {"removed", [](const wxString& path) { std::remove(path.c_str()); }},
        {"created again", [](const wxString& path) { WriteText(path, "return 0, 0, 0\n"); }},
    };
    for (const auto& c : cases)
    {
        for (const wxString& path : {script, image})
        {
            SCOPED_TRACE(std::string(c.how) + " " + path.ToStdString());
            // ChangedAgain ended the previous wait with an interrupt, which is final, so each save
            // needs a fresh one.
            Watch({script, image});
            EXPECT_TRUE(WaitDuring([&] { c.save(path); }));
            EXPECT_FALSE(ChangedAgain()) << "one save woke the wait twice";
        }
    }
}

TEST_P(FileChangeWaitTest, AnotherFileInTheFolderDoesNotWakeIt)
{
    EXPECT_FALSE(WaitDuring(
        [&] {
            WriteText(folder.File("out.png"), "the render's own output");
            WriteText(folder.File("look.lua~"), "a backup");
            std::rename(folder.File("look.lua~").c_str(), folder.File("other.lua").c_str());
        },
        std::chrono::milliseconds(900)));
}

TEST_P(FileChangeWaitTest, AnInterruptBeforeTheWaitEndsItAtOnce)
{
    // The interrupt has to be remembered, as nobody is waiting yet. The five seconds are a
    // generous bound for slow machines.
    wait->Interrupt();
    const auto started = std::chrono::steady_clock::now();
    EXPECT_FALSE(wait->Wait(std::chrono::milliseconds(150)));
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5));
}

TEST_P(FileChangeWaitTest, NewFilesReplaceTheOldOnes)
{
    wait->SetFiles({image});
    EXPECT_FALSE(WaitDuring([&] { WriteText(script, "return 9, 9, 9\n"); }, std::chrono::milliseconds(900)));
    // The check above ended by interrupt, so a new wait is made to show that image is still
    // noticed.
    Watch({image});
    EXPECT_TRUE(WaitDuring([&] { WriteText(image, "changed"); }));
}

// The names become part of the test names, so they may hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Ways, FileChangeWaitTest,
                         testing::Values(Way{"Platform", &FileChangeWait::Create},
                                         Way{"Polling", &FileChangeWait::CreatePolling}),
                         [](const testing::TestParamInfo<Way>& info) { return std::string(info.param.name); });

}  // namespace
