#pragma once
// The settings file: one section block (see ConfItem.h) in the narrow
// encoding of the user's locale, every line ended by a single LF.

#include "core/settings/ConfItem.h"

#include <wx/string.h>

// Reads the file and lets the section take its block; lines outside the
// block are ignored. Bytes that are not valid in the locale's encoding are
// read as ISO-8859-1. False, with the section untouched, when the file
// cannot be read.
bool LoadSettingsFile(const wxString& path, ConfItemList_cls& section);

// Writes the section's block through WriteFileReplacing (ReplaceFile.h): the
// bytes go to a new file in the same folder that then replaces the target,
// so a failure (folder not writable, a value the locale's encoding cannot
// represent) returns false and leaves any earlier file as it was.
bool SaveSettingsFile(const wxString& path, const ConfItemList_cls& section);
