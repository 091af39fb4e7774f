// Sequences (a chain of generations on idle, each saved under its numbered
// name; the runner decides what comes next) and saving the current image.

#include "gui/Ids.h"
#include "gui/app/MyArtProvider.h"
#include "gui/frame/FrameMain_cls.h"
#include "gui/frame/WidgetMap.h"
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
    leftPanel->CommitTypedSizes();
    const int32_t first = topPanel->GetMinIndex();
    const int32_t end = topPanel->GetMaxIndex();
    topPanel->SetCurrentIndex(first);
    const wxString firstName = topPanel->GetOutputFileName(first);
    const wxString secondName = int64_t(end) > int64_t(first) + 1 ? topPanel->GetOutputFileName(first + 1) : wxString();
    sequence.Start(first, end, firstName, secondName);
    sequenceToolBar->SetToolNormalBitmap(ID_TOOL_SEQUENCE, ProgramIcon(kArtDelete, wxSize(48, 48)));
}

void FrameMain_cls::StopSequence()
{
    sequence.Stop();
    sequenceToolBar->SetToolNormalBitmap(ID_TOOL_SEQUENCE, ProgramIcon(kArtSaveSequence));
    sequenceToolBar->ToggleTool(ID_TOOL_SEQUENCE, false);
}

void FrameMain_cls::OnIdle(wxIdleEvent& event)
{
    if (widgetMap)
        widgetMap->Update();
    CheckSaveOutcome();
    if (sequence.IsActive())
        RequestGeneration(GenerationReason::SequenceFrame);
    event.Skip();
}

void FrameMain_cls::AdvanceSequence(int32_t seqIndex)
{
    if (!sequence.IsActive())
        return;
    if (!SaveImage(topPanel->GetOutputFileName(seqIndex)))
        return;  // the failure is reported and the sequence has stopped
    const SequenceRunner::Next next = sequence.FrameSaving(seqIndex, topPanel->GetMaxIndex());
    if (next.finished)
    {
        StopSequence();
        RequestGeneration(GenerationReason::SequenceEnd);
    }
    topPanel->SetCurrentIndex(next.index);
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
    const int32_t failedIndex = sequence.SavingIndex();
    if (failedIndex >= 0)
    {
        message += "\n" + wxString::Format(_("The sequence stopped at index %d."), failedIndex);
        if (sequence.IsActive())
            StopSequence();
        // The last frame had already moved the index on; stay where it failed.
        topPanel->SetCurrentIndex(failedIndex);
    }
    saveFailureNote = message;
    leftPanel->SetMessageText(message);
    return false;
}

bool FrameMain_cls::SaveImage(const wxString& path)
{
    if (!currentImage || !currentImage->IsOk())
        return false;
    imageSaver.WaitUntilReady();
    if (!CheckSaveOutcome())
        return false;
    sequence.ImageSaving();
    saveUnreported = imageSaver.SaveImage(currentImage.get(), path);
    return true;
}

void FrameMain_cls::OnSaveImage(wxCommandEvent&)
{
    leftPanel->CommitTypedSizes();
    if (!currentImage || !currentImage->IsOk())
        return;
    theFileDialog->SetPurpose(FilePurpose::SaveImage);
    theFileDialog->SetMessage(_("Save Image File"));
    theFileDialog->SetWildcard("Image file (*.png,*.jpg,*.bmp)|*.png;*.jpg;*.bmp");
    theFileDialog->settings.SetWindowStyle(wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
    if (theFileDialog->ShowModal() == wxID_OK)
        SaveImage(theFileDialog->GetPath());
}
