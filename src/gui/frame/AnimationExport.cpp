// Exporting an animation: one blocking run over the range, frame after
// frame through the same engine, inputs and Escape as a generation, each
// frame handed to the animation writer; nothing reaches the target unless
// every frame made it.

#include "gui/frame/AnimationExport.h"

#include "core/sequence/SequenceProgress.h"
#include "core/sequence/SequenceRange.h"
#include "gui/frame/FrameMain_cls.h"
#include "gui/frame/GenerationWait.h"
#include "gui/panels/LeftPanel_cls.h"
#include "gui/panels/TopPanel_cls.h"
#include "gui/widgets/FileDialogEX.h"
#include "imageio/AnimationOutput.h"

#include <wx/filename.h>
#include <wx/intl.h>

#include <algorithm>

// Labels and patterns alternate between the bars, so a new format needs both parts.
const char* const kAnimationWildcard = "Animated GIF (*.gif)|*.gif|MP4 video (*.mp4)|*.mp4|WebM video (*.webm)|*.webm";

int AnimationFramesPerSecond(FrameMain_cls& frame)
{
    // The rate the Sequence page plays at, so the file moves as the preview did.
    return frame.topPanel != nullptr ? frame.topPanel->GetPlaybackRate() : kDefaultAnimationFps;
}

void FrameMain_cls::OnExportAnimation(wxCommandEvent&)
{
    if (generating || sequence.IsActive())
        return;
    if (const std::optional<wxString> path = theFileDialog->Ask({FilePurpose::AnimationOutput, _("Export Animation"),
                                                                 kAnimationWildcard, wxFD_SAVE | wxFD_OVERWRITE_PROMPT}))
        ExportAnimation(*path);
}

bool FrameMain_cls::ExportAnimation(const wxString& path)
{
    if (generating)
        return false;
    if (sequence.IsActive())
    {
        leftPanel->SetMessageText(_("Stop the sequence before exporting an animation."));
        return false;
    }
    StopPlayback();
    leftPanel->CommitTypedSizes();
    const wxString fullPath = wxFileName(path).GetAbsolutePath();
    const int32_t min = topPanel->GetMinIndex();
    const int32_t max = topPanel->GetMaxIndex();
    // As a sequence: min .. max-1, and at least the first frame.
    const int64_t total = std::max<int64_t>(1, int64_t(max) - min);

    AnimationSettings animation;
    animation.width = leftPanel->GetImageWidth();
    animation.height = leftPanel->GetImageHeight();
    animation.fps = AnimationFramesPerSecond(*this);
    wxString error;
    std::unique_ptr<AnimationWriter> writer = CreateAnimationWriter(path, animation, error);
    if (!writer)
    {
        leftPanel->SetMessageText(wxString::Format(_("Cannot write the animation \"%s\": %s"), fullPath, error));
        return false;
    }

    generating = true;
    generatedScript = leftPanel->GetScriptText();
    const bool wholeImage = IsWholeImageScript(generatedScript);
    const bool notKept = recovery && !recovery->KeepNow();
    cancelGeneration.store(false);
    cancelSeen = false;
    wxStopWatch clock;
    // One wait for the whole export, not one a frame: frames quicker than
    // its delay would otherwise never repaint the window nor show progress.
    GenerationWait wait(*this, cancelGeneration);
    wxString progress;
    wait.show = [this, &progress](const wxString&) { leftPanel->SetMessageText(progress); };
    const auto poll = [this, &wait] {
        wait.Poll();
        CheckCancelTakesEffect();
    };
    wxString stopped;  // why the export ended early, empty when it did not
    const wxString cancelledText = "cancelled\n" + wxString(_("Export cancelled; nothing was written."));
    for (int64_t done = 0; done < total && stopped.empty(); ++done)
    {
        const int32_t index = static_cast<int32_t>(min + done);
        progress = ExportProgressText(done + 1, total, clock.Time(), RemainingMs(clock.Time(), done, total));
        leftPanel->SetMessageText(progress);
        GenerationSettings settings = SettingsForIndex(generatedScript, index, NormalizedTime(index, min, max));
        settings.request.inSequence = true;
        wait.height = wholeImage ? 0 : settings.request.height;
        wait.rowsDone.store(0);
        settings.request.rowsDone = &wait.rowsDone;
        settings.request.onWait = poll;
        wxStopWatch frameClock;
        RenderResult result = generationInputs.Generate(settings);
        if (result.cancelled)
        {
            ReportGeneration(result, frameClock.Time(), false);
            stopped = cancelledText;
        }
        else if (result.scriptError || !result.pixels.data)
        {
            // As a generation shows it: the frame, its messages, the line.
            ShowResult(result);
            ReportGeneration(result, frameClock.Time(), false);
            stopped = leftPanel->messageBox->GetValue();
            if (!stopped.empty() && !stopped.EndsWith("\n"))
                stopped += "\n";
            stopped += wxString::Format(_("The export stopped at index %d; nothing was written."), index);
        }
        else if (!writer->AddFrame(result.pixels.data.get()))
            stopped = wxString::Format(_("Cannot write the animation \"%s\": %s"), fullPath, writer->Error());
        else
        {
            poll();  // a quick frame may not have waited at all
            if (cancelGeneration.load())
                stopped = cancelledText;
        }
    }
    bool written = false;
    if (stopped.empty())
    {
        wxStopWatch writeClock;
        progress = ExportWritingText(-1, total, 0);
        leftPanel->SetMessageText(progress);
        leftPanel->messageBox->Update();
        writer->SetKeepWriting([&](int64_t frame) {
            progress = ExportWritingText(frame >= 0 ? frame + 1 : -1, total, writeClock.Time());
            wait.Poll();
            return !cancelGeneration.load();
        });
        written = writer->Finish();
        if (written)
            leftPanel->SetMessageText(wxString::Format(_("Animation written: %lld frames at %d fps to \"%s\"."),
                                                       static_cast<long long>(total), animation.fps, fullPath));
        else if (writer->Cancelled())
            leftPanel->SetMessageText(cancelledText);
        else
            leftPanel->SetMessageText(
                wxString::Format(_("Cannot write the animation \"%s\": %s"), fullPath, writer->Error()));
    }
    else
    {
        writer->Abort();
        leftPanel->SetMessageText(stopped);
    }
    if (notKept)
        AppendMessage(NotKeptNote(recovery->File()));
    generating = false;
    if (closeAfterGeneration)
    {
        closeAfterGeneration = false;
        CallAfter([this] { Close(); });
    }
    return written;
}
