#pragma once
// What the script editor needs to know about its text, kept apart from the
// control so that it can be tested without a display.

#include <wx/string.h>

#include <utility>
#include <vector>

// Comment ranges [start, end) of a script as Lua reads them: a line comment
// from its "--" to the end of its line (the line break excluded), a long
// comment --[[ ... ]] up to its closing bracket or the end of the text; a
// "--" inside a string starts none.
std::vector<std::pair<long, long>> CommentRanges(const wxString& text);

// Ten tab stops in tenths of a millimetre, one every four space widths.
std::vector<int> EditorTabStops(int ppi, int spaceWidth);
