#pragma once
// Waits until one of a few files changes on disk: written in place, replaced
// by a rename (how most editors save), created, removed or touched. The
// files are followed by name, so a save by rename is seen as a change of the
// file and the watch goes on after it. On Linux the folders are watched
// through inotify; elsewhere the files' sizes and times are looked at four
// times a second.

#include <wx/string.h>

#include <chrono>
#include <memory>
#include <vector>

class FileChangeWait
{
public:
    virtual ~FileChangeWait() = default;

    // The platform's best way; CreatePolling is the one that works anywhere.
    static std::unique_ptr<FileChangeWait> Create();
    static std::unique_ptr<FileChangeWait> CreatePolling();

    // The files to follow from now on; empty names and "None" are left out.
    virtual void SetFiles(const std::vector<wxString>& paths) = 0;
    // Blocks until one of the files changed and then nothing more changed for
    // quiet (so the several steps of one save count once), and returns true;
    // returns false as soon as Interrupt is called, or was called before.
    virtual bool Wait(std::chrono::milliseconds quiet) = 0;
    // From any thread, a signal watcher's too.
    virtual void Interrupt() = 0;
};
