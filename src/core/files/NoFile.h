#pragma once
// The name that stands for no file: remembered paths before anything was
// chosen, a base image or table left empty, the renderer's "--image-a None".
// Settings files hold it as it is, so its spelling and its exact-case
// comparison are part of the file format.

#include <wx/string.h>

inline constexpr char kNoFile[] = "None";

inline bool IsNoFile(const wxString& path)
{
    return path == kNoFile;
}
