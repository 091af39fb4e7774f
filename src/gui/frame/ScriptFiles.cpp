// New, Open, Save and Save As of the script, the title, and the question
// before unsaved changes are thrown away. The document keeps the file and
// the saved text; the editor holds the text being worked on.

#include "gui/Ids.h"
#include "gui/frame/FrameMain_cls.h"
#include "gui/frame/ScriptRecovery.h"
#include "gui/panels/LeftPanel_cls.h"
#include "gui/run/AutoRefresh.h"
#include "gui/run/PlaybackController.h"
#include "gui/widgets/FileDialogEX.h"

#include <wx/intl.h>
#include <wx/msgdlg.h>
#include <wx/utils.h>

namespace
{

const char kScriptWildcard[] = "Script file (*.txt)|*.txt";

}  // namespace

bool FrameMain_cls::IsScriptModified() const
{
    return document.IsModified(leftPanel->GetScriptText());
}

void FrameMain_cls::MarkScriptSaved()
{
    document.MarkSaved(leftPanel->GetScriptText());
    UpdateTitle();
}

void FrameMain_cls::OnEditorChanged(wxCommandEvent& event)
{
    // The editor's length is at hand; its text is read only when it could
    // be the saved text again.
    document.NoteChanged(static_cast<size_t>(leftPanel->editor->GetLastPosition()),
                         [this] { return leftPanel->GetScriptText(); });
    UpdateTitle();
    // Each change starts the wait again: it runs once typing stops.
    autoRefresh->TextChanged();
    if (recovery)
        recovery->TextChanged();
    event.Skip();
}

void FrameMain_cls::UpdateTitle()
{
    const wxString title = document.Title();
    if (GetTitle() != title)
        SetTitle(title);
}

void FrameMain_cls::OnScriptCommand(wxCommandEvent& event)
{
    switch (event.GetId())
    {
    case ID_MENU_NEW_SCRIPT:
    case ID_TOOL_NEW:
        NewScript();
        break;
    case ID_MENU_OPEN_SCRIPT:
    case ID_TOOL_OPEN:
        OpenScript();
        break;
    case ID_MENU_SAVE_SCRIPT:
    case ID_TOOL_SAVE:
        SaveScript();
        break;
    case ID_MENU_SAVE_SCRIPT_AS:
    case ID_TOOL_SAVE_AS:
        SaveScriptAs();
        break;
    default:
        break;
    }
}

bool FrameMain_cls::ConfirmDiscard()
{
    if (!IsScriptModified())
        return true;
    wxMessageDialog ask(this, _("The script has changes that were never saved. Save them first?"),
                        _("Unsaved changes"), wxYES_NO | wxCANCEL | wxICON_QUESTION);
    switch (ask.ShowModal())
    {
    case wxID_NO:
        return true;
    case wxID_YES:
        if (!document.Path().empty())
            return SaveScriptTo(document.Path());
        return AskAndSaveScript();
    default:
        return false;
    }
}

void FrameMain_cls::NewScript()
{
    if (!ConfirmDiscard())
        return;
    leftPanel->SetScriptText(wxEmptyString);
    document.New();
    MarkScriptSaved();
    // The last script's errors are no longer about anything on screen.
    leftPanel->SetMessageText(wxEmptyString);
    leftPanel->ClearErrorMark();
    SetStatusField(kStatusNote, wxEmptyString);
}

void FrameMain_cls::OpenScript()
{
    playback->Stop();
    if (!ConfirmDiscard())
        return;
    const std::optional<wxString> chosen = theFileDialog->Ask(
        {FilePurpose::Script, _("Open Script File"), kScriptWildcard, wxFD_OPEN, remembered.script.value});
    if (!chosen)
        return;
    const wxString path = *chosen;
    wxString text;
    if (!document.Open(path, text))
    {
        leftPanel->SetMessageText(wxString::Format(_("Cannot open the script file \"%s\"."), path));
        return;
    }
    remembered.script.value = path;
    leftPanel->SetScriptText(text);
    MarkScriptSaved();
    RequestGeneration(GenerationReason::ScriptOpened);
}

void FrameMain_cls::SaveScript()
{
    if (document.Path().empty())
    {
        SaveScriptAs();
        return;
    }
    wxBusyCursor busy;
    if (SaveScriptTo(document.Path()))
        wxMilliSleep(500);  // the hourglass is the sign of a successful save
}

void FrameMain_cls::SaveScriptAs()
{
    AskAndSaveScript();
}

bool FrameMain_cls::AskAndSaveScript()
{
    const std::optional<wxString> path = theFileDialog->Ask({FilePurpose::Script, _("Save Script File"),
                                                             kScriptWildcard, wxFD_SAVE | wxFD_OVERWRITE_PROMPT,
                                                             remembered.script.value});
    return path && SaveScriptTo(*path);
}

bool FrameMain_cls::SaveScriptTo(const wxString& path)
{
    if (!document.SaveAs(path, leftPanel->GetScriptText()))
    {
        leftPanel->SetMessageText(wxString::Format(_("Cannot save the script to \"%s\"."), path));
        return false;
    }
    UpdateTitle();
    // Saved: the copy goes, and removing it writes nothing that could fail.
    if (recovery)
        (void)recovery->KeepNow();
    return true;
}
