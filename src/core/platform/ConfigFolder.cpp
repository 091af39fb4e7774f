/*
 * Works out the per-user settings folder from environment variables and returns its path without
 * creating it.
 */
#include "core/platform/ConfigFolder.h"

#include <wx/filename.h>
#include <wx/utils.h>

wxString UserConfigFolder()
{
#ifdef _WIN32
    wxString appData;
    if (!wxGetEnv("APPDATA", &appData) || appData.empty())
        return wxString();
    return appData + "\\Tintlathe";
#else
    // The XDG base directory rules ignore a relative value.
    wxString base;
    if (!wxGetEnv("XDG_CONFIG_HOME", &base) || !wxFileName(base).IsAbsolute())
    {
        wxString home;
        if (!wxGetEnv("HOME", &home) || home.empty())
            home = wxGetHomeDir();
        if (home.empty())
            return wxString();
        base = home + "/.config";
    }
    // Trailing slashes go first, so "/data/cfg//" gives "/data/cfg/tintlathe" and not a path with
    // doubled separators.
    while (base.length() > 1 && base.EndsWith("/"))
        base.RemoveLast();
    return base + "/tintlathe";
#endif
}
