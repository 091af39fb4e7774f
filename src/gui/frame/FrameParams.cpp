// The window's side of script parameters: the panel beside the preview, its
// handles on the preview, and the live render that follows the hand.

#include "core/engine/ScriptDiagnostics.h"
#include "gui/Ids.h"
#include "gui/frame/FrameMain_cls.h"
#include "gui/frame/FrameMinSize.h"
#include "gui/frame/ScriptRecovery.h"
#include "gui/panels/LeftPanel_cls.h"
#include "gui/panels/TopPanel_cls.h"
#include "gui/params/ParamsPanel.h"
#include "gui/params/PointHandles.h"
#include "gui/preview/ProblemOverlay.h"
#include "gui/preview/PreviewPanel_cls.h"
#include "gui/preview/ShowBitmap_cls.h"
#include "gui/run/LiveRender.h"
#include "gui/run/LiveStats.h"
#include "gui/run/PlaybackController.h"

#include <wx/time.h>
#include <wx/utils.h>

#include <cstdlib>

// Wires the panel, the preview overlays and the live renderer together through callbacks that
// capture this frame. The preview's bitmapView must already exist, and the panel is made before
// the handles because they take a reference to it.
void FrameMain_cls::BuildParams()
{
    // Randomize's seeds follow one another from a start the tests can fix.
    wxString seedText;
    unsigned long long seed = 0;
    // The whole text must parse as a number: "42" starts the seeds at 42, while "42x" or an unset
    // variable falls through to the clock.
    if (wxGetEnv("TINTLATHE_RANDOM_SEED", &seedText) && seedText.ToULongLong(&seed))
        randomSeed = seed;
    else
        randomSeed = static_cast<uint64_t>(wxGetUTCTimeMillis().GetValue());

    ParamsPanelHost host;
    host.render = [this](bool) {
        // Repaints ahead of the early return, so the preview is redrawn even when no live render
        // is requested.
        previewPanel->bitmapView->Refresh();
        // Playing, the next frame is made of the new values already.
        if (playback->IsPlaying() || generations.Busy())
            return;
        // Looked up when the callback runs: liveRender is assigned last in this method, so a
        // change must not arrive before that.
        liveRender->Request();
    };
    host.shownChanged = [this] { FitParamsPanel(); };
    host.message = [this](const wxString& line) { AppendMessage(line); };
    host.nextSeed = [this] { return randomSeed++; };
    paramsPanel = new ParamsPanel(this, std::move(host));
    pointHandles = std::make_unique<PointHandles>(*previewPanel->bitmapView, *paramsPanel);
    problemOverlay = std::make_unique<ProblemOverlay>(*previewPanel->bitmapView);
    Bind(
        wxEVT_MENU, [this](wxCommandEvent& event) { problemOverlay->Show(event.IsChecked()); },
        ID_MENU_SHOW_PROBLEMS);

    LiveRenderHost live;
    live.settings = [this] {
        return SettingsForIndex(leftPanel->GetScriptText(), topPanel->GetCurrentIndex(),
                                topPanel->GetNormalizedTime());
    };
    // Without a recovery object nothing is kept or reported. The note is added only if the message
    // box lacks it, so repeated failures don't pile up copies.
    live.keepScript = [this] {
        if (recovery && !recovery->KeepNow())
        {
            const wxString note = NotKeptNote(recovery->File());
            if (!leftPanel->messageBox->GetValue().Contains(note))
                AppendMessage(note);
        }
    };
    const std::shared_ptr<LiveStats> stats = LiveStats::FromEnvironment();
    if (stats)
        LiveStats::WatchPaints(stats, *previewPanel->bitmapView);
    // The captured shared_ptr keeps the stats alive as long as this callback; null means nothing
    // is measured. The false says the render did not time out.
    live.show = [this, stats](const wxString& script, RenderResult& result, long elapsedMs) {
        ShowGeneration(script, result, elapsedMs, false);
        if (stats)
            stats->Shown(liveRender->GetCounts(), elapsedMs);
    };
    liveRender = std::make_unique<LiveRender>(std::move(live));
}

void FrameMain_cls::FitParamsPanel()
{
    // May enlarge the frame, so the layout comes after it and works with the final size.
    ApplyFrameMinSize(*this, *splitter, leftPanel->GetWholeMinSize());
    Layout();
}
