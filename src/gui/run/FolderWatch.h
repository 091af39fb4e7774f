#pragma once
// Tells when one of a few named files changes, however it is changed:
// written in place, replaced by a rename (as most editors save), deleted or
// created. The folders that hold the files are watched, not the files, so
// the watch follows the name and not the file it first led to. Built on the
// toolkit's file-system watcher (inotify on Linux), which needs a running
// event loop: the watch starts with the first loop iteration after the
// files are named. Nothing is polled.

#include <wx/event.h>
#include <wx/fswatcher.h>
#include <wx/string.h>
#include <wx/timer.h>

#include <functional>
#include <memory>
#include <set>
#include <vector>

class FolderWatch : public wxEvtHandler
{
public:
    // changed is called with the full path of a watched file that changed
    // (or, after the system lost track of events, with each of them).
    explicit FolderWatch(std::function<void(const wxString& path)> changed);
    ~FolderWatch() override;
    FolderWatch(const FolderWatch&) = delete;
    FolderWatch& operator=(const FolderWatch&) = delete;

    // The files to watch from now on (absolute paths; empty ones ignored).
    void Watch(const std::vector<wxString>& files);
    const std::set<wxString>& Files() const { return files; }
    // Whether the folders are being watched (false before an event loop
    // ran, or when the system refused).
    bool Active() const { return watcher != nullptr; }

private:
    void Apply();
    void OnEvent(wxFileSystemWatcherEvent& event);

    std::function<void(const wxString&)> changed;
    std::unique_ptr<wxFileSystemWatcher> watcher;
    std::set<wxString> files;
    std::set<wxString> folders;  // as added to the watcher
    wxTimer startLater;
};
