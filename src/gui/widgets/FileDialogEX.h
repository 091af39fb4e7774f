#pragma once
// The program's one file dialog, reused by every open and save command.
// Title, folder and file name carry over between uses; the wildcard and the
// style return to "*" and open after each use.

#include <wx/filedlg.h>

class FileDialogEX
{
public:
    explicit FileDialogEX(wxWindow* parent);
    ~FileDialogEX();
    FileDialogEX(const FileDialogEX&) = delete;
    FileDialogEX& operator=(const FileDialogEX&) = delete;

    void SetMessage(const wxString& text);
    void SetWildcard(const wxString& text);
    // "None" changes nothing; otherwise the folder and the file name.
    void SetInitialPath(const wxString& path);
    // The button id, or 0 at once when the dialog is already showing.
    int ShowModal();
    // The path chosen at the last confirmed showing.
    wxString GetPath() const { return chosenPath; }

    // Holds the settings (title, folder, file name, wildcard, style). GTK
    // fixes a chooser's open or save kind when it is created, so each
    // showing uses a fresh dialog built from these settings.
    wxFileDialog* dialog;
    bool busy = false;

private:
    wxWindow* parent;
    wxString chosenPath;
};

// The one instance, owned by the main window.
extern FileDialogEX* theFileDialog;
