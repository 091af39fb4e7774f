// The renderer's safety nets as a render service uses them: a hard time
// limit that ends any script, and --sandbox for scripts one does not trust.

#include "../imageio/ImageTestUtil.h"

#include <wx/dir.h>

#include "ShellOutcome.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace
{

class RenderSafety : public testing::Test
{
protected:
    TempDir folder;

    void Write(const wxString& name, const std::string& text)
    {
        // The temporary stream closes at the end of the statement, so the text is on disk before
        // the renderer starts. A folder within the name must already exist, since a failed open
        // goes unreported here.
        std::ofstream(folder.File(name).ToStdString(), std::ios::binary) << text;
    }

    // Runs a shell line, timed; standard error is kept beside the folder, so
    // it is never among the files a render left.
    Outcome Shell(const std::string& line)
    {
        return RunShell(folder.Path().ToStdString(), line, folder.Path().ToStdString() + ".stderr");
    }

    // Runs `before` tintlathe-render `arguments` `after` in the scratch folder.
    Outcome Render(const std::string& arguments, const std::string& before = "",
                   const std::string& after = " </dev/null")
    {
        // A pipe in `before` binds tighter than &&, so both of its sides run after the cd and only
        // if that succeeded. The default `after` gives a script that reads standard input an
        // immediate end of file.
        return Shell("cd '" + folder.Path().ToStdString() + "' && " + before + "'" TINTLATHE_RENDER "' " + arguments
                     + " --image-a None --image-b None --table None" + after);
    }

    // Starts the renderer in the background, waits until the script has
    // written `running` (just before it hangs), then sends the signals, a
    // tenth of a second apart, and waits for the end. The time is from the
    // first signal to the end; a renderer still running 15 s later is
    // killed (status -1). The folder's listing when the first signal went
    // is kept in atSignal.
    Outcome RenderAndSignal(const std::string& arguments, const std::string& signals, const std::string& before = "",
                            const std::string& after = " </dev/null")
    {
        const std::string base = folder.Path().ToStdString();
        const std::string line =
            "cd '" + base + "' || exit 2; " + before + "'" TINTLATHE_RENDER "' " + arguments
            + " --image-a None --image-b None --table None >/dev/null" + after
            + " & pid=$!; for i in $(seq 600); do [ -e running ] && break; sleep 0.05; done; ls > '" + base
            + ".listing'; start=$(date +%s%N); first=1; for s in " + signals
            + "; do [ -n \"$first\" ] || sleep 0.1; first=; kill -$s $pid 2>/dev/null; done; "
              "(sleep 15; kill -9 $pid) >/dev/null 2>&1 & killer=$!; wait $pid; status=$?; kill $killer 2>/dev/null; "
              "echo $(( ($(date +%s%N) - start) / 1000000 )) > '"
            + base + ".ms'; [ $status -lt 128 ] && exit $status; exit 255";
        Outcome outcome = Shell(line);
        if (outcome.status == 255)
            outcome.status = -1;
        std::ifstream(base + ".ms") >> outcome.seconds;
        outcome.seconds /= 1000;
        std::stringstream listing;
        listing << std::ifstream(base + ".listing").rdbuf();
        atSignal = listing.str();
        std::remove((base + ".ms").c_str());
        std::remove((base + ".listing").c_str());
        wxRemoveFile(folder.File("running"));
        return outcome;
    }
    std::string atSignal;

    std::vector<std::string> Files()
    {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder.Path().ToStdString()))
            names.push_back(entry.path().filename().string());
        // Directory iteration has no defined order, so sorting is what lets callers compare
        // against a fixed list.
        std::sort(names.begin(), names.end());
        return names;
    }
};

