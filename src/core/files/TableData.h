#pragma once
// The two-column table that GetTableValue interpolates: keys and values as
// 32-bit floats in file order (expected ascending, never sorted).
//
// File format: one row per line (blank lines included); fields separated by
// runs of space, tab, CR or LF; field 1 the key, field 2 the value, the rest
// ignored. Numbers are read as wcstod reads them under the current locale
// (so the decimal separator is the user's); a missing or unreadable field
// repeats the previous row's number in that column (0 for the first row).

#include "core/platform/FileStamp.h"

#include <wx/string.h>

#include <vector>

class TableData
{
public:
    // Does nothing (and returns true) when name equals the last name loaded
    // and the file has not changed on disk since. Otherwise empties the
    // table and reads the file. A failed load returns
    // false, leaves the table empty and forgets the last name, so that it is
    // tried again next time and a return to the earlier file reads it again.
    bool LoadTable(const wxString& name);

    // The file was seen to change: the next LoadTable reads it again.
    void Forget() { lastStamp = FileStamp(); }

    // Replaces the rows with those parsed from already decoded text.
    void ParseText(const wxString& text);

    const std::vector<float>& GetKeys() const { return keys; }
    const std::vector<float>& GetValues() const { return values; }
    const wxString& GetLastName() const { return lastName; }

private:
    std::vector<float> keys;
    std::vector<float> values;
    wxString lastName;
    FileStamp lastStamp;
};
