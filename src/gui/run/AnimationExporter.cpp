/*
 * Renders a range of sequence indices one by one and feeds the pictures to an animation writer.
 * Export first makes sure nothing else is running, then reads range, size and rate, opens the
 * writer, and only then starts the GenerationRun that blocks the window. The text in stopped
 * steers the rest: once it is set, the frame loop ends and the writer is aborted instead of
 * finished.
 */
#include "gui/run/AnimationExporter.h"

#include "core/engine/RenderRequest.h"
#include "core/sequence/SequenceProgress.h"
#include "core/sequence/SequenceRange.h"
#include "gui/panels/TopPanel_cls.h"
#include "gui/run/GenerationRun.h"
#include "gui/widgets/FileDialogEX.h"
#include "imageio/AnimationOutput.h"

#include <wx/filename.h>
#include <wx/intl.h>

#include <algorithm>

const char* const AnimationExporter::kWildcard =
    "Animated GIF (*.gif)|*.gif|MP4 video (*.mp4)|*.mp4|WebM video (*.webm)|*.webm";

AnimationExporter::AnimationExporter(GenerationGate& runGate, TopPanel_cls& topPanel, AnimationExportHost exportHost)
    : gate(runGate), top(topPanel), host(std::move(exportHost))
{
}

int AnimationExporter::FramesPerSecond() const
{
    return top.GetPlaybackRate();
}

// Checks before the dialog, so that no file is asked for in vain; Export checks again, as it can
// be called directly.
void AnimationExporter::AskAndExport()
{
    if (gate.Busy() || host.sequenceRunning())
        return;
    if (const std::optional<wxString> path = theFileDialog->Ask(
            {FilePurpose::AnimationOutput, _("Export Animation"), kWildcard, wxFD_SAVE | wxFD_OVERWRITE_PROMPT}))
        Export(*path);
}

bool AnimationExporter::Export(const wxString& path)
{
    if (gate.Busy())
        return false;
    if (host.sequenceRunning())
    {
        host.setMessageText(_("Stop the sequence before exporting an animation."));
        return false;
    }
    // Comes before the size is read below, so that a size just typed counts for the export.
    host.prepare();
    const wxString fullPath = wxFileName(path).GetAbsolutePath();
    const int32_t min = top.GetMinIndex();
    const int32_t max = top.GetMaxIndex();
    // As a sequence: min .. max-1, and at least the first frame.
    const int64_t total = std::max<int64_t>(1, int64_t(max) - min);

    AnimationSettings animation;
    const wxSize size = host.imageSize();
    animation.width = size.x;
    animation.height = size.y;
    animation.fps = FramesPerSecond();
    wxString error;
    // Opened before the run starts, so a failure here leaves the gate as it was: not busy, cancel
    // flag untouched.
    std::unique_ptr<AnimationWriter> writer = CreateAnimationWriter(path, animation, error);
    if (!writer)
    {
        host.setMessageText(wxString::Format(_("Cannot write the animation \"%s\": %s"), fullPath, error));
        return false;
    }

    // One run for the whole export, not one a frame: frames quicker than
    // its wait's delay would otherwise never repaint the window nor show
    // progress.
    GenerationRun run(gate);
    const wxString script = host.scriptText();
    const bool wholeImage = IsWholeImageScript(script);
    wxStopWatch clock;
    wxString progress;
    // Drops the wait's own row progress and shows the export's line; progress is captured by
    // reference, so each call shows its latest text.
    run.Wait().show = [this, &progress](const wxString&) { host.setMessageText(progress); };
    wxString stopped;  // why the export ended early, empty when it did not
    const wxString cancelledText = "cancelled\n" + wxString(_("Export cancelled; nothing was written."));
    for (int64_t done = 0; done < total && stopped.empty(); ++done)
    {
        // With min 5 and max 8, total is 3 and the indices are 5, 6 and 7; with max 5, total is
        // raised to 1 and only index 5 is rendered.
        const int32_t index = static_cast<int32_t>(min + done);
        progress = ExportProgressText(done + 1, total, clock.Time(), RemainingMs(clock.Time(), done, total));
        host.setMessageText(progress);
        GenerationSettings settings = host.settingsFor(script, index, NormalizedTime(index, min, max));
        settings.request.inSequence = true;
        // settings is new for each frame, so the cancel flag, row counter and wait must be hooked
        // up again before render.
        run.Attach(settings, wholeImage);
        wxStopWatch frameClock;
        RenderResult result = host.render(settings);
        if (result.cancelled)
        {
            host.showFrame(script, result, frameClock.Time());
            stopped = cancelledText;
        }
        else if (result.scriptError || !result.pixels.data)
        {
            // As a generation shows it: the frame, its messages, the line.
            host.showFrame(script, result, frameClock.Time());
            // Read after showFrame to keep the frame's messages above the export's own line, since
            // the final setMessageText passes stopped alone.
            stopped = host.messageText();
            if (!stopped.empty() && !stopped.EndsWith("\n"))
                stopped += "\n";
            stopped += wxString::Format(_("The export stopped at index %d; nothing was written."), index);
        }
        else if (!writer->AddFrame(result.pixels.data.get()))
            stopped = wxString::Format(_("Cannot write the animation \"%s\": %s"), fullPath, writer->Error());
        else
        {
            run.Poll();  // a quick frame may not have waited at all
            if (run.CancelAsked())
                stopped = cancelledText;
        }
    }
    bool written = false;
    if (stopped.empty())
    {
        wxStopWatch writeClock;
        progress = ExportWritingText(-1, total, 0);
        host.setMessageText(progress);
        host.repaintMessages();
        // Polls the wait directly, not through run.Poll, so the stuck-script question does not
        // come up during writing. A frame of 4 is passed on as 5, a negative one as -1; returning
        // false reports the cancel to the writer.
        writer->SetKeepWriting([&](int64_t frame) {
            progress = ExportWritingText(frame >= 0 ? frame + 1 : -1, total, writeClock.Time());
            run.Wait().Poll();
            return !run.CancelAsked();
        });
        written = writer->Finish();
        if (written)
            host.setMessageText(wxString::Format(_("Animation written: %lld frames at %d fps to \"%s\"."),
                                                 static_cast<long long>(total), animation.fps, fullPath));
        else if (writer->Cancelled())
            host.setMessageText(cancelledText);
        else
            host.setMessageText(
                wxString::Format(_("Cannot write the animation \"%s\": %s"), fullPath, writer->Error()));
    }
    else
    {
        writer->Abort();
        host.setMessageText(stopped);
    }
    return written;
}