struct HangCase
{
    const char* what;
    // The pattern '.-.-b' finds no b in 20000 letters and tries each start with each pair of
    // lengths, about 20000^3 / 6 or 1.3 million million steps, all inside one library call where
    // no Lua hook runs. In the last script coroutine.resume turns an error inside the coroutine
    // into a false result, so the outer loop would carry on after it.
    const char* script;
    const char* before;  // shell text before the renderer
    const char* after;   // shell text after it (standard input)
};

// Every kind of script that ignores or cannot see the cancel flag.
const HangCase kHangs[] = {
    {"backtracking pattern search", "local s = string.rep('a', 20000) local p = s:find('.-.-b') return 0, 0, 0\n",
     "", " </dev/null"},
    {"the same in whole-image mode",
     "-- SERIAL\nlocal s = string.rep('a', 20000) local p = s:find('.-.-b') return r, g, b\n", "", " </dev/null"},
    {"a command that sleeps", "os.execute('sleep 10') return 0, 0, 0\n", "", " </dev/null"},
    // The background sleep keeps the pipe open, so the read blocks.
    {"a read from a silent pipe", "io.read() return 0, 0, 0\n", "(sleep 10 &) | ", ""},
    {"removing the hook, error caught, then a loop", "pcall(debug.sethook) while true do end\n", "", " </dev/null"},
    {"a loop inside a coroutine",
     "local co = coroutine.create(function() while true do end end)\n"
     "while true do coroutine.resume(co) end\n",
     "", " </dev/null"},
};

}  // namespace

TEST_F(RenderSafety, TimeLimitEndsEveryHangWithStatusThreeAndNoFile)
{
    for (const HangCase& hang : kHangs)
    {
        // Each case overwrites the same script, so the folder should hold just this one name after
        // every run.
        Write("hang.txt", hang.script);
        const Outcome outcome = Render("hang.txt -o out.png --time-limit 1", hang.before, hang.after);
        EXPECT_EQ(outcome.status, 3) << hang.what << ": " << outcome.errors;
        // Ended by the limit (1 s, then 0.3 s' grace), not by the hang
        // running out: the sleeps take 10 s, the rest never end. The margin
        // is for start-up on a loaded machine.
        EXPECT_LT(outcome.seconds, 5.0) << hang.what;
        // The text repeats the value given to --time-limit above, so the two must change together.
        EXPECT_NE(outcome.errors.find("ran longer than 1 s"), std::string::npos) << hang.what << ": " << outcome.errors;
        // Nothing under the output name, and no temporary either.
        EXPECT_EQ(Files(), std::vector<std::string>{"hang.txt"}) << hang.what;
    }
}

// What each way of asking a render to stop is sent as. SIGINT twice is a
// second Ctrl+C, which does not wait for the grace.
const char* const kStopSignals[] = {"TERM", "HUP", "INT", "INT INT"};

TEST_F(RenderSafety, OneStopSignalEndsEveryHangAfterTheGrace)
{
    for (const HangCase& hang : kHangs)
        for (const char* signals : kStopSignals)
        {
            // The C library ignores SIGINT while a command runs, as a shell
            // does; Ctrl+C at a terminal reaches the command itself.
            if (std::string(hang.script).find("os.execute") != std::string::npos && signals[0] == 'I')
                continue;
            Write("hang.txt", std::string("io.open('running', 'w'):close()\n") + hang.script);
            const Outcome outcome = RenderAndSignal("hang.txt -o out.png", signals, hang.before, hang.after);
            const std::string what = std::string(hang.what) + ", " + signals;
            EXPECT_EQ(outcome.status, 3) << what << ": " << outcome.errors;
            // 0.3 s for the cancel, up to 0.3 s for a save; the sleeps take
            // 10 s, the rest never end. The margin is for a loaded machine.
            EXPECT_LT(outcome.seconds, 5.0) << what;
            // By the script's check where it still runs, else after the
            // grace or at the second signal.
            EXPECT_NE(outcome.errors.find("cancelled"), std::string::npos)
                << what << ": " << outcome.errors;
            EXPECT_EQ(Files(), std::vector<std::string>{"hang.txt"}) << what;
        }
}

