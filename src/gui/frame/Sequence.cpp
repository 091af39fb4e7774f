// Sequences (a chain of generations on idle, each saved under its numbered
// name; the runner decides what comes next) and saving the current image.

#include "gui/Ids.h"
#include "gui/app/MyArtProvider.h"
#include "gui/frame/FrameMain_cls.h"
#include "gui/frame/WidgetMap.h"
#include "gui/panels/LeftPanel_cls.h"
#include "gui/panels/TopPanel_cls.h"
#include "gui/widgets/FileDialogEX.h"

#include "core/sequence/OverwrittenFrames.h"
#include "core/sequence/SequenceProgress.h"

#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/msgdlg.h>

void FrameMain_cls::OnSequenceToggle(wxRibbonToolBarEvent& event)
{
    if (event.GetInt() != 0)
        StartSequence();
    else
        StopSequence();
}

namespace
{
wxString FullPath(const wxString& name)
{
    // A relative name is resolved against the current working directory.
    wxFileName path(name);
    path.MakeAbsolute();
    return path.GetFullPath();
}

wxString EndNote(const SequenceRunner& run, const wxString& firstName, const wxString& lastName,
                 const wxString& runNote, bool complete)
{
    wxString text = SequenceEndText(run.FramesWritten(), FullPath(firstName), FullPath(lastName), complete);
    return runNote.empty() ? text : text + " " + runNote;
}
}  // namespace

// Writes no frame itself: it makes the runner active, and OnIdle then requests the frames one by
// one. Every check that can refuse the run comes before sequence.Start, so a refusal leaves the
// previous run's names and end note as they were.
void FrameMain_cls::StartSequence()
{
    StopPlayback();
    leftPanel->CommitTypedSizes();
    wxString typed = topPanel->outputText->GetValue();
    // Trim changes typed in place, so the overwrite check below also works on the name without
    // outer blanks.
    if (typed.Trim(true).Trim(false).empty())
    {
        // An empty field would fall back on the last name used and write
        // over that run's frames.
        const wxString message = _("The output file name is empty: type one, or choose one with the button beside "
                                   "it, then start the sequence again.");
        leftPanel->SetMessageText(message);
        ResetSequenceTool();
        return;
    }
    const int32_t first = topPanel->GetMinIndex();
    // The end is exclusive: 0 and 10 give frames 0 to 9. An end at or below first still gives one
    // frame, so 5 and 5 name frame 5 as the last.
    const int32_t end = topPanel->GetMaxIndex();
    const wxString firstName = topPanel->GetOutputFileName(first);
    // Compared in 64 bits because first + 1 could overflow an int32_t. The 32-bit first + 1 is
    // only reached when end is larger still, so it fits.
    const wxString secondName = int64_t(end) > int64_t(first) + 1 ? topPanel->GetOutputFileName(first + 1) : wxString();
    const wxString lastName = topPanel->GetOutputFileName(int64_t(end) > int64_t(first) ? end - 1 : first);

    OverwrittenFrames found = FindOverwrittenFrames(NumberedFileName(typed), first, end,
                                                    [](const wxString& name) { return wxFileExists(name); });
    if (found.existing > 0)
    {
        found.firstExisting = FullPath(found.firstExisting);
        found.lastExisting = FullPath(found.lastExisting);
        wxMessageDialog ask(this, OverwriteQuestion(found), _("Overwrite existing files?"),
                            wxOK | wxCANCEL | wxCANCEL_DEFAULT | wxICON_QUESTION);
        ask.SetOKCancelLabels(_("Overwrite"), wxID_CANCEL);
        if (ask.ShowModal() != wxID_OK)
        {
            ResetSequenceTool();  // and nothing else changes
            return;
        }
    }

    topPanel->SetCurrentIndex(first);
    sequence.Start(first, end, firstName, secondName);
    // AdvanceSequence fills these as frames are saved, so the note of a run stopped early names
    // the frames it reached and not the planned last one.
    sequenceFirstName.clear();
    sequenceLastName.clear();
    sequenceEndNote.clear();
    sequenceClock.Start();
    sequenceToolBar->SetToolNormalBitmap(ID_TOOL_SEQUENCE, ProgramIcon(kArtDelete, wxSize(48, 48)));

    // Where the frames go, before the first one is written.
    wxString where = found.frames > 1 ? wxString::Format(_("Writing %lld frames, \"%s\" to \"%s\"."),
                                                         static_cast<long long>(found.frames), FullPath(firstName),
                                                         FullPath(lastName))
                                      : wxString::Format(_("Writing one frame to \"%s\"."), FullPath(firstName));
    if (!sequence.Note().empty())
        where += "\n" + sequence.Note();
    // Kept because ShowSequenceProgress rebuilds the whole message box each time and puts this
    // text back at the end.
    sequenceHeader = where;
    ShowSequenceProgress(wxString());
}

// Puts the button back to its idle look after a refused start as well as after a run.
void FrameMain_cls::ResetSequenceTool()
{
    sequenceToolBar->SetToolNormalBitmap(ID_TOOL_SEQUENCE, ProgramIcon(kArtSaveSequence));
    sequenceToolBar->ToggleTool(ID_TOOL_SEQUENCE, false);
}

