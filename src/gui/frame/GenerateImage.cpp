// The window side of a generation: read the inputs, run the engine while the
// window blocks (Escape cancels), show the result. Every path into a
// generation (the tool, F5, opening a script, start-up, a sequence, auto
// refresh) ends in Generate.

#include "core/engine/ScriptDiagnostics.h"
#include "gui/Ids.h"
#include "gui/frame/FrameMain_cls.h"
#include "gui/panels/LeftPanel_cls.h"
#include "gui/panels/PanelBaseImage_cls.h"
#include "gui/panels/PanelTable_cls.h"
#include "gui/panels/TopPanel_cls.h"
#include "gui/preview/PreviewPanel_cls.h"
#include "gui/preview/ShowBitmap_cls.h"

#include <wx/stopwatch.h>
#include <wx/utils.h>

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
    if (generating)
        return;
    // A size typed without Enter counts, and its linked twin with it.
    leftPanel->CommitTypedSizes();
    generatedScript = leftPanel->GetScriptText();
    const int32_t seqIndex = topPanel->GetCurrentIndex();

    GenerationSettings settings;
    settings.request.scriptText = generatedScript;
    settings.request.width = leftPanel->GetImageWidth();
    settings.request.height = leftPanel->GetImageHeight();
    settings.request.seqIndex = seqIndex;
    settings.request.nt = topPanel->GetNormalizedTime();
    settings.baseImageNames[0] = baseImagePanel->GetBaseImageFileName(0, seqIndex);
    settings.baseImageNames[1] = baseImagePanel->GetBaseImageFileName(1, seqIndex);
    settings.tableName = tablePanel->GetTableFileName(seqIndex);
    settings.request.cancel = &cancelGeneration;

    // The compiler's own message, before any worker starts; the generation
    // still runs so that the message box reads as it always has.
    ScriptProblem compileProblem;
    const bool compiles = CheckScriptCompiles(generatedScript, compileProblem);

    wxStopWatch watch;
    bool timedOut = false;
    const bool limited = reason == GenerationReason::AutoRefresh;
    settings.request.onWait = [this, &watch, &timedOut, limited] {
        PollEscape();
        CheckCancelTakesEffect();
        if (limited && watch.Time() > autoRefreshTimeLimitMs)
        {
            timedOut = true;
            cancelGeneration.store(true);
        }
    };

    // On disk before the script runs: it may end or freeze the program.
    if (recovery)
        recovery->KeepNow();
    cancelGeneration.store(false);
    cancelSeen = false;
    generating = true;
    RenderResult result = generationInputs.Generate(settings);
    generating = false;
    const long elapsed = watch.Time();
    const bool shown = ShowResult(result);
    ReportGeneration(result, compiles ? nullptr : &compileProblem, elapsed, timedOut);
    ShowInputsStatus(settings.request.nt);
    if (shown)
        AdvanceSequence(seqIndex);
    else if (sequence.IsActive())
        StopSequence();  // nothing new to save: Escape, or no memory
}

void FrameMain_cls::PollEscape()
{
    if (wxGetKeyState(WXK_ESCAPE))
        cancelGeneration.store(true);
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
    for (const wxString* note : {&sequence.Note(), static_cast<const wxString*>(&saveFailureNote)})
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
