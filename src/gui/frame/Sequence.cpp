// Sequences (a chain of generations on idle, each saved under its numbered
// name) and saving the current image.

#include "gui/app/MyArtProvider.h"
#include "gui/frame/FrameMain_cls.h"
#include "gui/Ids.h"
#include "gui/panels/LeftPanel_cls.h"
#include "gui/panels/TopPanel_cls.h"
#include "gui/widgets/FileDialogEX.h"

#include <wx/intl.h>

void FrameMain_cls::OnSequenceToggle(wxRibbonToolBarEvent& event)
{
    if (event.GetInt() != 0)
        StartSequence();
    else
        StopSequence();
}

void FrameMain_cls::StartSequence()
{
    const int32_t first = topPanel->GetMinIndex();
    topPanel->SetCurrentIndex(first);
    sequenceActive = true;
    sequenceNote.clear();
    // Said once for the whole run, below the script messages of each frame.
    const wxString name = topPanel->GetOutputFileName(first);
    if (topPanel->GetMaxIndex() > first + 1 && topPanel->GetOutputFileName(first + 1) == name)
        sequenceNote = wxString::Format(_("The output name \"%s\" has no number: every frame overwrites it."), name);
    sequenceToolBar->SetToolNormalBitmap(ID_TOOL_SEQUENCE, ProgramIcon(kArtDelete, wxSize(48, 48)));
}

void FrameMain_cls::StopSequence()
{
    sequenceActive = false;
    sequenceNote.clear();
    sequenceToolBar->SetToolNormalBitmap(ID_TOOL_SEQUENCE, ProgramIcon(kArtSaveSequence));
    sequenceToolBar->ToggleTool(ID_TOOL_SEQUENCE, false);
}

void FrameMain_cls::OnIdle(wxIdleEvent& event)
{
    CheckSaveOutcome();
    if (sequenceActive)
        PostRibbonClick(this, ID_TOOL_REFRESH, wxEmptyString);
    event.Skip();
}

void FrameMain_cls::AdvanceSequence(int32_t seqIndex)
{
    if (!sequenceActive)
        return;
    if (!SaveImage(topPanel->GetOutputFileName(seqIndex)))
        return;  // the failure is reported and the sequence has stopped
    savingIndex = seqIndex;
    int32_t next = seqIndex + 1;
    if (int64_t(seqIndex) + 1 >= topPanel->GetMaxIndex())
    {
        next = 0;
        StopSequence();
        PostRibbonClick(this, ID_TOOL_REFRESH, wxEmptyString);
    }
    topPanel->SetCurrentIndex(next);
}

bool FrameMain_cls::CheckSaveOutcome()
{
    if (!saveUnreported || !imageSaver.IsReady())
        return true;
    imageSaver.WaitUntilReady();  // joins the finished save thread
    saveUnreported = false;
    const SaveOutcome& outcome = imageSaver.GetLastOutcome();
    if (outcome.succeeded)
        return true;
    wxString message = wxString::Format(_("Cannot write the image file \"%s\"."), outcome.path);
    if (savingIndex >= 0)
    {
        message += "\n" + wxString::Format(_("The sequence stopped at index %d."), savingIndex);
        if (sequenceActive)
            StopSequence();
        // The last frame had already moved the index on; stay where it failed.
        topPanel->SetCurrentIndex(savingIndex);
    }
    saveFailureNote = message;
    leftPanel->SetMessageText(message);
    return false;
}

bool FrameMain_cls::SaveImage(const wxString& path)
{
    if (currentImage == nullptr || !currentImage->IsOk())
        return false;
    imageSaver.WaitUntilReady();
    if (!CheckSaveOutcome())
        return false;
    savingIndex = -1;
    saveUnreported = imageSaver.SaveImage(currentImage, path);
    return true;
}

void FrameMain_cls::OnSaveImage(wxCommandEvent&)
{
    if (currentImage == nullptr || !currentImage->IsOk())
        return;
    theFileDialog->SetMessage(_("Save Image File"));
    theFileDialog->SetWildcard("Image file (*.png,*.jpg,*.bmp)|*.png;*.jpg;*.bmp");
    theFileDialog->dialog->SetWindowStyle(wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
    if (theFileDialog->ShowModal() == wxID_OK)
        SaveImage(theFileDialog->GetPath());
}
