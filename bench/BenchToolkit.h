#pragma once
// Starts the GUI toolkit for a benchmark as the program starts it, without
// the program's window; the caller ends it with wxEntryCleanup.

#include "gui/app/MyApp.h"

#include <wx/app.h>
#include <wx/init.h>
#include <wx/log.h>

#include <cstdio>

inline bool StartBenchToolkit(char** argv)
{
    // The toolkit sees only the program name; the arguments are the bench's.
    int toolkitArgc = 1;
    wxApp::SetInstance(new wxApp);
    if (!wxEntryStart(toolkitArgc, argv))
    {
        std::fprintf(stderr, "cannot start the GUI toolkit (is DISPLAY set?)\n");
        return false;
    }
    wxTheApp->CallOnInit();
    PrepareProgram();
    wxLog::SetLogLevel(wxLOG_FatalError);
    return true;
}