TEST_F(RenderSafety, StopSignalCancelsARenderThatIsNotStuckAtOnce)
{
    Write("loop.txt", "io.open('running', 'w'):close() while true do end\n");
    for (const char* signals : kStopSignals)
    {
        const Outcome outcome = RenderAndSignal("loop.txt -o out.png", signals);
        EXPECT_EQ(outcome.status, 3) << signals << ": " << outcome.errors;
        // Taken by the script's own check, not ended after the grace.
        EXPECT_NE(outcome.errors.find("cancelled at index 0"), std::string::npos) << signals << ": "
                                                                                  << outcome.errors;
        EXPECT_EQ(outcome.errors.find("did not stop"), std::string::npos) << signals << ": " << outcome.errors;
        EXPECT_EQ(Files(), std::vector<std::string>{"loop.txt"}) << signals;
    }
}

TEST_F(RenderSafety, StopSignalKeepsFinishedFramesAndRemovesTheUnfinishedSave)
{
    // Frame 1 is saved, slowly, while frame 2 hangs; frame 0 is done by then.
    Write("seq.txt", "if seqIndex == 2 then io.open('running', 'w'):close() local s = string.rep('a', 20000) "
                     "local p = s:find('.-.-b') end\n"
                     "local h = (x * 374761393 + y * 668265263 + seqIndex) % 2147483647\n"
                     "return h % 256, math.floor(h / 256) % 256, math.floor(h / 65536) % 256\n");
    for (const char* signals : {"TERM", "HUP", "INT INT"})
    {
        const Outcome outcome =
            RenderAndSignal("seq.txt --sequence --max 4 -o q0000.png --width 2048 --height 2048 --png-level 9", signals);
        EXPECT_EQ(outcome.status, 3) << signals << ": " << outcome.errors;
        EXPECT_LT(outcome.seconds, 5.0) << signals;
        // The save was under way when the signal came...
        const size_t temporary = atSignal.find("q0001.png.");
        EXPECT_TRUE(temporary != std::string::npos && atSignal.find(".tmp", temporary) != std::string::npos)
            << signals << ": " << atSignal;
        // ...and is gone, or finished within the grace.
        const std::vector<std::string> files = Files();
        const bool second = std::find(files.begin(), files.end(), "q0001.png") != files.end();
        const std::vector<std::string> expected =
            second ? std::vector<std::string>{"q0000.png", "q0001.png", "seq.txt"}
                   : std::vector<std::string>{"q0000.png", "seq.txt"};
        EXPECT_EQ(files, expected) << signals;
        EXPECT_EQ(wxImage(folder.File("q0000.png")).GetWidth(), 2048) << signals;
        if (second)
        {
            EXPECT_EQ(wxImage(folder.File("q0001.png")).GetWidth(), 2048) << signals;
        }
        wxRemoveFile(folder.File("q0000.png"));
        wxRemoveFile(folder.File("q0001.png"));
    }
}

TEST_F(RenderSafety, HookCannotBeRemovedOrReplaced)
{
    // Lua keeps a hook per coroutine, so the third call tries from inside one as well.
    for (const char* call : {"debug.sethook()", "debug.sethook(function() end, 'c')",
                             "coroutine.wrap(function() debug.sethook() end)()"})
    {
        Write("s.txt", std::string(call) + "\nreturn 1, 2, 3\n");
        const Outcome outcome = Render("s.txt -o h.png --width 16 --height 16");
        // Had the call gone through, the script would have reached its return and ended with
        // status 0.
        EXPECT_EQ(outcome.status, 1) << call;
        EXPECT_NE(outcome.errors.find("debug.sethook cannot be used"), std::string::npos) << call << ": "
                                                                                           << outcome.errors;
    }
}

