#pragma once
// The recovery copy: the editor's unsaved text kept in the user's data
// folder, so that a crash, a kill or a quit from a frozen window loses no
// work. Display-free; the window decides when to write, offer and remove.
//
// One file per running program, named after its process id
// ("recovery-<pid>.txt"), so two instances never write the same file, and a
// copy whose process still runs is never offered or removed by another.
//
// Contents, UTF-8: the line "Tintlathe recovery copy", then one line with
// the path of the script file the text belongs to (empty for a script never
// saved; "%", CR and LF written as %25, %0D and %0A), then the text exactly.

#include <wx/string.h>

#include <functional>
#include <string>
#include <vector>

struct RecoveredScript
{
    wxString file;        // the recovery copy itself
    wxString scriptPath;  // the script file the text belongs to, or empty
    wxString text;
};

// The copy of the process `pid` in `folder`.
wxString RecoveryFileName(const wxString& folder, unsigned long pid);

std::string FormatRecoveryCopy(const wxString& scriptPath, const wxString& text);

// False when the bytes are not a recovery copy.
bool ParseRecoveryCopy(const std::string& bytes, wxString& scriptPath, wxString& text);

// Creates the folder when needed and replaces the file atomically
// (ReplaceFile.h): a crash while writing leaves the previous copy whole.
bool WriteRecoveryCopy(const wxString& file, const wxString& scriptPath, const wxString& text);

// The readable copies in `folder` left by processes that no longer run
// (isRunning(pid) false), newest first. Files that are not copies are left
// alone.
std::vector<RecoveredScript> FindLeftoverCopies(const wxString& folder,
                                                const std::function<bool(unsigned long pid)>& isRunning);

// Whether a process of that id exists now; the caller's own id counts as
// not running, so a copy left by an earlier process that had the same id is
// still found.
bool IsOtherProcessRunning(unsigned long pid);
