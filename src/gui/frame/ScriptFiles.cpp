// New, Open, Save and Save As of the script, the title, and the question
// before unsaved changes are thrown away. The document keeps the file and
// the saved text; the editor holds the text being worked on.

#include "core/files/TextDecoding.h"
#include "gui/Ids.h"
#include "gui/frame/FrameMain_cls.h"
#include "gui/frame/RecentScriptsMenu.h"
#include "gui/frame/ScriptRecovery.h"
#include "gui/panels/LeftPanel_cls.h"
#include "gui/params/ParamsPanel.h"
#include "gui/run/AutoRefresh.h"
#include "gui/run/PlaybackController.h"
#include "gui/run/ScriptFileWatch.h"
#include "gui/widgets/FileDialogEX.h"

#include <wx/filename.h>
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
    if (fileWatch)
        fileWatch->DocumentChanged();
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
    paramsPanel->ScriptChanged(leftPanel->GetScriptText());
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
    paramsPanel->StoreLast();
    leftPanel->SetScriptText(wxEmptyString);
    document.New();
    paramsPanel->ScriptOpened(wxEmptyString, wxEmptyString);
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
    if (chosen)
        OpenScriptFile(*chosen);
}

bool FrameMain_cls::OpenScriptFile(const wxString& given, bool generate)
{
    // A name from the command line or a drop counts from the working folder
    // the program was started in, and is kept whole.
    wxFileName name(given);
    name.MakeAbsolute();
    const wxString path = name.GetFullPath();
    wxString text;
    if (!document.Open(path, text))
    {
        leftPanel->SetMessageText(CannotOpenMessage(path));
        return false;
    }
    remembered.script.value = path;
    recentScripts->Add(path);
    paramsPanel->StoreLast();
    leftPanel->SetScriptText(text);
    fileNote += paramsPanel->ScriptOpened(path, text);
    MarkScriptSaved();
    if (generate)
        RequestGeneration(GenerationReason::ScriptOpened);
    return true;
}

wxString FrameMain_cls::CannotOpenMessage(const wxString& path)
{
    return wxString::Format(_("Cannot open the script file \"%s\"."), path);
}

wxString FrameMain_cls::NotOpenedNote(const wxArrayString& files)
{
    if (files.size() < 2)
        return wxString();
    wxString names;
    for (size_t i = 1; i < files.size(); ++i)
        names += (i > 1 ? ", \"" : "\"") + files[i] + "\"";
    return wxString::Format(_("Only the first file was opened; not opened: %s"), names);
}

void FrameMain_cls::OpenStartFiles(const std::vector<wxString>& files)
{
    if (files.empty())
        return;
    wxArrayString given;
    for (const wxString& file : files)
        given.push_back(file);
    // The first image, already asked for, shows the script; the messages
    // go below it, where they would otherwise be replaced.
    wxString note;
    if (!OpenScriptFile(given[0], false))
    {
        wxFileName name(given[0]);
        name.MakeAbsolute();
        note = CannotOpenMessage(name.GetFullPath());
    }
    const wxString rest = NotOpenedNote(given);
    fileNote = note.empty() ? rest : rest.empty() ? note : note + "\n" + rest;
}

void FrameMain_cls::OpenRecentScript(const wxString& path)
{
    // Nothing to ask about for a file that is gone.
    if (!wxFileName::FileExists(path))
    {
        recentScripts->Remove(path);
        leftPanel->SetMessageText(
            wxString::Format(_("The script file \"%s\" is no longer there; it was taken off the recent list."), path));
        return;
    }
    playback->Stop();
    if (!ConfirmDiscard())
        return;
    OpenScriptFile(path);
}

bool FrameMain_cls::OpenExampleScript(const wxString& path)
{
    playback->Stop();
    if (!ConfirmDiscard())
        return false;
    std::string bytes;
    if (!ReadFileBytes(path, bytes))
    {
        leftPanel->SetMessageText(CannotOpenMessage(path));
        return false;
    }
    // A copy: the shipped file is never written over, and Save asks for a name.
    document.New();
    leftPanel->SetScriptText(ScriptTextFromBytes(bytes));
    MarkScriptSaved();
    leftPanel->ClearErrorMark();
    RequestGeneration(GenerationReason::ScriptOpened);
    return true;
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
    // What was just written is the window's own: no reload question for it.
    fileWatch->DocumentChanged();
    recentScripts->Add(path);
    paramsPanel->ScriptSaved(path);
    // Saved: the copy goes, and removing it writes nothing that could fail.
    if (recovery)
        (void)recovery->KeepNow();
    return true;
}
