// The watch of the script file and the inputs on its own, with a host that
// records what it is asked to do, and the toolkit's real file watching.

#include "GuiTestUtil.h"
#include "TempDir.h"
#include "core/settings/WatchScriptFileSetting.h"
#include "gui/run/ScriptFileWatch.h"

#include <wx/evtloop.h>
#include <wx/timer.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace
{
namespace fs = std::filesystem;

void Write(const wxString& path, const std::string& bytes)
{
    std::ofstream out(path.ToStdString(), std::ios::binary | std::ios::trunc);
    out << bytes;
}

// The toolkit's watcher starts only inside a running loop: runs one until
// done() or the time is up.
bool RunLoopUntil(const std::function<bool()>& done, int milliseconds = 3000)
{
    wxEventLoop loop;
    wxTimer poll;
    wxStopWatch watch;
    poll.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        if (done() || watch.Time() > milliseconds)
            loop.Exit();
    });
    poll.Start(10);
    loop.Run();
    return done();
}

struct Recorder
{
    wxString path;
    bool modified = false;
    bool heldBack = false;
    bool answerReload = false;
    int asked = 0;
    std::vector<wxString> reloads;
    std::vector<wxString> said;
    std::vector<wxString> inputsChanged;
    int regenerations = 0;

    ScriptFileWatchHost Host()
    {
        ScriptFileWatchHost host;
        host.scriptPath = [this] { return path; };
        host.modified = [this] { return modified; };
        host.heldBack = [this] { return heldBack; };
        host.askReload = [this](const wxString&) {
            ++asked;
            return answerReload;
        };
        host.reload = [this](const wxString& file) { reloads.push_back(file); };
        host.say = [this](const wxString& line) { said.push_back(line); };
        host.inputChanged = [this](const wxString& file) { inputsChanged.push_back(file); };
        host.regenerate = [this] { ++regenerations; };
        return host;
    }
};

}  // namespace

TEST(ScriptFileWatch, AFileThatGoesIsSaidOnceAndItsReturnIsRead)
{
    TempDir folder;
    Recorder recorder;
    recorder.path = folder.File("s.txt");
    Write(recorder.path, "return 1, 2, 3\n");
    WatchScriptFileSetting setting;
    ScriptFileWatch watch(recorder.Host(), setting);
    watch.DocumentChanged();
    ASSERT_TRUE(RunLoopUntil([&] { return watch.Watching(); }));

    fs::remove(recorder.path.ToStdString());
    ASSERT_TRUE(RunLoopUntil([&] { return !recorder.said.empty(); })) << "the file's going was not said";
    EXPECT_TRUE(recorder.said[0].Contains("s.txt")) << recorder.said[0];
    EXPECT_TRUE(recorder.reloads.empty());  // the script stays in the window
    // Back with its old text: nothing to read in; with a new one, read.
    Write(recorder.path, "return 1, 2, 3\n");
    RunLoopUntil([] { return false; }, 400);
    EXPECT_TRUE(recorder.reloads.empty());
    Write(recorder.path, "return 4, 5, 6\n");
    ASSERT_TRUE(RunLoopUntil([&] { return !recorder.reloads.empty(); }));
    EXPECT_EQ(recorder.said.size(), 1u);
    EXPECT_EQ(recorder.asked, 0);
}

