#pragma once
// What tells one version of a file from another without reading it: which
// file the name leads to (device and inode where the system has them), its
// size and its modification and change times. An editor that saves by
// writing a new file and renaming it over the old gives a new identity even
// within one clock tick; one that writes in place changes the times.

#include <wx/string.h>

#include <cstdint>

struct FileStamp
{
    bool exists = false;  // a regular file (following symbolic links)
    uint64_t device = 0;
    uint64_t inode = 0;
    uint64_t size = 0;
    int64_t modifiedNs = 0;
    int64_t changedNs = 0;

    bool operator==(const FileStamp& other) const
    {
        return exists == other.exists && device == other.device && inode == other.inode && size == other.size
               && modifiedNs == other.modifiedNs && changedNs == other.changedNs;
    }
    bool operator!=(const FileStamp& other) const { return !(*this == other); }
};

// The stamp of the file path names now; exists false for no such regular
// file (a folder, nothing, no permission to look).
FileStamp StampOf(const wxString& path);
