#pragma once
// Edit > Watch Script File: the picture follows the files the user edits in
// other programs. When the open script's file gets new text the window reads
// it in as Open does and generates (asking first when the window has unsaved
// changes: Reload or Keep mine); a file that goes away is said and the
// script stays. When a base image or the table that the last generation
// read changes, the window generates again. A text that arrives while a
// generation runs stops that run, and the newest text is rendered.
//
// An input that exists but could not be read (caught half written) is tried
// again a little later, watching or not.
//
// Only the window's thread calls in. Nothing runs while nothing changes:
// the folders are watched by the system, and the timers run only while a
// change waits.

#include "core/platform/FileStamp.h"
#include "gui/run/FolderWatch.h"

#include <wx/event.h>
#include <wx/stopwatch.h>
#include <wx/timer.h>

#include <functional>
#include <string>
#include <vector>

class WatchScriptFileSetting;

struct ScriptFileWatchHost
{
    // The open script's file; empty for a script without one.
    std::function<wxString()> scriptPath;
    // The editor holds changes that were never saved.
    std::function<bool()> modified;
    // Not now (a generation or a sequence runs, a dialog is open): the
    // change is looked at again a moment later.
    std::function<bool()> heldBack;
    // The question before unsaved changes are replaced; true for Reload.
    std::function<bool(const wxString& path)> askReload;
    // Reads the file into the editor as Open does, then generates.
    std::function<void(const wxString& path)> reload;
    // A line below the message box's text.
    std::function<void(const wxString& line)> say;
    // An input's file was seen to change: it is read again next time.
    std::function<void(const wxString& path)> inputChanged;
    // The inputs changed: a generation of the window as it stands.
    std::function<void()> regenerate;
};

class ScriptFileWatch : public wxEvtHandler
{
public:
    ScriptFileWatch(ScriptFileWatchHost host, WatchScriptFileSetting& setting);
    ~ScriptFileWatch() override;
    ScriptFileWatch(const ScriptFileWatch&) = delete;
    ScriptFileWatch& operator=(const ScriptFileWatch&) = delete;

    bool IsOn() const;
    void SetOn(bool on);

    // The script was opened, saved or left for another: what its file holds
    // now is the window's own and asks nothing.
    void DocumentChanged();
    // The files the generation just shown read (base images, table), and
    // whether one of them is there but could not be read.
    void InputsUsed(const std::vector<wxString>& files, bool unreadable);
    // For the poll of a running generation: true when the script's file
    // holds a new text that will be read in without a question, so the run
    // should stop for it. Looks at the file at most every kRunCheckMs.
    bool ScriptChangedDuringRun();

    // Looks at what has changed now instead of after the settling time.
    void CheckNow();
    // Whether the folders are watched (false with watching off, before the
    // event loop first ran, or when the system refused).
    bool Watching() const { return folders.Active() && !folders.Files().empty(); }

    // Editors write in more than one step: a change is looked at once the
    // file has been quiet this long.
    static constexpr int kSettleMs = 100;
    // How long a change waits while the window is held back, between looks.
    static constexpr int kHeldBackMs = 200;
    static constexpr long kRunCheckMs = 100;
    // An unreadable input is tried again after this long, this many times.
    static constexpr int kRetryMs = 300;
    static constexpr int kMaxRetries = 5;

private:
    void FileChanged(const wxString& path);
    void Check();
    // True when the script was read in.
    bool CheckScript();
    void Rewatch();
    void RememberDisk();

    ScriptFileWatchHost host;
    WatchScriptFileSetting& setting;
    FolderWatch folders;
    wxTimer settle;
    wxTimer retry;
    wxString knownPath;
    FileStamp knownStamp;
    std::string knownBytes;  // the file's bytes as the window last had them
    bool goneSaid = false;
    std::vector<wxString> inputs;
    bool scriptPending = false;
    bool inputsPending = false;
    int retries = 0;
    bool checking = false;
    wxStopWatch sinceRunCheck;
};
