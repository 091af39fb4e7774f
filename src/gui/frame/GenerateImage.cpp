// The window side of a generation: read the inputs, run the engine while the
// window waits (Escape, repaints, progress), show the result. Every path into a
// generation (the tool, F5, opening a script, start-up, a sequence, auto
// refresh) ends in Generate; every render the window shows, a generation's,
// a playback frame's or an export's, is shown by ShowGeneration.

#include "core/engine/ScriptDiagnostics.h"
#include "gui/Ids.h"
#include "gui/frame/FrameMain_cls.h"
#include "gui/panels/LeftPanel_cls.h"
#include "gui/panels/PanelBaseImage_cls.h"
#include "gui/panels/PanelTable_cls.h"
#include "gui/panels/TopPanel_cls.h"
#include "gui/preview/PreviewPanel_cls.h"
#include "gui/preview/ProblemOverlay.h"
#include "gui/preview/ShowBitmap_cls.h"
#include "gui/params/ParamsPanel.h"
#include "gui/run/AutoRefresh.h"
#include "gui/run/LiveRender.h"
#include "gui/run/PlaybackController.h"
#include "gui/run/ScriptFileWatch.h"
#include "gui/run/SequenceSession.h"

#include <cstdlib>
#include <cstring>

void FrameMain_cls::RequestGeneration(GenerationReason reason)
{
    wxRibbonToolBarEvent event(wxEVT_RIBBONTOOLBAR_CLICKED, ID_TOOL_REFRESH, nullptr);
    event.SetExtraLong(++lastQueuedReason);
    queuedReasons[lastQueuedReason] = reason;
    event.SetEventObject(this);
    GetEventHandler()->AddPendingEvent(event);
}

void FrameMain_cls::OnRefreshTool(wxRibbonToolBarEvent& event)
{
    GenerationReason reason = GenerationReason::Command;  // a click on the tool itself
    const auto queued = queuedReasons.find(event.GetExtraLong());
    if (queued != queuedReasons.end())
    {
        reason = queued->second;
        queuedReasons.erase(queued);
    }
    Generate(reason);
}

void FrameMain_cls::Generate(GenerationReason reason)
{
    // Never beneath a running generation's wait or a modal dialog's loop.
    if (generations.Busy())
        return;
    if (modalDialogs.AnyOpen())
    {
        // Sequence frames are asked for again on idle; an automatic refresh
        // waits for the next pause in typing.
        if (reason != GenerationReason::SequenceFrame && reason != GenerationReason::AutoRefresh)
        {
            generationDeferred = true;
            deferredReason = reason;
        }
        return;
    }
    playback->YieldPreview();
    // A blocking generation takes over from a live one.
    liveRender->Drop();
    GenerationRun run(generations);
    if (reason != GenerationReason::SequenceEnd && reason != GenerationReason::SequenceFrame)
        sequence->ForgetEndNote();

    // A size typed without Enter counts, and its linked twin with it.
    leftPanel->CommitTypedSizes();
    const wxString script = leftPanel->GetScriptText();
    const int32_t seqIndex = topPanel->GetCurrentIndex();

    GenerationSettings settings = SettingsForIndex(script, seqIndex, topPanel->GetNormalizedTime());
    const bool sequenceFrame = sequence->IsActive();
    // The message box: wide enough for the whole line, and it is replaced
    // by the generation's own messages at the end.
    run.Wait().show = [this, sequenceFrame](const wxString& text) {
        if (sequenceFrame)
            sequence->ShowProgress(wxString());
        else
            leftPanel->SetMessageText(text);
    };
    bool timedOut = false;
    const bool limited = reason == GenerationReason::AutoRefresh;
    run.Attach(settings, IsWholeImageScript(script), [this, &run, &timedOut, limited, sequenceFrame] {
        if (limited && run.ElapsedMs() > autoRefresh->TimeLimitMs())
        {
            timedOut = true;
            run.Cancel();
        }
        // A newer text of the script's file is what the user wants to see.
        if (!sequenceFrame && !run.CancelAsked() && fileWatch->ScriptChangedDuringRun())
            run.Cancel();
    });

    RenderResult result = generationInputs.Generate(settings);
    const bool shown = ShowGeneration(script, result, run.ElapsedMs(), timedOut);
    run.ReportCopyNotKept();
    ShowInputsStatus(settings.request.nt);
    NoteInputsUsed(settings);
    if (shown)
        sequence->FrameShown(seqIndex);
    else if (sequence->IsActive())
        sequence->Stop();  // nothing new to save: Escape, or no memory
}

