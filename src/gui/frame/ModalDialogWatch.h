#pragma once
// Knows whether a modal dialog of this program is open: a running sequence
// waits while one is, so no frame renders behind a question or a file
// dialog, and the dialog's own Escape closes only the dialog.

#include <wx/modalhook.h>

class ModalDialogWatch : public wxModalDialogHook
{
public:
    ModalDialogWatch() { Register(); }
    ~ModalDialogWatch() override { Unregister(); }
    ModalDialogWatch(const ModalDialogWatch&) = delete;
    ModalDialogWatch& operator=(const ModalDialogWatch&) = delete;

    bool AnyOpen() const { return open > 0; }

protected:
    int Enter(wxDialog* dialog) override;
    void Exit(wxDialog* dialog) override;

private:
    int open = 0;
};
