/*
 * Takes a stamp of a regular file's size, times and, outside Windows, its device and inode, so
 * that stamps can be compared; an empty path, a missing file or a folder gives the default stamp.
 */
#include "core/platform/FileStamp.h"

#ifdef _WIN32
#include <wx/filename.h>
#else
#include <sys/stat.h>
#endif

FileStamp StampOf(const wxString& path)
{
    FileStamp stamp;
    if (path.empty())
        return stamp;
#ifdef _WIN32
    wxFileName name(path);
    if (!name.FileExists())
        return stamp;
    wxDateTime modified;
    wxDateTime created;
    if (!name.GetTimes(nullptr, &modified, &created))
        return stamp;
    stamp.exists = true;
    stamp.size = static_cast<uint64_t>(name.GetSize().GetValue());
    // wxDateTime counts milliseconds, so times 1000000 gives nanoseconds: 5 ms becomes 5000000.
    stamp.modifiedNs = modified.GetValue().GetValue() * 1000000;
    stamp.changedNs = created.GetValue().GetValue() * 1000000;
#else
    struct stat info;
    // stat follows symbolic links, so the stamp describes the target file.
    if (stat(path.fn_str(), &info) != 0 || !S_ISREG(info.st_mode))
        return stamp;
    stamp.exists = true;
    stamp.device = static_cast<uint64_t>(info.st_dev);
    stamp.inode = static_cast<uint64_t>(info.st_ino);
    stamp.size = static_cast<uint64_t>(info.st_size);
    // Widened to 64 bits before multiplying, since seconds as nanoseconds exceed 32 bits.
    stamp.modifiedNs = static_cast<int64_t>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
    stamp.changedNs = static_cast<int64_t>(info.st_ctim.tv_sec) * 1000000000 + info.st_ctim.tv_nsec;
#endif
    return stamp;
}
