#include "core/files/ReplaceFile.h"

#include <wx/dir.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/log.h>

#include <cerrno>
#include <chrono>
#include <map>
#include <mutex>
#include <set>

namespace
{

constexpr int kAttempts = 100;
// How long a folder's sweep of stale temporaries holds: a sequence of
// thousands of frames into one folder lists it once a minute, not per frame.
constexpr std::chrono::seconds kSweepInterval(60);

// The temporaries of the writes under way; a forced end removes them. The
// lock is held from the making of each to its listing and across each
// rename, so no temporary is left behind between the steps.
std::mutex inProgressLock;
std::set<wxString> inProgress;

// The stream WriteFileReplacing hands out: every byte checked, nothing
// buffered, the first failure kept.
class CheckedOutputStream : public wxOutputStream
{
public:
    explicit CheckedOutputStream(OutputFile& file) : file(file) {}

protected:
    size_t OnSysWrite(const void* buffer, size_t size) override
    {
        if (!file.Write(buffer, size))
        {
            m_lasterror = wxSTREAM_WRITE_ERROR;
            return 0;
        }
        m_lasterror = wxSTREAM_NO_ERROR;
        return size;
    }

private:
    OutputFile& file;
};

wxString Quoted(const wxString& path)
{
    return "\"" + path + "\"";
}

// Runs write on file; true when every byte went out and write was content.
bool WriteChecked(OutputFile& file, const std::function<bool(wxOutputStream&)>& write)
{
    CheckedOutputStream stream(file);
    const bool wrote = write(stream);
    return wrote && file.Error() == 0 && stream.GetLastError() == wxSTREAM_NO_ERROR;
}

void SetWhy(wxString* why, const wxString& text)
{
    if (why != nullptr)
        *why = text;
}

bool WriteDirectly(const wxString& path, const std::function<bool(wxOutputStream&)>& write, wxString* why)
{
    OutputFile file;
    if (!file.OpenStream(path))
    {
        SetWhy(why, SystemErrorText(file.Error()));
        return false;
    }
    const bool written = WriteChecked(file, write);
    const bool synced = written && file.Sync();
    const bool closed = file.Close();
    if (written && synced && closed)
        return true;
    SetWhy(why, file.Error() != 0 ? SystemErrorText(file.Error()) : wxString("the bytes could not be made"));
    return false;
}

wxString FolderOf(const wxString& path)
{
    const wxString folder = wxFileName(path).GetPath();
    return folder.empty() ? wxString(".") : folder;
}

}  // namespace

wxString TemporaryNameForReplacing(const wxString& path, int attempt)
{
    return path + wxString::Format(".%lld-%d.tmp", static_cast<long long>(ThisProcessId()), attempt);
}

bool IsTemporaryForReplacing(const wxString& name, long long& processId)
{
    // NAME.PID-N.tmp: a name, a process id and an attempt 0..99.
    wxString rest;
    if (!name.EndsWith(".tmp", &rest))
        return false;
    const int dash = rest.Find('-', true);
    if (dash == wxNOT_FOUND)
        return false;
    const wxString attempt = rest.Mid(size_t(dash) + 1);
    rest.Truncate(size_t(dash));
    const int dot = rest.Find('.', true);
    if (dot <= 0)
        return false;
    const wxString pid = rest.Mid(size_t(dot) + 1);
    const auto digits = [](const wxString& text, size_t most) {
        if (text.empty() || text.length() > most || (text.length() > 1 && text[0] == '0'))
            return false;
        for (const wxUniChar c : text)
            if (c < '0' || c > '9')
                return false;
        return true;
    };
    long long id = 0;
    if (!digits(attempt, 2) || !digits(pid, 10) || !pid.ToLongLong(&id) || id <= 0)
        return false;
    processId = id;
    return true;
}

