// The frame's side of Edit > Watch Script File: what the watch may look at
// and do in the window (ScriptFileWatch does the watching).

#include "core/platform/FileStamp.h"
#include "gui/frame/FrameMain_cls.h"
#include "gui/panels/LeftPanel_cls.h"
#include "gui/run/PlaybackController.h"
#include "gui/run/ScriptFileWatch.h"
#include "gui/run/SequenceSession.h"

#include <wx/intl.h>
#include <wx/msgdlg.h>

void FrameMain_cls::BuildFileWatch()
{
    ScriptFileWatchHost host;
    host.scriptPath = [this] { return document.Path(); };
    host.modified = [this] { return IsScriptModified(); };
    // A sequence renders the script it started with; a dialog disables the window.
    host.heldBack = [this] {
        return generations.Busy() || sequence->IsActive() || modalDialogs.AnyOpen() || !IsEnabled();
    };
    host.askReload = [this](const wxString& path) { return AskReloadScript(path); };
    host.reload = [this](const wxString& path) {
        if (!OpenScriptFile(path, false))
            return;
        // Playing: the new script goes on in the playback.
        if (playback->IsPlaying())
            playback->ScriptChanged(leftPanel->GetScriptText());
        else
            RequestGeneration(GenerationReason::FileChanged);
    };
    host.say = [this](const wxString& line) { AppendMessage(line); };
    host.inputChanged = [this](const wxString& path) { generationInputs.FileChanged(path); };
    host.regenerate = [this] { RequestGeneration(GenerationReason::FileChanged); };
    fileWatch = std::make_unique<ScriptFileWatch>(std::move(host), watchScriptFile);
}

bool FrameMain_cls::AskReloadScript(const wxString& path)
{
    wxMessageDialog ask(this,
                        wxString::Format(_("The script file \"%s\" was changed by another program, and the window "
                                           "has changes that were never saved."),
                                         path),
                        _("Script file changed"), wxYES_NO | wxNO_DEFAULT | wxICON_QUESTION);
    ask.SetExtendedMessage(_("Reload reads the file and drops the window's changes; Keep mine leaves the file as "
                             "it is and keeps the window's script."));
    // Enter keeps what the user typed: dropping it takes a deliberate choice.
    ask.SetYesNoLabels(_("&Reload"), _("&Keep mine"));
    return ask.ShowModal() == wxID_YES;
}

void FrameMain_cls::NoteInputsUsed(const GenerationSettings& settings)
{
    std::vector<wxString> files;
    bool unreadable = false;
    for (int slot = 0; slot < 2; ++slot)
    {
        const wxString& name = settings.baseImageNames[slot];
        files.push_back(name);
        // There but not read: caught while being written, most likely.
        if (generationInputs.BaseImageMissing(slot) && StampOf(name).exists)
            unreadable = true;
    }
    files.push_back(settings.tableName);
    fileWatch->InputsUsed(files, unreadable);
}

void FrameMain_cls::OnWatchScriptFileMenu(wxCommandEvent& event)
{
    fileWatch->SetOn(event.IsChecked());
}

void FrameMain_cls::OnWatchScriptFileUpdate(wxUpdateUIEvent& event)
{
    event.Check(fileWatch->IsOn());
}
