// New, Open, Save and Save As of the script, the title, and the question
// before unsaved changes are thrown away.

#include "core/files/TextDecoding.h"
#include "gui/frame/FrameMain_cls.h"
#include "gui/Ids.h"
#include "gui/panels/LeftPanel_cls.h"
#include "gui/widgets/FileDialogEX.h"

#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/msgdlg.h>
#include <wx/textfile.h>
#include <wx/utils.h>
#include <wx/wfstream.h>

namespace
{

const char kScriptWildcard[] = "Script file (*.txt)|*.txt";

// The bytes a script is saved as: trailing white space removed, CR LF inside
// turned into LF, one CR LF at the end, UTF-8 without byte-order mark.
std::string ScriptFileBytes(const wxString& text)
{
    wxString body = text;
    body.Trim(true);
    body.Replace("\r\n", "\n");
    body += "\r\n";
    const wxScopedCharBuffer utf8 = body.utf8_str();
    return std::string(utf8.data(), utf8.length());
}

}  // namespace

bool FrameMain_cls::IsScriptModified() const
{
    return leftPanel->GetScriptText() != savedScriptText;
}

void FrameMain_cls::MarkScriptSaved()
{
    savedScriptText = leftPanel->GetScriptText();
    UpdateTitle();
}

void FrameMain_cls::OnEditorChanged(wxCommandEvent& event)
{
    UpdateTitle();
    // Each change starts the wait again: it runs once typing stops.
    if (autoRefresh)
        autoRefreshTimer.StartOnce(kAutoRefreshDelayMs);
    event.Skip();
}

void FrameMain_cls::UpdateTitle()
{
    wxString title = scriptPath.empty() ? wxString("Tintlathe ver 1.08")
                                        : "Tintlathe - " + wxFileName(scriptPath).GetFullName();
    if (IsScriptModified())
        title = "*" + title;
    if (GetTitle() != title)
        SetTitle(title);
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
        if (!scriptPath.empty())
            return SaveScriptTo(scriptPath);
        theFileDialog->SetMessage(_("Save Script File"));
        theFileDialog->SetWildcard(kScriptWildcard);
        theFileDialog->SetInitialPath(lastScript.value);
        theFileDialog->dialog->SetWindowStyle(wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
        return theFileDialog->ShowModal() == wxID_OK && SaveScriptTo(theFileDialog->GetPath());
    default:
        return false;
    }
}

void FrameMain_cls::NewScript(wxRibbonToolBarEvent&)
{
    if (!ConfirmDiscard())
        return;
    scriptPath.clear();
    scriptText.clear();
    leftPanel->SetScriptText(wxEmptyString);
    MarkScriptSaved();
}

void FrameMain_cls::OpenScript(wxRibbonToolBarEvent&)
{
    if (!ConfirmDiscard())
        return;
    theFileDialog->SetMessage(_("Open Script File"));
    theFileDialog->SetInitialPath(lastScript.value);
    theFileDialog->SetWildcard(kScriptWildcard);
    if (theFileDialog->ShowModal() != wxID_OK)
        return;
    const wxString path = theFileDialog->GetPath();
    std::string bytes;
    if (!ReadFileBytes(path, bytes))
    {
        leftPanel->SetMessageText(wxString::Format(_("Cannot open the script file \"%s\"."), path));
        return;
    }
    lastScript.value = path;
    scriptText = ScriptTextFromBytes(bytes);
    leftPanel->SetScriptText(scriptText);
    scriptPath = path;
    MarkScriptSaved();
    PostRibbonClick(this, ID_TOOL_REFRESH, wxEmptyString);
}

void FrameMain_cls::SaveScript(wxRibbonToolBarEvent&)
{
    if (scriptPath.empty())
    {
        PostRibbonClick(this, ID_TOOL_SAVE_AS, wxEmptyString);
        return;
    }
    wxBusyCursor busy;
    if (SaveScriptTo(scriptPath))
        wxMilliSleep(500);  // the hourglass is the sign of a successful save
}

void FrameMain_cls::SaveScriptAs(wxRibbonToolBarEvent&)
{
    theFileDialog->SetMessage(_("Save Script File"));
    theFileDialog->SetWildcard(kScriptWildcard);
    theFileDialog->SetInitialPath(lastScript.value);
    theFileDialog->dialog->SetWindowStyle(wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
    if (theFileDialog->ShowModal() == wxID_OK)
        SaveScriptTo(theFileDialog->GetPath());
}

bool FrameMain_cls::SaveScriptTo(const wxString& path)
{
    scriptText = leftPanel->GetScriptText();
    const std::string bytes = ScriptFileBytes(scriptText);
    // Through a temporary file beside the target: a failed write never
    // empties an existing script.
    wxTempFileOutputStream out(path);
    const bool written = out.IsOk() && out.WriteAll(bytes.data(), bytes.size()) && out.Commit();
    if (!written)
    {
        out.Discard();
        leftPanel->SetMessageText(wxString::Format(_("Cannot save the script to \"%s\"."), path));
        return false;
    }
    scriptPath = path;
    MarkScriptSaved();
    return true;
}
