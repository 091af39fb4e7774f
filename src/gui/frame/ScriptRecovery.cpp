/*
 * An edit starts a one-shot timer, and when it fires, or when a caller asks directly, KeepNow
 * reads a fresh snapshot and either writes it to this process's file or removes that file. The
 * written flag with the remembered path and text describes what is on disk, so an unchanged
 * snapshot costs no write.
 */
#include "gui/frame/ScriptRecovery.h"

#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/stdpaths.h>
#include <wx/utils.h>

ScriptRecovery::ScriptRecovery(const wxString& dataFolder, std::function<ScriptSnapshot()> read)
    : folder(dataFolder),
      file(RecoveryFileName(dataFolder, wxGetProcessId())),
      snapshot(std::move(read)),
      leftovers(FindLeftoverCopies(dataFolder, IsOtherProcessRunning))
{
    timer.SetOwner(this);
    Bind(wxEVT_TIMER, &ScriptRecovery::OnTimer, this);
}

ScriptRecovery::~ScriptRecovery()
{
    timer.Stop();
    Remove();
}

void ScriptRecovery::TextChanged()
{
    // Starting a running timer starts its wait afresh: edits at 0 and 1500 ms give one copy, due
    // at 3500 ms.
    timer.StartOnce(kDelayMs);
}

bool ScriptRecovery::KeepNow()
{
    // This call does the pending tick's work.
    timer.Stop();
    const ScriptSnapshot now = snapshot();
    if (!now.modified)
    {
        Remove();
        return true;
    }
    if (written && now.path == writtenPath && now.text == writtenText)
        return true;
    if (!WriteRecoveryCopy(file, now.path, now.text))
        return false;
    // Set only after a successful write, so a failed one is tried again by the next call.
    written = true;
    writtenPath = now.path;
    writtenText = now.text;
    return true;
}

void ScriptRecovery::OnTimer(wxTimerEvent&)
{
    // Tried again at the next pause, and before every run, which reports it.
    (void)KeepNow();
}

void ScriptRecovery::Remove()
{
    // Only ever this process's own copy.
    if (written && wxFileExists(file))
        wxRemoveFile(file);
    written = false;
    writtenText.clear();
}

wxString NotKeptNote(const wxString& file)
{
    return wxString::Format(_("The unsaved script could not be kept in \"%s\": had the run ended Tintlathe, its "
                              "changes would have been lost. Save the script."),
                            file);
}

wxString UserDataFolder()
{
#ifdef __WINDOWS__
    return wxStandardPaths::Get().GetUserDataDir();
#else
    wxString base;
    if (!wxGetEnv("XDG_DATA_HOME", &base) || !wxIsAbsolutePath(base))
        base = wxFileName::GetHomeDir() + "/.local/share";
    return base + "/tintlathe";
#endif
}
