#include "gui/widgets/FileDialogEX.h"

#include <wx/filename.h>

FileDialogEX* theFileDialog = nullptr;

FileDialogEX::FileDialogEX(wxWindow* owner)
    : parent(owner)
{
}

void FileDialogEX::SetMessage(const wxString& text)
{
    settings.SetMessage(text);
}

void FileDialogEX::SetWildcard(const wxString& text)
{
    settings.SetWildcard(text);
}

void FileDialogEX::SetInitialPath(const wxString& path)
{
    if (path == "None")
        return;
    const wxFileName name(path);
    settings.SetDirectory(name.GetPath(wxPATH_GET_VOLUME));
    settings.SetFilename(name.GetFullName());
}

int FileDialogEX::ShowModal()
{
    if (busy)
        return 0;
    busy = true;
    wxFileDialog shown(parent, settings.GetMessage(), settings.GetDirectory(), settings.GetFilename(),
                       settings.GetWildcard(), settings.GetWindowStyle(), wxDefaultPosition, wxDefaultSize,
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
        settings.SetDirectory(chosen.GetPath(wxPATH_GET_VOLUME));
        settings.SetFilename(chosen.GetFullName());
    }
    settings.SetWildcard("*");
    settings.SetWindowStyle(wxFD_OPEN);
    return result;
}
