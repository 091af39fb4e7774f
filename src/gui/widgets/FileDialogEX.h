#pragma once
// The program's one file dialog, reused by every open and save command.
// Title, folder and file name carry over between uses; the wildcard and the
// style return to "*" and open after each use.

#include <wx/filedlg.h>

// What the next showing uses. Plain values: a GTK chooser created only to
// hold them would complain when given a save name while in open mode.
struct FileDialogSettings
{
    void SetMessage(const wxString& text) { message = text; }
    void SetWildcard(const wxString& text) { wildcard = text; }
    void SetDirectory(const wxString& folder) { directory = folder; }
    void SetFilename(const wxString& name) { filename = name; }
    void SetWindowStyle(long flags) { style = flags; }
    const wxString& GetMessage() const { return message; }
    const wxString& GetWildcard() const { return wildcard; }
    const wxString& GetDirectory() const { return directory; }
    const wxString& GetFilename() const { return filename; }
    long GetWindowStyle() const { return style; }

    wxString message = "FileDialogEX";
    wxString wildcard = "*.*";
    wxString directory;
    wxString filename;
    long style = wxFD_OPEN;
};

class FileDialogEX
{
public:
    explicit FileDialogEX(wxWindow* parent);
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

    // Title, folder, file name, wildcard, style. GTK fixes a chooser's open
    // or save kind when it is created, so each showing uses a fresh dialog
    // built from these.
    FileDialogSettings settings;
    bool busy = false;

private:
    wxWindow* parent;
    wxString chosenPath;
};

// The one instance, owned by the main window.
extern FileDialogEX* theFileDialog;