GenerationSettings FrameMain_cls::SettingsForIndex(const wxString& script, int32_t seqIndex, float nt)
{
    GenerationSettings settings;
    settings.request.scriptText = script;
    settings.request.scriptName = ScriptNameForMessages(document.Path());
    settings.request.inSequence = sequence->IsActive();
    settings.request.width = leftPanel->GetImageWidth();
    settings.request.height = leftPanel->GetImageHeight();
    settings.request.seqIndex = seqIndex;
    settings.request.nt = nt;
    settings.baseImageNames[0] = baseImagePanel->GetBaseImageFileName(0, seqIndex);
    settings.baseImageNames[1] = baseImagePanel->GetBaseImageFileName(1, seqIndex);
    settings.tableName = tablePanel->GetTableFileName(seqIndex);
    settings.request.cancel = &generations.CancelFlag();
    settings.request.yieldToSave = !imageSaver.IsReady();
    settings.request.threads = RenderThreads();
    settings.request.fastEngine = fastEngine.On();
    settings.request.params = paramsPanel->Session().Snapshot();
    return settings;
}

bool FrameMain_cls::ShowGeneration(const wxString& script, RenderResult& result, long elapsedMs, bool timedOut)
{
    generatedScript = script;
    const bool shown = ShowResult(result);
    ReportGeneration(result, elapsedMs, timedOut);
    return shown;
}

bool FrameMain_cls::ShowResult(RenderResult& result)
{
    if (result.cancelled)
    {
        // The previous image and the script stay as they were.
        leftPanel->SetMessageText("cancelled");
        return false;
    }
    wxString message = result.messageText;
    // A run's warning and progress follow once the frame is saved; its end
    // stays below the image made after it.
    const wxString endNote = sequence->IsActive() ? wxString() : sequence->EndNote();
    for (const wxString* note : {&endNote, static_cast<const wxString*>(&saveFailureNote),
                                 static_cast<const wxString*>(&fileNote)})
        if (!note->empty())
            message += (message.empty() || message.EndsWith("\n") ? "" : "\n") + *note + "\n";
    saveFailureNote.clear();
    fileNote.clear();
    leftPanel->SetMessageText(message);
    if (!result.pixels.data)
        return false;  // too large to allocate: the message says so, the old image stays

    const int width = result.pixels.width;
    const int height = result.pixels.height;
    // Takes the buffer over without a copy and frees it.
    currentImage = std::make_unique<wxImage>(width, height, result.pixels.data.release(), false);
    problemOverlay->SetProblems(std::move(result.problemMap), result.problems);
    previewPanel->bitmapView->image = currentImage.get();
    previewPanel->bitmapView->Refresh(true);
    leftPanel->messageBox->Refresh(true);
    return true;
}

bool FrameMain_cls::ShowFrame(const PixelBuffer& frame)
{
    const size_t bytes = size_t(FrameCache::FrameBytes(frame));
    // The image takes over a copy (malloc'd, as wxImage frees it).
    auto* copy = static_cast<unsigned char*>(std::malloc(bytes != 0 ? bytes : 1));
    if (copy == nullptr)
        return false;
    std::memcpy(copy, frame.data.get(), bytes);
    const bool sameSize = currentImage && currentImage->IsOk() && currentImage->GetWidth() == frame.width
                          && currentImage->GetHeight() == frame.height;
    currentImage = std::make_unique<wxImage>(frame.width, frame.height, copy, false);
    // A played frame has no map; the last render's does not belong to it.
    problemOverlay->SetProblems(ProblemMap(), ProblemCounts());
    previewPanel->bitmapView->image = currentImage.get();
    previewPanel->bitmapView->Refresh(!sameSize);
    if (!sameSize)
        SetStatusField(kStatusSize, wxString::Format("%d x %d", frame.width, frame.height));
    return true;
}
