#pragma once
// Which folder holds "TintlatheConfigure.txt". A portable copy (a build, or
// an unpacked archive) keeps it in the program's folder while that can be
// written; an installed program, whoever runs it, keeps it in the user's
// configuration folder, so no system folder ever gets one.

#include <wx/string.h>

inline constexpr const char kSettingsFileName[] = "TintlatheConfigure.txt";
// A file of this name in the program's folder makes any copy portable.
inline constexpr const char kPortableMarkerName[] = "portable";

// Whether a new file can be created in the folder: tried, not guessed from
// permission bits, so read-only mounts, ACLs and an administrator's rights
// all count as they really are. Leaves nothing behind.
bool FolderIsWritable(const wxString& folder);

// A portable copy: the program's folder holds a "portable" marker, or has
// no ../share/tintlathe folder beside it (what an install puts there).
bool IsPortableCopy(const wxString& programFolder);

// The choice itself. A portable copy whose folder cannot be written, and an
// installed program, use the config folder; an empty config folder (no home
// known) leaves only the program's folder, where the save then fails
// quietly.
wxString ChooseSettingsFolder(const wxString& programFolder, bool portable, bool programFolderWritable,
                              const wxString& configFolder);

// Creates the folder and its parents; true when it exists afterwards.
bool MakeSettingsFolder(const wxString& folder);
