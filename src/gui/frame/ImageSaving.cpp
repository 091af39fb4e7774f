// Saving the image on show (the Save Image button, and each frame of a
// running sequence), and reporting a save that failed.

#include "gui/Ids.h"
#include "gui/app/MyArtProvider.h"
#include "gui/frame/FrameMain_cls.h"
#include "gui/frame/WidgetMap.h"
#include "gui/panels/LeftPanel_cls.h"
#include "gui/run/SequenceSession.h"
#include "gui/widgets/FileDialogEX.h"
#include "imagewx/WxImageBridge.h"

#include <wx/intl.h>

void FrameMain_cls::OnSequenceToggle(wxRibbonToolBarEvent& event)
{
    if (event.GetInt() != 0)
        sequence->Start();
    else
        sequence->Stop();
}

void FrameMain_cls::ShowSequenceRunning(bool running)
{
    if (running)
    {
        sequenceToolBar->SetToolNormalBitmap(ID_TOOL_SEQUENCE, ProgramIcon(kArtDelete, wxSize(48, 48)));
        // Resume starts a run without the toggle: it must read as pressed, so a click on it stops.
        sequenceToolBar->ToggleTool(ID_TOOL_SEQUENCE, true);
    }
    else
    {
        sequenceToolBar->SetToolNormalBitmap(ID_TOOL_SEQUENCE, ProgramIcon(kArtSaveSequence));
        sequenceToolBar->ToggleTool(ID_TOOL_SEQUENCE, false);
    }
}

void FrameMain_cls::AppendMessage(const wxString& line)
{
    const wxString text = leftPanel->messageBox->GetValue();
    leftPanel->SetMessageText(text + (text.empty() || text.EndsWith("\n") ? "" : "\n") + line + "\n");
}

void FrameMain_cls::OnIdle(wxIdleEvent& event)
{
    if (widgetMap)
        widgetMap->Update();
    CheckSaveOutcome();
    // A modal dialog holds the run (and any other generation) until it closes.
    if (!modalDialogs.AnyOpen())
    {
        if (sequence->IsActive())
            RequestGeneration(GenerationReason::SequenceFrame);
        else if (generationDeferred)
        {
            generationDeferred = false;
            RequestGeneration(deferredReason);
        }
    }
    event.Skip();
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
    const bool inRun = sequence->SaveFailed(message);
    saveFailureNote = message;
    leftPanel->SetMessageText(inRun ? message + "\n" + sequence->EndNote() + "\n" : message);
    return false;
}

bool FrameMain_cls::SaveImage(const wxString& path)
{
    if (!currentImage || !currentImage->IsOk())
        return false;
    imageSaver.WaitUntilReady();
    if (!CheckSaveOutcome())
        return false;
    sequence->ImageSaving();
    saveUnreported = imageSaver.SaveImage(ShareWxImage(*currentImage), path);
    return true;
}

void FrameMain_cls::OnSaveImage(wxCommandEvent&)
{
    leftPanel->CommitTypedSizes();
    if (!currentImage || !currentImage->IsOk())
        return;
    // False only when the image is gone or an earlier save's failure has just
    // been put in the message box; the image stays to be saved again.
    if (const std::optional<wxString> path = theFileDialog->Ask(
            {FilePurpose::SaveImage, _("Save Image File"), kImageWildcard, wxFD_SAVE | wxFD_OVERWRITE_PROMPT}))
        (void)SaveImage(*path);
}
