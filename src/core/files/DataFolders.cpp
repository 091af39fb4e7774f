/*
 * Builds ordered lists of folders and returns the first place where a shipped file or folder
 * exists. InitDataFolders turns the executable's path into a list kept for the whole process, and
 * DataPath searches that list through LocateIn. CatalogueFolders builds its list afresh on each
 * call and leaves the searching to its caller.
 */
#include "core/files/DataFolders.h"

#include <wx/filename.h>

#include <algorithm>

#ifndef TINTLATHE_DATA_DIR
#define TINTLATHE_DATA_DIR ""
#endif
#ifndef TINTLATHE_LOCALE_INSTALL_DIR
#define TINTLATHE_LOCALE_INSTALL_DIR ""
#endif

namespace
{

// Starts with the working directory alone, so DataPath already works before InitDataFolders
// replaces the list.
std::vector<wxString> processFolders{wxString()};

// <folder>/../share/<leaf>, with the ".." resolved so messages show a plain path.
wxString BesideInShare(const wxString& executableFolder, const wxString& leaf)
{
    // DirName takes the whole string as a folder; otherwise "bin" in /opt/x/bin would count as a
    // file name. With leaf "locale" that path becomes /opt/x/share/locale.
    wxFileName name = wxFileName::DirName(executableFolder);
    name.AppendDir("..");
    name.AppendDir("share");
    name.AppendDir(leaf);
    name.Normalize(wxPATH_NORM_DOTS | wxPATH_NORM_ABSOLUTE);
    return name.GetPath(wxPATH_GET_VOLUME);
}

void AddOnce(std::vector<wxString>& folders, const wxString& folder)
{
    // Compares the text only, and a repeated folder keeps its earlier, higher-priority place.
    if (std::find(folders.begin(), folders.end(), folder) == folders.end())
        folders.push_back(folder);
}

wxString ExecutableFolder(const wxString& executablePath)
{
    // An empty path stays empty, which makes both candidate lists skip the folders derived from
    // the executable.
    return executablePath.empty() ? wxString() : wxFileName(executablePath).GetPath(wxPATH_GET_VOLUME);
}

}  // namespace

std::vector<wxString> DataFolderCandidates(const wxString& executableFolder, const wxString& installedDataFolder)
{
    std::vector<wxString> folders{wxString()};
    if (!executableFolder.empty())
    {
        AddOnce(folders, executableFolder);
        AddOnce(folders, BesideInShare(executableFolder, "tintlathe"));
    }
    if (!installedDataFolder.empty())
        AddOnce(folders, installedDataFolder);
    return folders;
}

std::vector<wxString> CatalogueFolderCandidates(const wxString& executableFolder,
                                                const wxString& installedLocaleFolder)
{
    std::vector<wxString> folders{".", "./locale"};
    if (!executableFolder.empty())
    {
        wxFileName beside = wxFileName::DirName(executableFolder);
        beside.AppendDir("locale");
        AddOnce(folders, beside.GetPath(wxPATH_GET_VOLUME));
        AddOnce(folders, BesideInShare(executableFolder, "locale"));
    }
    if (!installedLocaleFolder.empty())
        AddOnce(folders, installedLocaleFolder);
    return folders;
}

wxString LocateIn(const std::vector<wxString>& folders, const wxString& relative)
{
    for (const wxString& folder : folders)
    {
        // The empty entry must add no separator, or "Samples/a.png" would turn into the absolute
        // "/Samples/a.png".
        const wxString path = folder.empty() ? relative : folder + wxFileName::GetPathSeparator() + relative;
        if (wxFileName::Exists(path))
            return path;
    }
    return relative;
}

void InitDataFolders(const wxString& executablePath)
{
    processFolders = DataFolderCandidates(ExecutableFolder(executablePath), InstalledDataFolder());
}

wxString DataPath(const wxString& relative)
{
    return LocateIn(processFolders, relative);
}

std::vector<wxString> CatalogueFolders(const wxString& executablePath)
{
    return CatalogueFolderCandidates(ExecutableFolder(executablePath), InstalledLocaleFolder());
}

wxString InstalledDataFolder()
{
    return TINTLATHE_DATA_DIR;
}

wxString InstalledLocaleFolder()
{
    return TINTLATHE_LOCALE_INSTALL_DIR;
}