void RemoveStaleTemporaries(const wxString& folder, bool always)
{
    static std::mutex mutex;
    static std::map<wxString, std::chrono::steady_clock::time_point> swept;
    const wxString key = wxFileName::DirName(folder).GetAbsolutePath();
    {
        std::lock_guard<std::mutex> lock(mutex);
        const auto now = std::chrono::steady_clock::now();
        const auto last = swept.find(key);
        if (!always && last != swept.end() && now - last->second < kSweepInterval)
            return;
        swept[key] = now;
    }
    wxLogNull noLog;
    wxDir dir(folder);
    if (!dir.IsOpened())
        return;
    const int64_t own = ThisProcessId();
    wxString name;
    for (bool more = dir.GetFirst(&name, "*.tmp", wxDIR_FILES | wxDIR_HIDDEN); more; more = dir.GetNext(&name))
    {
        long long pid = 0;
        if (!IsTemporaryForReplacing(name, pid) || pid == own || ProcessIsRunning(pid))
            continue;
        const wxFileName file(folder, name);
        // Only a plain file, never what a link of that name points at.
        if (file.Exists(wxFILE_EXISTS_REGULAR | wxFILE_EXISTS_NO_FOLLOW))
            wxRemoveFile(file.GetFullPath());
    }
}

bool CheckOutputTarget(const wxString& path, OutputTarget& target, wxString& why)
{
    target = InspectOutput(path);
    switch (target.kind)
    {
    case OutputKind::Folder:
        why = "it is a folder";
        return false;
    case OutputKind::Other:
        why = "it is not a file that can be written";
        return false;
    case OutputKind::Broken:
        why = SystemErrorText(target.error);
        return false;
    case OutputKind::Regular:
        if (target.readOnly)
        {
            // Through a link, the file it leads to is the one to name.
            why = target.path == path ? wxString("it is read-only") : Quoted(target.path) + " is read-only";
            return false;
        }
        return true;
    case OutputKind::Missing:
    case OutputKind::Stream:
        return true;
    }
    return false;
}

void RemoveTemporariesInProgress()
{
    // Never unlocked: the caller ends the process.
    inProgressLock.lock();
    for (const wxString& temporary : inProgress)
        wxRemoveFile(temporary);
}

bool WriteFileReplacing(const wxString& path, const std::function<bool(wxOutputStream&)>& write, wxString* why)
{
    wxLogNull noLog;
    OutputTarget target;
    wxString refused;
    if (!CheckOutputTarget(path, target, refused))
    {
        SetWhy(why, refused);
        return false;
    }
    if (target.kind == OutputKind::Stream)
        return WriteDirectly(target.path, write, why);

    RemoveStaleTemporaries(FolderOf(target.path));
    OutputFile file;
    wxString temporary;
    int createError = 0;
    {
        std::lock_guard<std::mutex> lock(inProgressLock);
        for (int attempt = 0; attempt < kAttempts && temporary.empty(); ++attempt)
        {
            const wxString candidate = TemporaryNameForReplacing(target.path, attempt);
            OutputFile tried;
            if (tried.CreateNew(candidate))
            {
                temporary = candidate;
                file = std::move(tried);
            }
            // Only a name already taken by a file is worth another try.
            else if ((createError = tried.Error()) != EEXIST || !wxFileExists(candidate))
                break;
        }
        if (!temporary.empty())
            inProgress.insert(temporary);
    }
    if (temporary.empty())
    {
        SetWhy(why, SystemErrorText(createError));
        return false;
    }
    // A replaced file keeps its permissions, as it would if written in place.
    const int permissions = target.kind == OutputKind::Regular ? FilePermissions(target.path) : -1;
    if (permissions >= 0)
        file.SetPermissions(unsigned(permissions));
    const bool written = WriteChecked(file, write);
    // The size on the disk is what was handed over, or something was lost.
    const bool whole = written && file.Size() == file.Written();
    const bool flushed = whole && file.Sync();
    const bool closed = file.Close();
    std::lock_guard<std::mutex> lock(inProgressLock);
    inProgress.erase(temporary);
    if (whole && flushed && closed && wxRenameFile(temporary, target.path, true))
        return true;
    const int error = file.Error();
    wxRemoveFile(temporary);
    if (error != 0)
        SetWhy(why, SystemErrorText(error));
    else if (written && flushed && closed)
        SetWhy(why, "it could not take the place of " + Quoted(target.path));
    else
        SetWhy(why, "the bytes could not be made");
    return false;
}

bool WriteFileReplacing(const wxString& path, const std::string& bytes, wxString* why)
{
    return WriteFileReplacing(
        path, [&bytes](wxOutputStream& out) { return bytes.empty() || out.WriteAll(bytes.data(), bytes.size()); },
        why);
}
