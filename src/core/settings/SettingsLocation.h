#pragma once
// Which folder holds "TintlatheConfigure.txt": the program's folder, as a
// portable copy expects, while it can be written; otherwise the user's
// configuration folder, which is then read from as well.

#include <wx/string.h>

inline constexpr const char kSettingsFileName[] = "TintlatheConfigure.txt";

// Whether a new file can be created in the folder: tried, not guessed from
// permission bits, so read-only mounts, ACLs and an administrator's rights
// all count as they really are. Leaves nothing behind.
bool FolderIsWritable(const wxString& folder);

// The choice itself. An empty config folder (no home known) keeps the
// program's folder: the save then fails quietly as before.
wxString ChooseSettingsFolder(const wxString& programFolder, bool programFolderWritable,
                              const wxString& configFolder);

// Creates the folder and its parents; true when it exists afterwards.
bool MakeSettingsFolder(const wxString& folder);
