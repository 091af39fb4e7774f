#pragma once
// For tests of the file dialogs of the path rows: a scratch working folder
// (the answer to the dialog is AnswerFileDialog in GuiTestUtil.h).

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
