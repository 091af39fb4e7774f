#include "gui/frame/ModalDialogWatch.h"

#include <wx/defs.h>

int ModalDialogWatch::Enter(wxDialog*)
{
    ++open;
    return wxID_NONE;  // show it as usual
}

void ModalDialogWatch::Exit(wxDialog*)
{
    // A hook registered after this one may answer a dialog unshown (tests
    // do); then neither call reaches here, so the count stays balanced.
    if (open > 0)
        --open;
}
