/*
 * Keeps one wxFileDialog for repeated use. Callers set the message, wildcard and initial path,
 * then call ShowModal and read GetPath; wildcard and style are reset after each showing.
 */
#include "widgets/FileDialogEX.h"

#include <wx/filename.h>

FileDialogEX* theFileDialog = nullptr;

FileDialogEX::FileDialogEX(wxWindow* parent)
    : dialog(new wxFileDialog(parent, "FileDialogEX", wxEmptyString, wxEmptyString, "*.*", wxFD_OPEN,
                              wxDefaultPosition, wxDefaultSize, "filedlg"))
{
}

FileDialogEX::~FileDialogEX()
{
    // wxWidgets windows are destroyed this way so that pending events are dealt with first.
    dialog->Destroy();
}

void FileDialogEX::SetMessage(const wxString& text)
{
    dialog->SetMessage(text);
}

void FileDialogEX::SetWildcard(const wxString& text)
{
    dialog->SetWildcard(text);
}

void FileDialogEX::SetInitialPath(const wxString& path)
{
    // The word "None" stands for no file and leaves the folder and name unchanged.
    if (path == "None")
        return;
    const wxFileName name(path);
    dialog->SetDirectory(name.GetPath(wxPATH_GET_VOLUME));
    dialog->SetFilename(name.GetFullName());
}

int FileDialogEX::ShowModal()
{
    // A nested call returns 0, which is neither wxID_OK nor wxID_CANCEL.
    if (busy)
        return 0;
    busy = true;
    const int result = dialog->ShowModal();
    busy = false;
    dialog->SetWildcard("*");
    dialog->SetWindowStyle(wxFD_OPEN);
    return result;
}

wxString FileDialogEX::GetPath() const
{
    const wxString path = dialog->GetPath();
    if (!path.empty() || dialog->GetFilename().empty())
        return path;
    // wxGTK fills the path only in its own accept handler; a dialog confirmed
    // any other way still holds the folder and the name.
    return wxFileName(dialog->GetDirectory(), dialog->GetFilename()).GetFullPath();
}
