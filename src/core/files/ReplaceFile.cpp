#include "core/files/ReplaceFile.h"

#include <wx/file.h>
#include <wx/filefn.h>
#include <wx/log.h>
#include <wx/utils.h>
#include <wx/wfstream.h>

namespace
{

constexpr int kAttempts = 100;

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
    if (!CreateTemporary(path, file, temporary))
        return false;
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
    if (written && flushed && closed && wxRenameFile(temporary, path, true))
        return true;
    wxRemoveFile(temporary);
    return false;
}

bool WriteFileReplacing(const wxString& path, const std::string& bytes)
{
    return WriteFileReplacing(path, [&bytes](wxOutputStream& out) {
        return bytes.empty() || out.WriteAll(bytes.data(), bytes.size());
    });
}
