// The rooms that do the window's longer work, each given the little of the
// window it needs, and the commands the frame forwards to them.

#include "core/engine/ScriptDiagnostics.h"
#include "core/sequence/SequenceRange.h"
#include "gui/frame/FrameMain_cls.h"
#include "gui/frame/ScriptRecovery.h"
#include "gui/panels/LeftPanel_cls.h"
#include "gui/panels/PanelBaseImage_cls.h"
#include "gui/panels/PanelTable_cls.h"
#include "gui/panels/TopPanel_cls.h"
#include "gui/run/AnimationExporter.h"
#include "gui/params/ParamsPanel.h"
#include "gui/run/AutoRefresh.h"
#include "gui/run/LiveRender.h"
#include "gui/run/PlaybackController.h"
#include "gui/run/SequenceSession.h"

#include "core/platform/Platform.h"

#include <wx/intl.h>
#include <wx/numdlg.h>
#include <wx/spinctrl.h>

// Fills one struct of callbacks for each controller and moves it in, so a controller reaches the
// window only through these and the references it is given. The panels must already exist, since
// topPanel is dereferenced here. The callbacks capture this and look members up when they run,
// which is why the sequence's may name playback before it is created further down; none of those
// may run before then.
void FrameMain_cls::BuildControllers()
{
    // These three are copied into several hosts, so the controllers read and write the same
    // message box and editor text.
    const auto setMessageText = [this](const wxString& text) { leftPanel->SetMessageText(text); };
    const auto messageText = [this] { return leftPanel->messageBox->GetValue(); };
    const auto scriptText = [this] { return leftPanel->GetScriptText(); };

    SequenceHost sequenceHost;
    sequenceHost.parent = this;
    // The live render and playback are ended before the sizes are committed, and imageSize reads
    // those sizes from the panel at each call rather than keeping a copy.
    sequenceHost.prepare = [this] {
        liveRender->Drop();
        playback->Stop();
        leftPanel->CommitTypedSizes();
    };
    sequenceHost.messageText = messageText;
    sequenceHost.setMessageText = setMessageText;
    sequenceHost.appendMessage = [this](const wxString& line) { AppendMessage(line); };
    sequenceHost.saveImage = [this](const wxString& path) { return SaveImage(path); };
    sequenceHost.requestGeneration = [this](GenerationReason reason) { RequestGeneration(reason); };
    sequenceHost.showRunning = [this](bool running) { ShowSequenceRunning(running); };
    sequenceHost.imageSize = [this] { return wxSize(leftPanel->GetImageWidth(), leftPanel->GetImageHeight()); };
    sequence = std::make_unique<SequenceSession>(*topPanel, std::move(sequenceHost));
    // Resuming is ignored while a sequence is active, so a second run cannot start on top of the
    // first.
    topPanel->onResume = [this] {
        if (!sequence->IsActive())
            sequence->Start(true);
    };

    PlaybackHost playbackHost;
    // Gathers what the frames depend on apart from the index: the script handed in, the input
    // paths, size, range and parameter values. frameSettings takes the script, size, range and
    // parameters back from this snapshot, so a later edit in the panels does not alter those for a
    // frame made from it.
    playbackHost.content = [this](const wxString& script) {
        PlaybackContent content;
        content.script = script;
        content.baseImages[0] = baseImagePanel->pathText[0]->GetValue();
        content.baseImages[1] = baseImagePanel->pathText[1]->GetValue();
        content.table = tablePanel->tableText->GetValue();
        content.width = leftPanel->GetImageWidth();
        content.height = leftPanel->GetImageHeight();
        content.min = topPanel->GetMinIndex();
        content.max = topPanel->GetMaxIndex();
        content.params = paramsPanel->Session().Snapshot();
        return content;
    };
    playbackHost.commitTypedSizes = [this] { leftPanel->CommitTypedSizes(); };
    playbackHost.scriptText = scriptText;
    // recovery may be null, in which case nothing is kept and nothing is said.
    playbackHost.keepScript = [this] {
        // Said once while the message box shows it, not at every frame.
        if (recovery && !recovery->KeepNow())
        {
            const wxString note = NotKeptNote(recovery->File());
            if (!leftPanel->messageBox->GetValue().Contains(note))
                AppendMessage(note);
        }
    };
    playbackHost.frameSettings = [this](const PlaybackContent& content, int32_t index) {
        // As a generation and the renderer make the frame for this index.
        GenerationSettings settings;
        // The script comes from the snapshot, but its name in messages comes from the document's
        // path at the moment of the call.
        settings.request.scriptText = content.script;
        settings.request.scriptName = ScriptNameForMessages(document.Path());
        settings.request.inSequence = true;
        settings.request.width = content.width;
        settings.request.height = content.height;
        settings.request.seqIndex = index;
        settings.request.nt = NormalizedTime(index, content.min, content.max);
        // The file names are asked of the panels for this index, not taken from the paths in
        // content, so each frame can have its own input files.
        for (int slot = 0; slot < 2; ++slot)
            settings.baseImageNames[slot] = baseImagePanel->GetBaseImageFileName(slot, index);
        settings.tableName = tablePanel->GetTableFileName(index);
        settings.request.params = content.params;
        // Below normal priority: typing, zooming and the menus come first.
        settings.request.yieldToSave = true;
        // Thread count and engine choice are read anew for each frame's settings, so a change in
        // the menus reaches the next settings built without restarting playback.
        settings.request.threads = RenderThreads();
        settings.request.fastEngine = fastEngine.On();
        return settings;
    };
    playbackHost.showFrame = [this](const PixelBuffer& frame) { return ShowFrame(frame); };
    // A failed frame goes through ShowGeneration with its script and elapsed time, as the
    // exporter's frames do below, while a good one is only drawn by ShowFrame.
    playbackHost.showFailedFrame = [this](const wxString& script, RenderedFrame& frame) {
        ShowGeneration(script, frame.result, frame.elapsedMs, false);
    };
    playbackHost.setNote = [this](const wxString& text) { SetStatusField(kStatusNote, text); };
    playbackHost.dialogOpen = [this] { return modalDialogs.AnyOpen(); };
    // True while a generation is busy or a sequence is active, the two other users of the preview.
    playbackHost.previewTaken = [this] { return generations.Busy() || sequence->IsActive(); };
    playback = std::make_unique<PlaybackController>(*topPanel, std::move(playbackHost));
    topPanel->onScrub = [this](int32_t index) { playback->ScrubTo(index); };

    AnimationExportHost exportHost;
    // Same steps in the same order as for a sequence: other rendering ends first, then the typed
    // sizes are committed.
    exportHost.prepare = [this] {
        liveRender->Drop();
        playback->Stop();
        leftPanel->CommitTypedSizes();
    };
    exportHost.scriptText = scriptText;
    exportHost.imageSize = [this] { return wxSize(leftPanel->GetImageWidth(), leftPanel->GetImageHeight()); };
    // Unlike playback's frames, which are built from a snapshot, these settings come from
    // SettingsForIndex, with the script, index and normalized time supplied by the exporter.
    exportHost.settingsFor = [this](const wxString& script, int32_t index, float nt) {
        return SettingsForIndex(script, index, nt);
    };
    exportHost.render = [this](const GenerationSettings& settings) { return generationInputs.Generate(settings); };
    exportHost.showFrame = [this](const wxString& script, RenderResult& result, long elapsedMs) {
        ShowGeneration(script, result, elapsedMs, false);
    };
    exportHost.messageText = messageText;
    exportHost.setMessageText = setMessageText;
    // Update repaints at once instead of waiting for the event loop, so text set during a long run
    // can be seen.
    exportHost.repaintMessages = [this] { leftPanel->messageBox->Update(); };
    exportHost.sequenceRunning = [this] { return sequence->IsActive(); };
    // The exporter holds references to generations and topPanel, so both must outlive it.
    exporter = std::make_unique<AnimationExporter>(generations, *topPanel, std::move(exportHost));

    AutoRefreshHost refreshHost;
    refreshHost.scriptText = scriptText;
    // A modal dialog disables the window and must not see one start beneath it.
    refreshHost.heldBack = [this] { return sequence->IsActive() || !IsEnabled(); };
    // The result says whether playback took the script: when playing, it is handed the new text
    // and true comes back; otherwise nothing is touched and the answer is false.
    refreshHost.playbackTakes = [this](const wxString& script) {
        if (!playback->IsPlaying())
            return false;
        playback->ScriptChanged(script);
        return true;
    };
    // Calls Generate directly, whereas the sequence goes through RequestGeneration.
    refreshHost.generate = [this](GenerationReason reason) { Generate(reason); };
    autoRefresh = std::make_unique<AutoRefresh>(std::move(refreshHost));
}