TEST(ScriptFileWatch, UnsavedChangesAskAndKeepMineAsksNoMoreForTheSameText)
{
    TempDir folder;
    Recorder recorder;
    recorder.path = folder.File("s.txt");
    Write(recorder.path, "return 1, 2, 3\n");
    WatchScriptFileSetting setting;
    ScriptFileWatch watch(recorder.Host(), setting);
    watch.DocumentChanged();
    ASSERT_TRUE(RunLoopUntil([&] { return watch.Watching(); }));
    recorder.modified = true;

    // A dialog is open: the change waits for it to close.
    recorder.heldBack = true;
    Write(recorder.path, "return 7, 8, 9\n");
    RunLoopUntil([] { return false; }, 500);
    EXPECT_EQ(recorder.asked, 0);
    recorder.heldBack = false;
    ASSERT_TRUE(RunLoopUntil([&] { return recorder.asked == 1; }));
    EXPECT_TRUE(recorder.reloads.empty());  // Keep mine

    // Touched without a new text: asked nothing. A new text: asked again.
    fs::last_write_time(recorder.path.ToStdString(), fs::file_time_type::clock::now());
    RunLoopUntil([] { return false; }, 400);
    EXPECT_EQ(recorder.asked, 1);
    recorder.answerReload = true;
    Write(recorder.path, "return 0, 0, 0\n");
    ASSERT_TRUE(RunLoopUntil([&] { return !recorder.reloads.empty(); }));
    EXPECT_EQ(recorder.asked, 2);
}

TEST(ScriptFileWatch, OwnSaveAndWatchingOffReadNothing)
{
    TempDir folder;
    Recorder recorder;
    recorder.path = folder.File("s.txt");
    Write(recorder.path, "a\n");
    WatchScriptFileSetting setting;
    ScriptFileWatch watch(recorder.Host(), setting);
    watch.DocumentChanged();
    ASSERT_TRUE(RunLoopUntil([&] { return watch.Watching(); }));

    // The window's own save: the frame says so right after writing.
    Write(recorder.path, "b\n");
    watch.DocumentChanged();
    RunLoopUntil([] { return false; }, 400);
    EXPECT_TRUE(recorder.reloads.empty());

    watch.SetOn(false);
    EXPECT_FALSE(setting.IsOn());
    EXPECT_FALSE(watch.Watching());
    Write(recorder.path, "c\n");
    RunLoopUntil([] { return false; }, 400);
    EXPECT_TRUE(recorder.reloads.empty());
    // On again: the text written while off is the starting point.
    watch.SetOn(true);
    RunLoopUntil([&] { return watch.Watching(); });
    RunLoopUntil([] { return false; }, 300);
    EXPECT_TRUE(recorder.reloads.empty());
    Write(recorder.path, "d\n");
    ASSERT_TRUE(RunLoopUntil([&] { return !recorder.reloads.empty(); }));
}

TEST(ScriptFileWatch, AnInputThatChangesGeneratesAndAnUnreadableOneIsTriedAgainAFewTimes)
{
    TempDir folder;
    Recorder recorder;
    const wxString input = folder.File("a.png");
    Write(input, "half");
    WatchScriptFileSetting setting;
    ScriptFileWatch watch(recorder.Host(), setting);
    watch.InputsUsed({input, "None", ""}, false);
    ASSERT_TRUE(RunLoopUntil([&] { return watch.Watching(); }));

    Write(input, "more of it");
    ASSERT_TRUE(RunLoopUntil([&] { return recorder.regenerations == 1; }));
    ASSERT_FALSE(recorder.inputsChanged.empty());
    EXPECT_EQ(recorder.inputsChanged.back(), input);

    // Each generation still finds it unreadable: tried again, then left.
    setting.SetOn(false);  // retries do not need the watch
    for (int round = 0; round < ScriptFileWatch::kMaxRetries + 2; ++round)
    {
        const int before = recorder.regenerations;
        watch.InputsUsed({input}, true);
        RunLoopUntil([&] { return recorder.regenerations > before; }, ScriptFileWatch::kRetryMs * 3);
    }
    EXPECT_EQ(recorder.regenerations, 1 + ScriptFileWatch::kMaxRetries);
    // Read at last: the count starts again for the next time.
    watch.InputsUsed({input}, false);
    watch.InputsUsed({input}, true);
    EXPECT_TRUE(RunLoopUntil([&] { return recorder.regenerations == 2 + ScriptFileWatch::kMaxRetries; }));
}
