#pragma once
// Start-up: the icon provider, fonts, the main window and its settings.

#include <wx/string.h>

#include <vector>

class FrameMain_cls;

class AppContext
{
public:
    // settingsFolder: where "TintlatheConfigure.txt" lives; empty means the
    // executable's folder for a portable copy that can write there, else the
    // user's configuration folder.
    // startFiles: the scripts named on the command line; the first is opened.
    explicit AppContext(const wxString& settingsFolder = wxString(), const std::vector<wxString>& startFiles = {});

    void LoadSettings(const wxString& path);
    wxString SettingsPath() const;

    FrameMain_cls* mainFrame = nullptr;
    wxString programFolder;
    wxString settingsFolder;
};
