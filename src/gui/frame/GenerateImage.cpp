// The window side of a generation: read the inputs, run the engine while the
// window waits (Escape, repaints, progress), show the result. Every path into a
// generation (the tool, F5, opening a script, start-up, a sequence, auto
// refresh) ends in Generate.

#include "core/engine/ScriptDiagnostics.h"
#include "gui/Ids.h"
#include "gui/frame/FrameMain_cls.h"
#include "gui/frame/GenerationWait.h"
#include "gui/panels/LeftPanel_cls.h"
#include "gui/panels/PanelBaseImage_cls.h"
#include "gui/panels/PanelTable_cls.h"
#include "gui/panels/TopPanel_cls.h"
#include "gui/preview/PreviewPanel_cls.h"
#include "gui/preview/ShowBitmap_cls.h"

void FrameMain_cls::RequestGeneration(GenerationReason reason)
{
    wxRibbonToolBarEvent event(wxEVT_RIBBONTOOLBAR_CLICKED, ID_TOOL_REFRESH, nullptr);
    event.SetInt(static_cast<int>(reason));
    event.SetEventObject(this);
    GetEventHandler()->AddPendingEvent(event);
}

void FrameMain_cls::OnRefreshTool(wxRibbonToolBarEvent& event)
{
    // A click on the tool itself carries no reason.
    const int reason = event.GetInt();
    Generate(reason > static_cast<int>(GenerationReason::Command) && reason <= static_cast<int>(GenerationReason::AutoRefresh)
                 ? static_cast<GenerationReason>(reason)
                 : GenerationReason::Command);
}

void FrameMain_cls::Generate(GenerationReason reason)
{
    // Never beneath a running generation's wait or a modal dialog's loop.
    if (generating)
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
    // A generation owns the preview: playing stops, a scrubbed frame on its
    // way is not shown.
    StopPlayback();
    scrubTarget = -1;
    ForgetPendingFrames();
    generating = true;
    if (reason != GenerationReason::SequenceEnd && reason != GenerationReason::SequenceFrame)
        sequenceEndNote.clear();

    // A size typed without Enter counts, and its linked twin with it.
    leftPanel->CommitTypedSizes();
    generatedScript = leftPanel->GetScriptText();
    const int32_t seqIndex = topPanel->GetCurrentIndex();

    GenerationSettings settings = SettingsForIndex(generatedScript, seqIndex, topPanel->GetNormalizedTime());

    GenerationWait wait(*this, cancelGeneration);
    wait.height = IsWholeImageScript(generatedScript) ? 0 : settings.request.height;
    settings.request.rowsDone = &wait.rowsDone;
    const bool sequenceFrame = sequence.IsActive();
    // The message box: wide enough for the whole line, and it is replaced
    // by the generation's own messages at the end.
    wait.show = [this, sequenceFrame](const wxString& text) {
        if (sequenceFrame)
            ShowSequenceProgress(wxString());
        else
            leftPanel->SetMessageText(text);
    };
    bool timedOut = false;
    const bool limited = reason == GenerationReason::AutoRefresh;
    settings.request.onWait = [this, &wait, &timedOut, limited] {
        wait.Poll();
        CheckCancelTakesEffect();
        if (limited && wait.ElapsedMs() > autoRefreshTimeLimitMs)
        {
            timedOut = true;
            cancelGeneration.store(true);
        }
    };

    // On disk before the script runs: it may end or freeze the program.
    const bool notKept = recovery && !recovery->KeepNow();
    cancelGeneration.store(false);
    cancelSeen = false;
    RenderResult result = generationInputs.Generate(settings);
    const long elapsed = wait.ElapsedMs();
    const bool shown = ShowResult(result);
    ReportGeneration(result, elapsed, timedOut);
    if (notKept)
        AppendMessage(NotKeptNote(recovery->File()));
    ShowInputsStatus(settings.request.nt);
    if (shown)
        AdvanceSequence(seqIndex);
    else if (sequence.IsActive())
        StopSequence();  // nothing new to save: Escape, or no memory
    generating = false;
    if (closeAfterGeneration)
    {
        closeAfterGeneration = false;
        CallAfter([this] { Close(); });
    }
}

GenerationSettings FrameMain_cls::SettingsForIndex(const wxString& script, int32_t seqIndex, float nt)
{
    GenerationSettings settings;
    settings.request.scriptText = script;
    settings.request.scriptName = ScriptNameForMessages(document.Path());
    settings.request.inSequence = sequence.IsActive();
    settings.request.width = leftPanel->GetImageWidth();
    settings.request.height = leftPanel->GetImageHeight();
    settings.request.seqIndex = seqIndex;
    settings.request.nt = nt;
    settings.baseImageNames[0] = baseImagePanel->GetBaseImageFileName(0, seqIndex);
    settings.baseImageNames[1] = baseImagePanel->GetBaseImageFileName(1, seqIndex);
    settings.tableName = tablePanel->GetTableFileName(seqIndex);
    settings.request.cancel = &cancelGeneration;
    settings.request.yieldToSave = !imageSaver.IsReady();
    return settings;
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
    // A run's warning and progress follow in AdvanceSequence; its end stays
    // below the image made after it.
    const wxString endNote = sequence.IsActive() ? wxString() : sequenceEndNote;
    for (const wxString* note : {&endNote, static_cast<const wxString*>(&saveFailureNote)})
        if (!note->empty())
            message += (message.empty() || message.EndsWith("\n") ? "" : "\n") + *note + "\n";
    saveFailureNote.clear();
    leftPanel->SetMessageText(message);
    if (!result.pixels.data)
        return false;  // too large to allocate: the message says so, the old image stays

    const int width = result.pixels.width;
    const int height = result.pixels.height;
    // Takes the buffer over without a copy and frees it.
    currentImage = std::make_unique<wxImage>(width, height, result.pixels.data.release(), false);
    previewPanel->bitmapView->image = currentImage.get();
    previewPanel->bitmapView->Refresh(true);
    leftPanel->messageBox->Refresh(true);
    return true;
}
