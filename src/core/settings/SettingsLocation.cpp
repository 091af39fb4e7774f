/*
 * Decides whether settings live beside the program or in a configuration folder; FolderIsWritable
 * and IsPortableCopy answer the questions that ChooseSettingsFolder takes as flags.
 */
#include "core/settings/SettingsLocation.h"

#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/utils.h>

#include <cstdio>

bool FolderIsWritable(const wxString& folder)
{
    if (!wxFileName::DirExists(folder))
        return false;
    // The process id keeps two running copies from probing with the same name.
    const wxString probe = folder + wxFileName::GetPathSeparator()
                           + wxString::Format(".tintlathe-write-test-%lu", static_cast<unsigned long>(wxGetProcessId()));
    // "x": never opens, and so never removes, a file that was already there.
    std::FILE* file = wxFopen(probe, "wx");
    if (file == nullptr)
        return false;
    std::fclose(file);
    wxRemoveFile(probe);
    return true;
}

bool IsPortableCopy(const wxString& programFolder)
{
    const wxString sep = wxFileName::GetPathSeparator();
    if (wxFileName::FileExists(programFolder + sep + kPortableMarkerName))
        return true;
    // Without the marker, shared data tells an installed copy: a program in /usr/bin looks for its
    // folder under /usr/share.
    return !wxFileName::DirExists(programFolder + sep + ".." + sep + "share" + sep + "tintlathe");
}

wxString ChooseSettingsFolder(const wxString& programFolder, bool portable, bool programFolderWritable,
                              const wxString& configFolder)
{
    // With no configuration folder the program folder is used even if it is not writable.
    if ((portable && programFolderWritable) || configFolder.empty())
        return programFolder;
    return configFolder;
}

bool MakeSettingsFolder(const wxString& folder)
{
    // An existing folder keeps its permissions; a new one is asked for with owner-only access, and
    // missing parents are made too.
    return wxFileName::DirExists(folder) || wxFileName::Mkdir(folder, 0700, wxPATH_MKDIR_FULL);
}
