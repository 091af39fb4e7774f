#pragma once
// The program's one file dialog, reused by every open and save command.
// Each purpose (scripts, a saved image, each base image, the table, the
// sequence output, an exported animation) starts from its own last file and
// filter, except that a saved image offers its folder but no name; the
// wildcard and the style return to "*" and open after each use.

#include "core/files/NoFile.h"

#include <wx/filedlg.h>

#include <optional>

// The filter every image open and save offers.
inline constexpr char kImageWildcard[] = "Image file (*.png,*.jpg,*.bmp)|*.png;*.jpg;*.bmp";

// What a showing is for. Other keeps the plain carry-over of folder and name
// from one showing to the next.
enum class FilePurpose : int
{
    Other,
    Script,
    SaveImage,
    BaseImageA,
    BaseImageB,
    Table,
    SequenceOutput,
    AnimationOutput,
    Count
};

// What the next showing uses. Plain values: a GTK chooser created only to
// hold them would complain when given a save name while in open mode.
struct FileDialogSettings
{
    void SetMessage(const wxString& text) { message = text; }
    void SetWildcard(const wxString& text) { wildcard = text; }
    void SetDirectory(const wxString& folder) { directory = folder; }
    void SetFilename(const wxString& name) { filename = name; }
    void SetWindowStyle(long flags) { style = flags; }
    void SetFilterIndex(int index) { filterIndex = index; }
    const wxString& GetMessage() const { return message; }
    const wxString& GetWildcard() const { return wildcard; }
    const wxString& GetDirectory() const { return directory; }
    const wxString& GetFilename() const { return filename; }
    long GetWindowStyle() const { return style; }
    int GetFilterIndex() const { return filterIndex; }

    wxString message = "FileDialogEX";
    wxString wildcard = "*.*";
    wxString directory;
    wxString filename;
    long style = wxFD_OPEN;
    int filterIndex = 0;
};

// One showing: what it is for, its title (translated), filters and open or
// save kind, and where it starts when the purpose has no file of its own
// from this run.
struct FileDialogRequest
{
    FilePurpose purpose = FilePurpose::Other;
    wxString message;
    wxString wildcard;
    long style = wxFD_OPEN;  // or wxFD_SAVE | wxFD_OVERWRITE_PROMPT
    wxString initialPath = kNoFile;
};

class FileDialogEX
{
public:
    explicit FileDialogEX(wxWindow* parent);
    FileDialogEX(const FileDialogEX&) = delete;
    FileDialogEX& operator=(const FileDialogEX&) = delete;

    // Sets the folder, name and filter the next showing starts from: the
    // purpose's own last file and filter, or nothing yet.
    void SetPurpose(FilePurpose purpose);
    void SetMessage(const wxString& text);
    // Filters match extensions in any letter case when shown.
    void SetWildcard(const wxString& text);
    // Where a purpose without a last file of its own starts: the folder and
    // the file name. "None" changes nothing.
    void SetInitialPath(const wxString& path);
    // Sets up and shows one showing; the chosen path, or nothing when it was
    // cancelled or the dialog is already showing.
    std::optional<wxString> Ask(const FileDialogRequest& request);
    // The button id, or 0 at once when the dialog is already showing.
    int ShowModal();
    // The path chosen at the last confirmed showing; in a save dialog the
    // name as the user typed it.
    wxString GetPath() const { return chosenPath; }

    // Title, folder, file name, wildcard, style. GTK fixes a chooser's open
    // or save kind when it is created, so each showing uses a fresh dialog
    // built from these.
    FileDialogSettings settings;
    bool busy = false;

private:
    struct Memory
    {
        wxString directory;
        wxString filename;
        int filterIndex = 0;
        bool chosen = false;
    };

    // An answer that differs from what GTK's own overwrite prompt checked
    // asks again before an existing file is replaced.
    bool MayReplace(const wxString& path) const;

    wxWindow* parent;
    wxString chosenPath;
    FilePurpose purpose = FilePurpose::Other;
    Memory memories[static_cast<int>(FilePurpose::Count)];
};

// The one instance, owned by the main window.
extern FileDialogEX* theFileDialog;
