/*
 * Turns file changes into reloads and generations. A change noted by the folder watch sets a
 * pending flag and starts the settle timer; Check then handles the script first and the inputs
 * after it, or waits again while the host holds it back. The script is compared by stamp and then
 * by bytes with what RememberDisk last took, so DocumentChanged has to follow each open or save.
 * The retry timer takes the same path for inputs that could not be read.
 */
#include "gui/run/ScriptFileWatch.h"

#include "core/files/NoFile.h"
#include "core/files/TextDecoding.h"
#include "core/settings/WatchScriptFileSetting.h"

#include <wx/filename.h>
#include <wx/intl.h>

#include <algorithm>

ScriptFileWatch::ScriptFileWatch(ScriptFileWatchHost watchHost, WatchScriptFileSetting& watchSetting)
    : host(std::move(watchHost)), setting(watchSetting),
      folders([this](const wxString& path) { FileChanged(path); }), settle(this), retry(this)
{
    Bind(wxEVT_TIMER, [this](wxTimerEvent&) { Check(); }, settle.GetId());
    Bind(wxEVT_TIMER,
         [this](wxTimerEvent&) {
             // No file event stands behind a retry, so the flag is set here; without it Check
             // would return at once.
             inputsPending = true;
             Check();
         },
         retry.GetId());
}

ScriptFileWatch::~ScriptFileWatch()
{
    settle.Stop();
    retry.Stop();
}

bool ScriptFileWatch::IsOn() const
{
    return setting.IsOn();
}

void ScriptFileWatch::SetOn(bool on)
{
    setting.SetOn(on);
    if (on)
        // What changed while off is the file as it is now: the window's text
        // was left alone then, and only later changes count.
        RememberDisk();
    else
    {
        scriptPending = false;
        inputsPending = false;
        // The retry timer is left alone: unreadable inputs are tried again with watching off too.
        settle.Stop();
    }
    Rewatch();
}

void ScriptFileWatch::DocumentChanged()
{
    RememberDisk();
    Rewatch();
}

void ScriptFileWatch::RememberDisk()
{
    knownPath = host.scriptPath();
    if (!knownPath.empty())
        knownPath = wxFileName(knownPath).GetFullPath();
    goneSaid = false;
    scriptPending = false;
    knownStamp = StampOf(knownPath);
    knownBytes.clear();
    // An empty stamp instead of the real one: with a matching stamp, ScriptChangedDuringRun would
    // take the text as known and not read the file.
    if (knownStamp.exists && !ReadFileBytes(knownPath, knownBytes))
        knownStamp = FileStamp();
}

void ScriptFileWatch::InputsUsed(const std::vector<wxString>& files, bool unreadable)
{
    inputs.clear();
    for (const wxString& file : files)
        if (!file.empty() && !IsNoFile(file))
        {
            wxFileName name(file);
            name.MakeAbsolute();
            // Made absolute because FileChanged finds inputs by comparing whole path strings.
            inputs.push_back(name.GetFullPath());
        }
    Rewatch();
    if (!unreadable)
        retries = 0;
    else if (retries < kMaxRetries && !retry.IsRunning())
    {
        ++retries;
        retry.StartOnce(kRetryMs);
    }
}

void ScriptFileWatch::Rewatch()
{
    std::vector<wxString> files;
    if (IsOn())
    {
        files = inputs;
        if (!knownPath.empty())
            files.push_back(knownPath);
    }
    folders.Watch(files);
}

void ScriptFileWatch::FileChanged(const wxString& path)
{
    if (!IsOn())
        return;
    if (path == knownPath)
        scriptPending = true;
    if (std::find(inputs.begin(), inputs.end(), path) != inputs.end())
    {
        host.inputChanged(path);
        inputsPending = true;
        retries = 0;  // a new version deserves its own tries
    }
    if (scriptPending || inputsPending)
        settle.StartOnce(kSettleMs);
}

bool ScriptFileWatch::ScriptChangedDuringRun()
{
    if (!IsOn() || knownPath.empty() || sinceRunCheck.Time() < kRunCheckMs)
        return false;
    sinceRunCheck.Start();
    const FileStamp stamp = StampOf(knownPath);
    // The cheap tests come before the file is read. With unsaved changes a question would be due,
    // so the run goes on.
    if (stamp == knownStamp || !stamp.exists || host.modified())
        return false;
    std::string bytes;
    if (!ReadFileBytes(knownPath, bytes) || bytes == knownBytes)
        return false;
    scriptPending = true;
    settle.StartOnce(kSettleMs);
    return true;
}

void ScriptFileWatch::CheckNow()
{
    settle.Stop();
    Check();
}

void ScriptFileWatch::Check()
{
    // A host call below may run an event loop, as a question does; a timer firing in it must not
    // start a second check.
    if (checking || !(scriptPending || inputsPending))
        return;
    if (host.heldBack())
    {
        settle.StartOnce(kHeldBackMs);
        return;
    }
    checking = true;
    bool generated = false;
    if (scriptPending)
    {
        // Cleared before the call, so a change that arrives during it is kept for a later look.
        scriptPending = false;
        generated = CheckScript();
    }
    if (inputsPending)
    {
        inputsPending = false;
        // A reload has generated already, with the changed inputs as well, so one picture covers
        // both.
        if (!generated)
            host.regenerate();
    }
    checking = false;
}

bool ScriptFileWatch::CheckScript()
{
    if (knownPath.empty())
        return false;
    const FileStamp stamp = StampOf(knownPath);
    if (!stamp.exists)
    {
        // Deleted, or renamed away while an editor saves: said once; the
        // folder stays watched, so the file coming back is read.
        if (!goneSaid)
        {
            goneSaid = true;
            host.say(wxString::Format(
                _("The script file \"%s\" is no longer there; the window keeps the script."), knownPath));
        }
        // The known bytes stay, so a file that comes back with the same text is not read in again.
        knownStamp = stamp;
        return false;
    }
    std::string bytes;
    if (!ReadFileBytes(knownPath, bytes))
        return false;  // not readable now: the next change looks again
    knownStamp = stamp;
    goneSaid = false;
    // Our own save, or a touch: nothing new to read.
    if (bytes == knownBytes)
        return false;
    knownBytes = bytes;
    // Keep mine: the file stays as it is, and is asked about again only
    // when it changes again.
    if (host.modified() && !host.askReload(knownPath))
        return false;
    host.reload(knownPath);
    return true;
}
