// In-process window tests: the toolkit is started as the program starts it
// (minus the main window), the tests run inside it, then it is shut down.
// Run from the repository root under a private X server (with-xvfb.sh).

#include "gui/app/MyApp.h"

#include <wx/app.h>
#include <wx/init.h>
#include <wx/log.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include <unistd.h>

namespace
{

// Debian's wxWidgets keeps its assertions on; a dialog would hang a headless
// run, so an assertion fails the test instead.
void AssertToFailure(const wxString& file, int line, const wxString& func, const wxString& cond,
                     const wxString& msg)
{
    ADD_FAILURE_AT(file.utf8_str(), line) << "wx assertion in " << func.utf8_str() << ": " << cond.utf8_str()
                                          << " " << msg.utf8_str();
}

bool ListingOnly(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--gtest_list_tests") == 0)
            return true;
    return false;
}

// A process that hangs after its tests would only show as ctest's timeout,
// long after, with nothing to go on: if shutting down takes this long, every
// thread's stack goes to the log and the run fails at once.
void WatchShutdown()
{
    std::thread([] {
        std::this_thread::sleep_for(std::chrono::seconds(30));
        std::fprintf(stderr, "the test process hangs at exit; its threads:\n");
        const std::string gdb = "gdb -p " + std::to_string(getpid()) +
                                " -batch -nx -ex 'thread apply all bt' </dev/null 1>&2 2>/dev/null";
        if (std::system(gdb.c_str()) != 0)
            std::fprintf(stderr, "(no gdb to show them)\n");
        std::fflush(stderr);
        _exit(3);
    }).detach();
}

}  // namespace

int main(int argc, char** argv)
{
    // Asked before InitGoogleTest, which takes its own flags out of argv.
    const bool listingOnly = ListingOnly(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    if (listingOnly)
        return RUN_ALL_TESTS();

    wxApp::SetInstance(new wxApp);
    if (!wxEntryStart(argc, argv))
    {
        std::fprintf(stderr, "cannot start the GUI toolkit (is DISPLAY set?)\n");
        return 1;
    }
    wxSetAssertHandler(AssertToFailure);
    wxTheApp->CallOnInit();
    PrepareProgram();
    wxLog::SetLogLevel(wxLOG_FatalError);
    const int result = RUN_ALL_TESTS();
    WatchShutdown();
    wxTheApp->OnExit();
    wxEntryCleanup();
    return result;
}