TEST_F(RenderSafety, SandboxRefusesEachDangerousCallByName)
{
    Write("inside.txt", "data\n");
    std::error_code ignored;
    std::filesystem::create_symlink("/etc/passwd", folder.File("link.txt").ToStdString(), ignored);
    std::filesystem::create_directory(folder.File("sub").ToStdString(), ignored);
    // The folder as the renderer's working folder spells it.
    const std::filesystem::path here = std::filesystem::canonical(folder.Path().ToStdString());
    const struct
    {
        const char* call;
        const char* message;
    } cases[] = {
        {"os.execute('touch made.txt')", "os.execute is not allowed in the sandbox"},
        {"io.popen('touch made.txt')", "io.popen is not allowed in the sandbox"},
        {"os.remove('inside.txt')", "os.remove is not allowed in the sandbox"},
        {"os.rename('inside.txt', 'made.txt')", "os.rename is not allowed in the sandbox"},
        {"os.tmpname()", "os.tmpname is not allowed in the sandbox"},
        {"os.exit(0)", "os.exit is not allowed in the sandbox"},
        {"os.getenv('HOME')", "os.getenv is not allowed in the sandbox"},
        {"package.loadlib('liblua5.2.so.0', 'luaopen_debug')", "package.loadlib is not allowed in the sandbox"},
        {"package.searchpath('passwd', '/etc/?')", "package.searchpath is not allowed in the sandbox"},
        {"require('lfs')", "require \"lfs\" is not allowed in the sandbox"},
        {"require('made')", "require \"made\" is not allowed in the sandbox"},
        {"debug.getinfo(1)", "debug.getinfo is not allowed in the sandbox"},
        {"debug.getregistry()", "debug.getregistry is not allowed in the sandbox"},
        {"debug.sethook()", "debug.sethook is not allowed in the sandbox"},
        {"io.open('made.txt', 'w')", "io.open with mode \"w\" is not allowed in the sandbox"},
        {"io.open('inside.txt', 'a')", "io.open with mode \"a\" is not allowed in the sandbox"},
        {"io.open('inside.txt', 'r+')", "io.open with mode \"r+\" is not allowed in the sandbox"},
        {"io.output('made.txt')", "io.output is not allowed in the sandbox"},
        {"io.tmpfile()", "io.tmpfile is not allowed in the sandbox"},
        {"io.open('/etc/passwd')", "io.open of \"/etc/passwd\" is not allowed in the sandbox"},
        {"io.open('sub/../../x.txt')", "io.open of \"sub/../../x.txt\" is not allowed in the sandbox"},
        {"io.open('link.txt')", "io.open of \"link.txt\" is not allowed in the sandbox"},
        {"io.open('/x/y/../..' .. here .. '/inside.txt')", "is not allowed in the sandbox"},
        {"io.open(here .. '/../' .. name .. '/inside.txt')", "is not allowed in the sandbox"},
        {"dofile('sub/../../' .. name .. '/inside.txt')", "is not allowed in the sandbox"},
        {"io.lines('/etc/passwd')", "io.lines of \"/etc/passwd\" is not allowed in the sandbox"},
        {"io.input('/etc/passwd')", "io.input of \"/etc/passwd\" is not allowed in the sandbox"},
        {"dofile('/etc/passwd')", "dofile of \"/etc/passwd\" is not allowed in the sandbox"},
        {"loadfile('/etc/passwd')", "loadfile of \"/etc/passwd\" is not allowed in the sandbox"},
        {"assert(load(string.dump(function() end)))", "attempt to load a binary chunk"},
    };
    for (const auto& entry : cases)
    {
        Write("s.txt", "local here, name = '" + here.string() + "', '" + here.filename().string() + "'\n"
                           + "local ignored = " + entry.call + "\nreturn 1, 2, 3\n");
        const Outcome outcome = Render("s.txt -o sb.png --width 16 --height 16 --sandbox");
        EXPECT_EQ(outcome.status, 1) << entry.call << ": " << outcome.errors;
        EXPECT_NE(outcome.errors.find(entry.message), std::string::npos) << entry.call << ": " << outcome.errors;
        EXPECT_FALSE(wxFileExists(folder.File("made.txt"))) << entry.call;
        EXPECT_TRUE(wxFileExists(folder.File("inside.txt"))) << entry.call;
    }
}

