#pragma once

#include <wx/app.h>
#include <wx/intl.h>

#include <string>
#include <vector>

class AppContext;

class MyApp : public wxApp
{
public:
    // The script files named on the command line, in the locale's bytes;
    // set by main before the toolkit starts.
    static std::vector<std::string>& StartFileArguments();

    ~MyApp() override;
    bool OnInit() override;
    int OnExit() override;

private:
    wxLocale locale;
    AppContext* appContext = nullptr;
};

// The "Tintlathe" catalogue in the user's language, when there is one; part
// of PrepareProgram.
void LoadMessageCatalogue();

// Catalogue lookup, the user's locale and the image formats: what the
// program and its tests set up before any window exists.
void PrepareProgram();
