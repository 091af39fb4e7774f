#include "core/startup/WindowCommandLine.h"
#include "gui/app/MyApp.h"

#include <cstdio>
#include <string>
#include <vector>

wxIMPLEMENT_APP_NO_MAIN(MyApp);

// The command line is read before the toolkit starts: --help, --version and
// a mistyped option answer without a display.
int main(int argc, char** argv)
{
    const WindowCommandLine line = ParseWindowCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    switch (line.action)
    {
    case WindowCommandLine::Action::Help:
        std::fputs(WindowUsageText().c_str(), stdout);
        return std::fflush(stdout) == 0 ? 0 : 1;
    case WindowCommandLine::Action::Version:
        std::fputs(WindowVersionText().c_str(), stdout);
        return std::fflush(stdout) == 0 ? 0 : 1;
    case WindowCommandLine::Action::UsageError:
        std::fprintf(stderr, "tintlathe: %s\nTry 'tintlathe --help' for more information.\n", line.error.c_str());
        return 2;
    case WindowCommandLine::Action::Run:
        break;
    }
    MyApp::StartFileArguments() = line.files;
    return wxEntry(argc, argv);
}
