#pragma once
// The example scripts that ship with the program, for File > Examples: the
// .txt files of Samples/ and docs/examples/ wherever the program's data is
// found. Data files beside them (the sample table) are left out.

#include <wx/string.h>

#include <string>
#include <vector>

struct ExampleScript
{
    wxString label;  // the file name without ".txt"
    wxString path;
};

// The scripts of folder, sorted by label; none when it cannot be read.
std::vector<ExampleScript> ListExampleScripts(const wxString& folder);

// Whether text reads as table data (lines of numbers) rather than a script.
bool LooksLikeTableData(const std::string& text);

// The shipped example folders, relative to the data folder, in menu order.
inline const char* const kExampleFolders[] = {"Samples", "docs/examples"};
