#include "gui/run/FolderWatch.h"

#include <wx/evtloop.h>
#include <wx/filename.h>
#include <wx/fswatcher.h>

namespace
{
// What a folder watch reports: content, names coming and going, and the
// folder's own end; access is left out, as reading a file changes nothing.
constexpr int kFolderEvents = wxFSW_EVENT_CREATE | wxFSW_EVENT_DELETE | wxFSW_EVENT_RENAME | wxFSW_EVENT_MODIFY
                              | wxFSW_EVENT_ATTRIB | wxFSW_EVENT_WARNING | wxFSW_EVENT_ERROR;

wxString FolderOf(const wxString& file)
{
    return wxFileName(file).GetPath(wxPATH_GET_VOLUME | wxPATH_GET_SEPARATOR);
}
}  // namespace

FolderWatch::FolderWatch(std::function<void(const wxString&)> onChanged)
    : changed(std::move(onChanged)), startLater(this)
{
    Bind(wxEVT_TIMER, [this](wxTimerEvent&) { Apply(); });
}

FolderWatch::~FolderWatch()
{
    startLater.Stop();
    if (watcher)
        watcher->RemoveAll();
}

void FolderWatch::Watch(const std::vector<wxString>& newFiles)
{
    std::set<wxString> wanted;
    for (const wxString& file : newFiles)
        if (!file.empty())
        {
            wxFileName name(file);
            name.MakeAbsolute();
            wanted.insert(name.GetFullPath());
        }
    files = std::move(wanted);
    Apply();
}

void FolderWatch::Apply()
{
    if (!watcher)
    {
        if (files.empty())
            return;
        // The toolkit's watcher registers with the loop that runs when it is
        // made; before the first one runs, try again from inside it.
        if (wxEventLoopBase::GetActive() == nullptr || !wxEventLoopBase::GetActive()->IsRunning())
        {
            startLater.StartOnce(50);
            return;
        }
        watcher = std::make_unique<wxFileSystemWatcher>();
        watcher->SetOwner(this);
        Bind(wxEVT_FSWATCHER, &FolderWatch::OnEvent, this);
    }
    std::set<wxString> wantedFolders;
    for (const wxString& file : files)
        wantedFolders.insert(FolderOf(file));
    for (const wxString& folder : folders)
        if (wantedFolders.count(folder) == 0)
            watcher->Remove(wxFileName::DirName(folder));
    std::set<wxString> added;
    for (const wxString& folder : wantedFolders)
    {
        // A folder that is not there (yet) is left out; naming the files
        // again once it exists adds it.
        if (folders.count(folder) != 0 || watcher->Add(wxFileName::DirName(folder), kFolderEvents))
            added.insert(folder);
    }
    folders = std::move(added);
}

void FolderWatch::OnEvent(wxFileSystemWatcherEvent& event)
{
    const int kind = event.GetChangeType();
    if (kind == wxFSW_EVENT_WARNING || kind == wxFSW_EVENT_ERROR)
    {
        // Events were lost (the queue overflowed): any file may have changed.
        const std::set<wxString> all = files;
        for (const wxString& file : all)
            changed(file);
        return;
    }
    // A rename names the file both before and after: either may be ours.
    const wxString paths[2] = {event.GetPath().GetFullPath(), event.GetNewPath().GetFullPath()};
    for (int i = 0; i < 2; ++i)
    {
        if (i == 1 && (kind != wxFSW_EVENT_RENAME || paths[1] == paths[0]))
            break;
        if (files.count(paths[i]) != 0)
            changed(paths[i]);
    }
}
