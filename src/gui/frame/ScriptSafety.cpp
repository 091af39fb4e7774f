// The window's last lines of defence for the user's script: the recovery
// copy offered after a crash, and the way out of a script that cancel
// cannot reach.

#include "core/files/RecoveryCopy.h"
#include "core/settings/SettingsFile.h"
#include "gui/frame/FrameMain_cls.h"
#include "gui/frame/ScriptRecovery.h"
#include "gui/panels/LeftPanel_cls.h"

#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/msgdlg.h>
#include <wx/utils.h>

#include <cstdlib>

void FrameMain_cls::OfferRecoveredScript()
{
    if (!recovery)
        return;
    // Newest first; after a restore the older ones wait for the next start.
    for (const RecoveredScript& copy : recovery->TakeLeftovers())
    {
        const wxString question =
            copy.scriptPath.empty()
                ? wxString(_("Tintlathe did not end normally, and an untitled script had changes that were not "
                             "saved. Restore them?"))
                : wxString::Format(_("Tintlathe did not end normally, and the script \"%s\" had changes that were "
                                     "not saved. Restore them?"),
                                   copy.scriptPath);
        wxMessageDialog ask(this, question, _("Restore unsaved script"), wxYES_NO | wxICON_QUESTION);
        ask.SetYesNoLabels(_("&Restore"), _("&Discard"));
        const bool restore = ask.ShowModal() == wxID_YES;
        if (restore)
        {
            // Unsaved changes of the file they belong to, or of a new script
            // when that file is gone.
            wxString fileText;
            if (copy.scriptPath.empty() || !document.Open(copy.scriptPath, fileText))
                document.New();
            leftPanel->SetScriptText(copy.text);
            UpdateTitle();
            // This process's own copy holds the text before the old one goes.
            if (!recovery->KeepNow())
                return;
        }
        // A copy of an ended process with this one's id is overwritten
        // by this one's own.
        if (copy.file != recovery->File())
            wxRemoveFile(copy.file);
        // Not run: the text may be the very script that froze the window.
        if (restore)
            return;
    }
}

void FrameMain_cls::QuitKeepingScript()
{
    // Saved text needs no copy; unsaved text must be on disk before the end.
    if (!recovery || !recovery->KeepNow())
    {
        wxMessageDialog warning(this,
                                wxString::Format(_("The script could not be kept in \"%s\", so Tintlathe does not "
                                                   "quit. Copy the script somewhere safe, then close the window."),
                                                 recovery ? recovery->File() : wxString()),
                                _("Script not kept"), wxOK | wxICON_ERROR);
        warning.ShowModal();
        return;
    }
    // As Quit would; a failure here loses only the remembered paths.
    SaveSettingsFile(settingsPath, remembered.section);
    // No flushing of streams (one may be locked by a read in the stuck
    // script), no destructors and no exit handlers: they would wait for, or pull
    // objects from under, the worker threads still stuck in the script.
    std::_Exit(EXIT_FAILURE);
}
