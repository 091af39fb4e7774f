#pragma once
// The scripts last opened or saved, newest first: at most ten absolute
// paths, no path twice, kept in a list file (one UTF-8 path a line) that is
// written after every change.
//
// A list file that cannot be read or is not such a list (not UTF-8, a NUL,
// a line that is no absolute path, far too long) gives an empty list, and
// the file is left as it is until the next script is opened or saved: what
// is in it may still matter to whoever looks, and nothing is gained by
// writing an empty list over it. A missing file is an empty list.

#include <wx/string.h>

#include <cstddef>
#include <vector>

class RecentFiles
{
public:
    static constexpr size_t kMaxEntries = 10;
    inline static const char kListFileName[] = "TintlatheRecentScripts.txt";

    enum class LoadState
    {
        Missing,  // no list yet
        Read,
        Broken,  // unreadable or not a list: ignored, and kept until Add
    };

    // Reads listPath; an empty listPath keeps the list in memory only.
    explicit RecentFiles(const wxString& listPath);

    const std::vector<wxString>& Entries() const { return entries; }
    LoadState State() const { return state; }
    const wxString& ListPath() const { return listPath; }

    // Puts path (made absolute) first, drops its older place and what goes
    // beyond ten, and writes the list. False when the write failed (the
    // list in memory has changed all the same).
    bool Add(const wxString& path);
    // Takes path off and writes the list; true when it was not there.
    bool Remove(const wxString& path);

    // The list's file text for entries, and back; false when text is no list.
    static std::string Format(const std::vector<wxString>& entries);
    static bool Parse(const std::string& bytes, std::vector<wxString>& entries);

private:
    bool Write();

    wxString listPath;
    std::vector<wxString> entries;
    LoadState state = LoadState::Missing;
};
