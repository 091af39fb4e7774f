/*
 * Runs a numbered sequence of images from the first index up to, but not including, the end index.
 * Start checks the output name, asks before overwriting or sets up the test for frames to keep,
 * and hands the range to the runner. From then on each generated frame comes in through
 * FrameShown, which saves it, asks the runner for the next index and moves the panel there. The
 * run ends in FrameShown after its last frame, in Stop, or in SaveFailed; the end note is built
 * from the runner's counts and the names saved in this run.
 */
#include "gui/run/SequenceSession.h"

#include "core/files/NumberedFileName.h"
#include "core/sequence/OverwrittenFrames.h"
#include "core/sequence/SequenceProgress.h"
#include "imageio/FrameCheck.h"
#include "gui/panels/TopPanel_cls.h"

#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/msgdlg.h>
#include <wx/utils.h>

#include <memory>

namespace
{

wxString FullPath(const wxString& name)
{
    wxFileName path(name);
    path.MakeAbsolute();
    return path.GetFullPath();
}

}  // namespace

SequenceSession::SequenceSession(TopPanel_cls& topPanel, SequenceHost sequenceHost)
    : top(topPanel), host(std::move(sequenceHost))
{
}

// Reads the runner's counts as they stand, so it is called after the last frame has been counted
// in, or a failed one taken out.
wxString SequenceSession::MakeEndNote(const wxString& runNote, bool complete) const
{
    wxString text = SequenceEndText(runner.FramesWritten(), FullPath(firstName), FullPath(lastName), complete);
    if (runner.FramesKept() > 0)
        text += " " + (runner.FramesKept() == 1 ? _("One frame that was complete already was kept.")
                                                : wxString::Format(_("%lld frames that were complete already were kept."),
                                                                   static_cast<long long>(runner.FramesKept())));
    return runNote.empty() ? text : text + " " + runNote;
}

void SequenceSession::Start(bool resume)
{
    host.prepare();
    // Trimmed only for this test, on a copy: a name of nothing but spaces counts as empty, and the
    // field keeps what was typed.
    wxString typed = top.outputText->GetValue();
    if (typed.Trim(true).Trim(false).empty())
    {
        // An empty field would fall back on the last name used and write
        // over that run's frames.
        host.setMessageText(_("The output file name is empty: type one, or choose one with the button beside "
                              "it, then start the sequence again."));
        host.showRunning(false);
        return;
    }
    const int32_t first = top.GetMinIndex();
    const int32_t end = top.GetMaxIndex();
    const wxString firstFile = top.GetOutputFileName(first);
    // The end index is exclusive: 0 to 10 writes 0 to 9, with 1 as the second file and 9 as the
    // last. For 5 to 6, or an end not above the first, the second name is empty and the last is
    // that of 5. The sums are done in 64 bits because first + 1 would overflow at the top of the
    // int32_t range.
    const wxString secondFile = int64_t(end) > int64_t(first) + 1 ? top.GetOutputFileName(first + 1) : wxString();
    const wxString lastFile = top.GetOutputFileName(int64_t(end) > int64_t(first) ? end - 1 : first);

    OverwrittenFrames found = FindOverwrittenFrames(NumberedFileName(typed), first, end,
                                                    [](const wxString& name) { return wxFileExists(name); });
    // What a resumed run writes over is only what is not a whole frame.
    if (found.existing > 0 && !resume)
    {
        found.firstExisting = FullPath(found.firstExisting);
        found.lastExisting = FullPath(found.lastExisting);
        wxMessageDialog ask(host.parent, OverwriteQuestion(found), _("Overwrite existing files?"),
                            wxOK | wxCANCEL | wxCANCEL_DEFAULT | wxICON_QUESTION);
        ask.SetOKCancelLabels(_("Overwrite"), wxID_CANCEL);
        if (ask.ShowModal() != wxID_OK)
        {
            host.showRunning(false);  // and nothing else changes
            return;
        }
    }

    std::function<bool(int32_t)> keep;
    if (resume)
    {
        // The size is taken once, so every file found is measured against the same one; a file
        // that is not complete at that size is rendered again.
        const wxSize size = host.imageSize();
        keep = [this, size](int32_t index) {
            return CheckFrameFile(top.GetOutputFileName(index), size.x, size.y).state == FrameState::Complete;
        };
    }
    {
        // Each kept frame is read and decoded whole: tens of ms for a large one.
        std::unique_ptr<wxBusyCursor> busy(resume ? new wxBusyCursor : nullptr);
        runner.Start(first, end, firstFile, secondFile, std::move(keep));
    }
    // A run that is not active straight after Start had no frame left to do, which happens when
    // every one was kept.
    if (!runner.IsActive())
    {
        host.setMessageText(wxString::Format(_("Every frame of the sequence, \"%s\" to \"%s\", is complete already: "
                                               "nothing to resume."),
                                             FullPath(firstFile), FullPath(lastFile)));
        host.showRunning(false);
        return;
    }
    // A resumed run may begin past the first index, so the panel goes to the runner's start.
    top.SetCurrentIndex(runner.StartIndex());
    // Emptied here because FrameShown takes the first name it saves while this is empty; an old
    // name would end up in the new run's end note.
    firstName.clear();
    lastName.clear();
    endNote.clear();
    clock.Start();
    host.showRunning(true);

    // Where the frames go, before the first one is written.
    wxString where = resume && found.frames > 1
                         ? wxString::Format(_("Resuming %lld frames, \"%s\" to \"%s\": the frames complete already "
                                              "are kept."),
                                            static_cast<long long>(found.frames), FullPath(firstFile),
                                            FullPath(lastFile))
                     : found.frames > 1 ? wxString::Format(_("Writing %lld frames, \"%s\" to \"%s\"."),
                                                         static_cast<long long>(found.frames), FullPath(firstFile),
                                                         FullPath(lastFile))
                                      : wxString::Format(_("Writing one frame to \"%s\"."), FullPath(firstFile));
    if (!runner.Note().empty())
        where += "\n" + runner.Note();
    // Kept because ShowProgress replaces the whole text of the box and has to put this back below
    // the progress.
    header = where;
    ShowProgress(wxString());
}