bool FrameMain_cls::ExportAnimation(const wxString& path)
{
    return exporter->Export(path);
}

void FrameMain_cls::OnExportAnimation(wxCommandEvent&)
{
    exporter->AskAndExport();
}

void FrameMain_cls::OnPlayMenu(wxCommandEvent&)
{
    playback->Toggle();
}

void FrameMain_cls::OnPlayToggle(wxCommandEvent& event)
{
    // Follows the button's new state instead of toggling, so the button and playback cannot end up
    // opposite to each other through a click; the menu command has no state to follow and toggles.
    if (event.IsChecked())
        playback->Start();
    else
        playback->Stop();
}

void FrameMain_cls::OnPlayRate(wxSpinEvent&)
{
    playback->RateChanged();
}

int FrameMain_cls::RenderThreads() const
{
    // The CPU count is asked at each call, so the result follows the CPUs usable now as well as
    // the stored choice.
    return renderThreads.ForRender(static_cast<int>(UsableCpuCount()));
}

void FrameMain_cls::OnRenderThreadsMenu(wxCommandEvent&)
{
    // The field starts from the stored choice, so automatic shows as 0 and not as the number it
    // works out to. With 0 as the lowest entry, a negative result can only mean that the dialog
    // was cancelled.
    const long chosen = wxGetNumberFromUser(
        wxString::Format(_("How many threads a render may use. 0 uses every CPU this program may use but one, "
                           "which keeps the window responsive: %d here.\nThe image is the same whatever the "
                           "number."),
                         renderThreads.ForRender(static_cast<int>(UsableCpuCount()))),
        _("Threads (0: automatic):"), _("Render Threads"), renderThreads.Chosen(), 0,
        RenderThreadsSetting::kMaxThreads, this);
    // -1: cancelled, and nothing changes.
    if (chosen >= 0)
        renderThreads.Choose(static_cast<int>(chosen));
}

void FrameMain_cls::OnFastEngineMenu(wxCommandEvent& event)
{
    // Only the setting changes here; no render is started, and playback reads it when it next
    // builds frame settings.
    fastEngine.Set(event.IsChecked());
}

void FrameMain_cls::OnAutoRefreshMenu(wxCommandEvent& event)
{
    autoRefresh->SetOn(event.IsChecked());
}
