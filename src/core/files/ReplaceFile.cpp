#include "core/files/ReplaceFile.h"

#include <wx/file.h>
#include <wx/filefn.h>
#include <wx/log.h>
#include <wx/utils.h>
#include <wx/wfstream.h>

#include <mutex>
#include <set>

namespace
{

constexpr int kAttempts = 100;

// The temporaries of the writes under way; a forced end removes them. The
// lock is held from the making of each to its listing and across each
// rename, so no temporary is left behind between the steps.
std::mutex inProgressLock;
std::set<wxString> inProgress;

// Creates a file beside path that did not exist before; normal permissions,
// so the user's file-creation mask applies.
bool CreateTemporary(const wxString& path, wxFile& file, wxString& temporary)
{
    for (int attempt = 0; attempt < kAttempts; ++attempt)
    {
        const wxString candidate = TemporaryNameForReplacing(path, attempt);
        if (file.Create(candidate, false, wxS_DEFAULT))
        {
            temporary = candidate;
            return true;
        }
        // Only a name already taken is worth another try.
        if (!wxFileExists(candidate))
            return false;
    }
    return false;
}

}  // namespace

wxString TemporaryNameForReplacing(const wxString& path, int attempt)
{
    return path + wxString::Format(".%lu-%d.tmp", wxGetProcessId(), attempt);
}

bool WriteFileReplacing(const wxString& path, const std::function<bool(wxOutputStream&)>& write)
{
    wxLogNull noLog;
    wxFile file;
    wxString temporary;
    {
        std::lock_guard<std::mutex> lock(inProgressLock);
        if (!CreateTemporary(path, file, temporary))
            return false;
        inProgress.insert(temporary);
    }
    // A replaced file keeps its permissions, as it would if written in place.
    wxStructStat existing;
    if (wxFileExists(path) && wxStat(path, &existing) == 0)
        wxChmod(temporary, existing.st_mode & 0777);
    bool written = false;
    {
        // Does not own the file: closing stays below, where it is checked.
        wxFileOutputStream stream(file);
        written = write(stream) && stream.GetLastError() == wxSTREAM_NO_ERROR;
    }
    const bool flushed = written && file.Flush();
    const bool closed = file.Close();
    std::lock_guard<std::mutex> lock(inProgressLock);
    inProgress.erase(temporary);
    if (written && flushed && closed && wxRenameFile(temporary, path, true))
        return true;
    wxRemoveFile(temporary);
    return false;
}

void RemoveTemporariesInProgress()
{
    // Never unlocked: the caller ends the process.
    inProgressLock.lock();
    for (const wxString& temporary : inProgress)
        wxRemoveFile(temporary);
}

bool WriteFileReplacing(const wxString& path, const std::string& bytes)
{
    return WriteFileReplacing(path, [&bytes](wxOutputStream& out) {
        return bytes.empty() || out.WriteAll(bytes.data(), bytes.size());
    });
}
