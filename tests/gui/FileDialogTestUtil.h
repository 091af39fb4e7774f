#pragma once
// For tests of the file dialogs of the path rows: a scratch working folder
// and an answer to the shared dialog that records how it was set up.

#include "GuiTestUtil.h"
#include "TempDir.h"

#include <wx/file.h>
#include <wx/filedlg.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/testing.h>

// "a/b" with the platform's folder separator.
inline wxString Native(wxString path)
{
    path.Replace("/", wxString(wxFileName::GetPathSeparator()));
    return path;
}

// What the shared dialog looked like when it was shown.
struct DialogSeen
{
    bool shown = false;
    wxString title;
    wxString wildcard;
    wxString directory;
    wxString fileName;
    long style = 0;
};

// Answers the file dialog with a path and a button id (wxExpectModal's own
// answer always confirms), recording how the dialog was set up.
class FileDialogAnswer : public wxExpectModalBase<wxFileDialog, FileDialogAnswer>
{
public:
    FileDialogAnswer(const wxString& path, int id, DialogSeen* seen = nullptr) : path(path), id(id), seen(seen) {}

protected:
    int OnInvoked(wxFileDialog* dialog) const override
    {
        if (seen != nullptr)
        {
            seen->shown = true;
            seen->title = dialog->GetMessage();
            seen->wildcard = dialog->GetWildcard();
            seen->directory = dialog->GetDirectory();
            // The name as set, not GTK's chooser, which may still show the
            // file selected at an earlier use until it has read the folder.
            seen->fileName = dialog->wxFileDialogBase::GetFilename();
            seen->style = dialog->GetWindowStyle();
        }
        dialog->SetPath(path);
        // GTK's chooser selects an open dialog's file once it has read the
        // folder, which happens in the event loop.
        PumpUntil([dialog] { return !dialog->GetPath().empty(); }, 2000);
        return id;
    }

private:
    wxString path;
    int id;
    DialogSeen* seen;
};

// Runs the test in root/work, a scratch folder beside root/other, and goes
// back to the previous working folder afterwards.
class ScratchWorkingFolder
{
public:
    ScratchWorkingFolder() : previous(wxGetCwd())
    {
        wxMkdir(scratch.File("work"));
        wxMkdir(scratch.File("other"));
        wxSetWorkingDirectory(scratch.File("work"));
        // The resolved name, in case the temporary folder is a link.
        work = wxGetCwd();
        wxFileName up = wxFileName::DirName(work);
        up.RemoveLastDir();
        root = up.GetPath();
    }
    ~ScratchWorkingFolder() { wxSetWorkingDirectory(previous); }
    ScratchWorkingFolder(const ScratchWorkingFolder&) = delete;
    ScratchWorkingFolder& operator=(const ScratchWorkingFolder&) = delete;

    // An absolute path below root, given with "/".
    wxString Absolute(const wxString& relative) const { return root + wxFileName::GetPathSeparator() + Native(relative); }
    // The same, created as an empty file: the open dialog hands out only
    // files that exist.
    wxString Existing(const wxString& relative) const
    {
        const wxString path = Absolute(relative);
        wxFileName::Mkdir(wxFileName(path).GetPath(), wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
        wxFile().Create(path, true);
        return path;
    }

    wxString work;
    wxString root;

private:
    TempDir scratch;
    wxString previous;
};
