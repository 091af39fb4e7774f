#pragma once
// The shared file dialog (theFileDialog) of a test: a dialog of its own for
// the test's window, or none, and the one before put back at the end even
// when the test has set the global meanwhile.

#include "gui/widgets/FileDialogEX.h"

#include <memory>

class wxWindow;

class ScopedFileDialog
{
public:
    explicit ScopedFileDialog(wxWindow* parent) : previous(theFileDialog), own(std::make_unique<FileDialogEX>(parent))
    {
        theFileDialog = own.get();
    }
    // No shared dialog, as before a main window has made one.
    static ScopedFileDialog None() { return ScopedFileDialog(); }

    ScopedFileDialog(const ScopedFileDialog&) = delete;
    ScopedFileDialog& operator=(const ScopedFileDialog&) = delete;
    ~ScopedFileDialog() { theFileDialog = previous; }

    FileDialogEX* operator->() const { return own.get(); }

private:
    ScopedFileDialog() : previous(theFileDialog) { theFileDialog = nullptr; }

    FileDialogEX* previous;
    std::unique_ptr<FileDialogEX> own;
};
