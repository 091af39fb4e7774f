#include "gui/widgets/FileDialogEX.h"

#include <wx/filename.h>

FileDialogEX* theFileDialog = nullptr;

FileDialogEX::FileDialogEX(wxWindow* owner)
    : dialog(new wxFileDialog(owner, "FileDialogEX", wxEmptyString, wxEmptyString, "*.*", wxFD_OPEN,
                              wxDefaultPosition, wxDefaultSize, "filedlg")),
      parent(owner)
{
}

FileDialogEX::~FileDialogEX()
{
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
    if (path == "None")
        return;
    const wxFileName name(path);
    dialog->SetDirectory(name.GetPath(wxPATH_GET_VOLUME));
    dialog->SetFilename(name.GetFullName());
}

int FileDialogEX::ShowModal()
{
    if (busy)
        return 0;
    busy = true;
    wxFileDialog shown(parent, dialog->GetMessage(), dialog->GetDirectory(), dialog->GetFilename(),
                       dialog->GetWildcard(), dialog->GetWindowStyle(), wxDefaultPosition, wxDefaultSize,
                       "filedlg");
    const int result = shown.ShowModal();
    busy = false;
    if (result == wxID_OK)
    {
        chosenPath = shown.GetPath();
        // wxGTK fills the path only in its own accept handler; a dialog
        // confirmed any other way still holds the folder and the name.
        if (chosenPath.empty() && !shown.GetFilename().empty())
            chosenPath = wxFileName(shown.GetDirectory(), shown.GetFilename()).GetFullPath();
        // Folder and name carry over to the next use.
        const wxFileName chosen(chosenPath);
        dialog->SetDirectory(chosen.GetPath(wxPATH_GET_VOLUME));
        dialog->SetFilename(chosen.GetFullName());
    }
    dialog->SetWildcard("*");
    dialog->SetWindowStyle(wxFD_OPEN);
    return result;
}