void SequenceSession::Stop(bool complete)
{
    // The note is made while the run is still active. For a run that has ended already nothing is
    // appended, but the window is still told that it no longer runs.
    if (runner.IsActive())
    {
        endNote = MakeEndNote(runner.Note(), complete);
        host.appendMessage(endNote);
    }
    runner.Stop();
    host.showRunning(false);
}

void SequenceSession::ShowProgress(const wxString& frameMessages)
{
    if (!runner.IsActive())
        return;
    const int64_t done = runner.FramesWritten();
    const int64_t total = runner.FramesPlanned();
    const long elapsed = clock.Time();
    const wxString progress =
        SequenceProgressText(done < total ? done + 1 : total, total, elapsed, RemainingMs(elapsed, done, total));
    // The progress first: the box is small, and it changes most.
    host.setMessageText(progress + "\n" + frameMessages + header + "\n");
}

void SequenceSession::FrameShown(int32_t index)
{
    if (!runner.IsActive())
        return;
    // The name is built from the index that was rendered, before the panel moves on to the next
    // one.
    const wxString name = top.GetOutputFileName(index);
    if (!host.saveImage(name))
        return;  // the failure is reported and the run has stopped
    if (firstName.empty())
        firstName = name;
    lastName = name;
    // Taken before FrameSaving, which may end the run, so the end note can still carry it.
    const wxString runNote = runner.Note();
    const SequenceRunner::Next next = runner.FrameSaving(index, top.GetMaxIndex());
    if (next.finished)
    {
        // FrameSaving has ended the run already.
        endNote = MakeEndNote(runNote, true);
        // The runner is no longer active, so Stop appends no note here; the one made above is
        // appended once, below.
        Stop(true);
        host.appendMessage(endNote);
        host.requestGeneration(GenerationReason::SequenceEnd);
    }
    else
        ShowProgress(host.messageText());
    top.SetCurrentIndex(next.index);
}

// Returns true when the failed save belonged to a sequence, with the index added to the message; a
// negative saving index means it did not, and the message is left as it was.
bool SequenceSession::SaveFailed(wxString& message)
{
    const int32_t failedIndex = runner.SavingIndex();
    if (failedIndex < 0)
        return false;
    message += "\n" + wxString::Format(_("The sequence stopped at index %d."), failedIndex);
    // Comes before either end note is made, so that the lost frame is not in the count of frames
    // written.
    runner.FrameNotWritten();
    if (runner.IsActive())
        Stop();
    else  // the failed frame was the last: the end note counted it
        endNote = MakeEndNote(wxString(), false);
    // The last frame had already moved the index on; stay where it failed.
    top.SetCurrentIndex(failedIndex);
    return true;
}
