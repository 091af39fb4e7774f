#pragma once
// Helpers for window tests: let the event loop run for a while.

#include <wx/app.h>
#include <wx/utils.h>

#include <chrono>
#include <functional>

// Handles pending events and idle time until done() or the time is up.
inline bool PumpUntil(const std::function<bool()>& done, int milliseconds = 3000)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    while (!done())
    {
        if (std::chrono::steady_clock::now() > end)
            return false;
        wxTheApp->ProcessPendingEvents();
        wxTheApp->Yield(true);
        wxMilliSleep(5);
    }
    return true;
}

// Lets queued events and a few idle rounds run.
inline void Pump(int milliseconds = 100)
{
    PumpUntil([] { return false; }, milliseconds);
}

#include <wx/string.h>

#include <ostream>

// Readable wxString values in test failure messages.
inline void PrintTo(const wxString& text, std::ostream* out)
{
    *out << '"' << text.utf8_str() << '"';
}

#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/testing.h>

// What a file dialog looked like when it was shown.
struct DialogSeen
{
    int shown = 0;
    wxString title;
    wxString wildcard;
    wxString directory;
    wxString fileName;
    long style = 0;
};

// The one answer to a file dialog in these tests: a path and a button id
// (wxExpectModal's own answer always confirms), recording how the dialog was
// set up when asked to. GTK's chooser selects an open dialog's file only once
// it has read the folder in the event loop, so this waits until the dialog
// reports the path.
class AnswerFileDialog : public wxExpectModalBase<wxFileDialog, AnswerFileDialog>
{
public:
    explicit AnswerFileDialog(const wxString& path, int id = wxID_OK, DialogSeen* seen = nullptr)
        : path(path), id(id), seen(seen)
    {
    }

protected:
    int OnInvoked(wxFileDialog* dialog) const override
    {
        if (seen != nullptr)
        {
            ++seen->shown;
            seen->title = dialog->GetMessage();
            seen->wildcard = dialog->GetWildcard();
            seen->directory = dialog->GetDirectory();
            // The name as set, not GTK's chooser, which may still show the
            // file selected at an earlier use until it has read the folder.
            seen->fileName = dialog->wxFileDialogBase::GetFilename();
            seen->style = dialog->GetWindowStyle();
        }
        if (!path.empty())
        {
            dialog->SetPath(path);
            const wxString wanted = path;
            PumpUntil([dialog, wanted] {
                return dialog->GetPath() == wanted
                       || wxFileName(dialog->GetDirectory(), dialog->GetFilename()).GetFullPath() == wanted;
            }, 2000);
        }
        return id;
    }

private:
    wxString path;
    int id;
    DialogSeen* seen;
};

#include <wx/modalhook.h>

#include <gtest/gtest.h>

// Fails the test if any modal dialog is shown while it exists (and closes
// the dialog at once).
class NoDialogExpected : public wxModalDialogHook
{
public:
    NoDialogExpected() { Register(); }
    ~NoDialogExpected() override { Unregister(); }

protected:
    int Enter(wxDialog* dialog) override
    {
        ADD_FAILURE() << "unexpected dialog: " << dialog->GetTitle().utf8_str();
        return wxID_CANCEL;
    }
    void Exit(wxDialog*) override {}
};
