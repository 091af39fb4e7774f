#pragma once
// Where the program's shipped files (Samples/, Resource/, message catalogues)
// are found. The working directory comes first, so a folder prepared by the
// user wins; then the executable's own folder (a build, or an unpacked
// archive); then the data folder of an install, both as seen from the
// executable (<exe>/../share/tintlathe, so a moved install still works) and as
// configured when the program was built.

#include <wx/string.h>

#include <vector>

// The folders to search, in order; "" stands for the working directory.
// Empty arguments are skipped and no folder appears twice.
std::vector<wxString> DataFolderCandidates(const wxString& executableFolder, const wxString& installedDataFolder);

// Catalogue prefixes, in order: ".", "./locale", <exe>/locale,
// <exe>/../share/locale, then the configured locale folder.
std::vector<wxString> CatalogueFolderCandidates(const wxString& executableFolder,
                                                const wxString& installedLocaleFolder);

// The first folder holding `relative` (a file or a folder). Found in the
// working directory, or nowhere, the relative path comes back unchanged, so
// what the user sees and the failure that follows are those of the plain
// relative path.
wxString LocateIn(const std::vector<wxString>& folders, const wxString& relative);

// The process's own folders, from the executable's path and the folders baked
// in at configure time. Until this runs only the working directory is searched.
void InitDataFolders(const wxString& executablePath);

// LocateIn with the process's folders.
wxString DataPath(const wxString& relative);

// The catalogue prefixes for the process's executable.
std::vector<wxString> CatalogueFolders(const wxString& executablePath);

// The folders baked in at configure time (<prefix>/share/tintlathe and
// <prefix>/share/locale).
wxString InstalledDataFolder();
wxString InstalledLocaleFolder();