// Safe to call without an active run: then only the button changes, and no second end note is
// added. AdvanceSequence relies on this when FrameSaving has already ended the run.
void FrameMain_cls::StopSequence(bool complete)
{
    if (sequence.IsActive())
    {
        // Built before sequence.Stop, while the run's count and note are still those of the active
        // run. It is also stored, since CheckSaveOutcome shows it again after replacing the box's
        // text.
        sequenceEndNote = EndNote(sequence, sequenceFirstName, sequenceLastName, sequence.Note(), complete);
        AppendMessage(sequenceEndNote);
    }
    sequence.Stop();
    ResetSequenceTool();
}

void FrameMain_cls::ShowSequenceProgress(const wxString& frameMessages)
{
    if (!sequence.IsActive())
        return;
    const int64_t done = sequence.FramesWritten();
    const int64_t total = sequence.FramesPlanned();
    const long elapsed = sequenceClock.Time();
    // Shows the frame being worked on, not the number done: 3 of 10 written reads as frame 4. With
    // all 10 written it stays at 10.
    const wxString progress =
        SequenceProgressText(done < total ? done + 1 : total, total, elapsed, RemainingMs(elapsed, done, total));
    // The progress first: the box is small, and it changes most.
    leftPanel->SetMessageText(progress + "\n" + frameMessages + sequenceHeader + "\n");
}

// Adds a line break before the new line only when the box holds text that does not already end in
// one.
void FrameMain_cls::AppendMessage(const wxString& line)
{
    const wxString text = leftPanel->messageBox->GetValue();
    leftPanel->SetMessageText(text + (text.empty() || text.EndsWith("\n") ? "" : "\n") + line + "\n");
}

// Drives the sequence: each idle event with no modal dialog open requests a generation for the
// active run. A deferred generation waits until no sequence is active.
void FrameMain_cls::OnIdle(wxIdleEvent& event)
{
    if (widgetMap)
        widgetMap->Update();
    // Comes before the request below, so a failed save stops the run before another frame is asked
    // for.
    CheckSaveOutcome();
    // A modal dialog holds the run (and any other generation) until it closes.
    if (!modalDialogs.AnyOpen())
    {
        if (sequence.IsActive())
            RequestGeneration(GenerationReason::SequenceFrame);
        else if (generationDeferred)
        {
            // Cleared before the call, so that a deferral set during it is not lost.
            generationDeferred = false;
            RequestGeneration(deferredReason);
        }
    }
    event.Skip();
}

// Saves the current image as frame seqIndex, then moves the index to the one the runner chooses.
// Does nothing when the run was stopped in the meantime.
void FrameMain_cls::AdvanceSequence(int32_t seqIndex)
{
    if (!sequence.IsActive())
        return;
    const wxString name = topPanel->GetOutputFileName(seqIndex);
    if (!SaveImage(name))
        return;  // the failure is reported and the sequence has stopped
    if (sequenceFirstName.empty())
        sequenceFirstName = name;
    sequenceLastName = name;
    // Read before FrameSaving, which may end the run; the end note below still needs it.
    const wxString runNote = sequence.Note();
    // Counts the frame while its save may still be running. CheckSaveOutcome takes it back with
    // FrameNotWritten if the write fails.
    const SequenceRunner::Next next = sequence.FrameSaving(seqIndex, topPanel->GetMaxIndex());
    if (next.finished)
    {
        // FrameSaving has ended the run already.
        sequenceEndNote = EndNote(sequence, sequenceFirstName, sequenceLastName, runNote, true);
        StopSequence(true);
        AppendMessage(sequenceEndNote);
        RequestGeneration(GenerationReason::SequenceEnd);
    }
    else
        ShowSequenceProgress(leftPanel->messageBox->GetValue());
    topPanel->SetCurrentIndex(next.index);
}

// Reports a finished save once. True means that no new failure is known, which includes a save
// still running, so it does not prove that the file exists.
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
    // Negative when the failed image was no sequence frame; then only the file is reported and the
    // index stays.
    const int32_t failedIndex = sequence.SavingIndex();
    if (failedIndex >= 0)
    {
        message += "\n" + wxString::Format(_("The sequence stopped at index %d."), failedIndex);
        // Must come before either end note is built, as both take their count from FramesWritten.
        sequence.FrameNotWritten();
        if (sequence.IsActive())
            StopSequence();
        else  // the failed frame was the last: the end note counted it
            sequenceEndNote = EndNote(sequence, sequenceFirstName, sequenceLastName, wxString(), false);
        // The last frame had already moved the index on; stay where it failed.
        topPanel->SetCurrentIndex(failedIndex);
    }
    saveFailureNote = message;
    // Replaces the box's text, including the note StopSequence may just have appended, so the end
    // note is added again under the failure.
    leftPanel->SetMessageText(failedIndex >= 0 ? message + "\n" + sequenceEndNote + "\n" : message);
    return false;
}

// True means the image was handed to the saver, not that it is on disk; a write failure surfaces
// later through CheckSaveOutcome. False means nothing was handed over.
bool FrameMain_cls::SaveImage(const wxString& path)
{
    if (!currentImage || !currentImage->IsOk())
        return false;
    // Waits for the previous save so that its outcome is read before a new one replaces it. If
    // that save failed, the new image is not saved and the failure stays on show.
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
    // False only when the image is gone or an earlier save's failure has just
    // been put in the message box; the image stays to be saved again.
    if (const std::optional<wxString> path = theFileDialog->Ask(
            {FilePurpose::SaveImage, _("Save Image File"), kImageWildcard, wxFD_SAVE | wxFD_OVERWRITE_PROMPT}))
        (void)SaveImage(*path);
}