TEST_F(RenderSafety, SandboxStillReadsFilesUnderTheWorkingFolder)
{
    Write("data.txt", "7\n");
    std::error_code ignored;
    std::filesystem::create_directory(folder.File("sub").ToStdString(), ignored);
    Write("sub/more.txt", "9\n");
    // The second path contains '..' but resolves to a place inside the folder, unlike
    // sub/../../x.txt, which climbs above it. Loading a chunk from source text must also still
    // work.
    Write("s.txt",
          "local f = io.open('data.txt') local a = f:read('*n') f:close()\n"
          "local b = 0 for line in io.lines('sub/../sub/more.txt') do b = tonumber(line) end\n"
          "local c = load('return 5')()\n"
          "return a, b, c\n");
    const Outcome outcome = Render("s.txt -o ok.png --width 16 --height 16 --sandbox");
    EXPECT_EQ(outcome.status, 0) << outcome.errors;
    wxImage image(folder.File("ok.png"));
    ASSERT_TRUE(image.IsOk());
    // Red is the 7 from data.txt, green the 9 from sub/more.txt and blue the 5 from the loaded
    // chunk. The script ignores position, so any pixel would do, and PNG is lossless, so the
    // values match exactly.
    EXPECT_EQ(image.GetRed(3, 3), 7);
    EXPECT_EQ(image.GetGreen(3, 3), 9);
    EXPECT_EQ(image.GetBlue(3, 3), 5);
}

TEST_F(RenderSafety, ShippedWholeImageSampleRendersInTheSandbox)
{
    // Shell is called directly because Render would change into the scratch folder, while the
    // sample runs from the source folder. The output lies outside that working folder, which shows
    // that the sandbox binds the script and not the renderer's own -o.
    const Outcome outcome = Shell("cd '" TINTLATHE_SOURCE_DIR "' && '" TINTLATHE_RENDER
                                  "' Samples/ExampleWholeImage.txt --sandbox --time-limit 60 -o '"
                                  + folder.File("w.png").ToStdString() + "'");
    EXPECT_EQ(outcome.status, 0) << outcome.errors;
    EXPECT_TRUE(wxImage(folder.File("w.png")).IsOk());
}

TEST_F(RenderSafety, WithoutTheSandboxScriptsKeepFullAccess)
{
    // These calls are refused under --sandbox in the test above. The asserts turn a nil result
    // into status 1, so HOME must be set where the tests run.
    Write("s.txt", "local f = assert(io.open('made.txt', 'w')) f:write('x') f:close()\n"
                   "assert(os.getenv('HOME')) debug.getinfo(1) return 1, 2, 3\n");
    const Outcome outcome = Render("s.txt -o full.png --width 16 --height 16");
    EXPECT_EQ(outcome.status, 0) << outcome.errors;
    EXPECT_TRUE(wxFileExists(folder.File("made.txt")));
}

