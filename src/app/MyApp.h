#pragma once

#include <wx/app.h>
#include <wx/intl.h>

class AppContext;

class MyApp : public wxApp
{
public:
    ~MyApp() override;
    bool OnInit() override;
    int OnExit() override;

private:
    wxLocale locale;
    AppContext* appContext = nullptr;
};

// Catalogue lookup, the user's locale and the image formats: what the
// program and its tests set up before any window exists.
void PrepareProgram();