TEST_F(RenderSafety, LimitValues)
{
    Write("s.txt", "return 1, 2, 3\n");
    const struct
    {
        const char* arguments;
        int status;
        const char* message;  // on standard error; "" for none
    } cases[] = {
        // Beyond any wait a clock can count: no limit, not an instant one.
        {"--time-limit inf", 0, ""},
        {"--time-limit 1e10", 0, ""},
        {"--time-limit 1e300", 0, ""},
        {"--time-limit 2.5", 0, ""},
        {"--time-limit nan", 2, "--time-limit must be a positive number of seconds"},
        {"--time-limit -inf", 2, "--time-limit must be a positive number of seconds"},
        {"--time-limit -1", 2, "--time-limit must be a positive number of seconds"},
        {"--time-limit 0", 2, "--time-limit must be a positive number of seconds"},
        {"--memory-limit 0", 2, "--memory-limit must be a positive number of MiB"},
        {"--memory-limit -5", 2, "--memory-limit must be a positive number of MiB"},
        {"--memory-limit 99999999999999999999", 2, "'99999999999999999999' is not a correct numeric value for option 'memory-limit'"},
        {"--memory-limit nan", 2, "'nan' is not a correct numeric value for option 'memory-limit'"},
        {"--memory-limit 64", 0, ""},
    };
    for (const auto& entry : cases)
    {
        const Outcome outcome = Render(std::string("s.txt -o l.png --width 16 --height 16 ") + entry.arguments);
        EXPECT_EQ(outcome.status, entry.status) << entry.arguments << ": " << outcome.errors;
        if (entry.message[0] == '\0')
        {
            EXPECT_EQ(outcome.errors, "") << entry.arguments;
        }
        else
        {
            EXPECT_NE(outcome.errors.find(entry.message), std::string::npos) << entry.arguments << ": "
                                                                              << outcome.errors;
        }
        EXPECT_EQ(wxFileExists(folder.File("l.png")), entry.status == 0) << entry.arguments;
        wxRemoveFile(folder.File("l.png"));
    }
}

TEST_F(RenderSafety, AHugeErrorTextIsCutBeforeItIsCopied)
{
    // 120 MiB in each of the four bands, under a limit that allows it: the
    // message leaves each interpreter cut, so the process stays near four
    // such strings (the bands' own) instead of copies of them.
    Write("s.txt", "error(string.rep('x', 120 * 2^20), 0)\n");
    const Outcome outcome = Render("s.txt -o e.png --width 16 --height 16 --memory-limit 256");
    EXPECT_EQ(outcome.status, 1) << outcome.errors.substr(0, 200);
    EXPECT_LT(outcome.errors.size(), size_t(80) << 10);
    EXPECT_NE(outcome.errors.find(" (125763584 more bytes) at pixel (0, 0) (in 4 bands)"), std::string::npos)
        << outcome.errors.substr(outcome.errors.size() > 100 ? outcome.errors.size() - 100 : 0);
    // The largest child so far: this test's renderer is the only big one.
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    EXPECT_LT(usage.ru_maxrss, 2L << 20) << "peak KiB";  // copied whole it was over 3 GiB
}

TEST_F(RenderSafety, GenericForWithManyExpressionsIsAnOrdinaryScript)
{
    // Once a crash inside the compiler: a generic 'for' with more than three
    // expressions and a local function in its body, compiled a few hundred times.
    const std::string loop = "for _ in " + [] {
        std::string list;
        for (int i = 0; i < 199; ++i)
            list += "_,";
        return list;
    }() + "_ do local function _() end end";
    Write("load.txt", "for i = 1, 300 do assert(load('" + loop + "')) end\nreturn 1, 2, 3\n");
    // The body itself, run for every pixel: an error for calling the nil _.
    Write("body.txt", loop + "\nreturn 1, 2, 3\n");
    for (const char* sandbox : {"", " --sandbox"})
    {
        const Outcome loaded = Render(std::string("load.txt -o load.png --width 8 --height 8") + sandbox);
        EXPECT_EQ(loaded.status, 0) << sandbox << ": " << loaded.errors;
        EXPECT_TRUE(std::filesystem::exists(folder.File("load.png").ToStdString())) << sandbox;
        const Outcome body = Render(std::string("body.txt -o body.png --width 8 --height 8") + sandbox);
        EXPECT_EQ(body.status, 1) << sandbox << ": " << body.errors;
        EXPECT_NE(body.errors.find("attempt to call global '_' (a nil value)"), std::string::npos)
            << sandbox << ": " << body.errors;
        std::filesystem::remove(folder.File("load.png").ToStdString());
    }
}
