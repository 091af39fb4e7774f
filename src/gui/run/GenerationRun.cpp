#include "gui/run/GenerationRun.h"

#include "gui/frame/ScriptRecovery.h"
#include "imageio/GenerationInputs.h"

#include <wx/intl.h>
#include <wx/msgdlg.h>
#include <wx/utils.h>

namespace
{

// Later offers, after the user chose to keep waiting.
constexpr std::chrono::seconds kStuckOfferAgain(10);

}  // namespace

GenerationRun::GenerationRun(GenerationGate& runGate)
    : gate(runGate), wait(*gate.hooks.window, gate.cancel)
{
    gate.busy = true;
    // On disk before the script runs: it may end or freeze the program.
    notKept = gate.hooks.recovery != nullptr && !gate.hooks.recovery->KeepNow();
    gate.cancel.store(false);
}

GenerationRun::~GenerationRun()
{
    ReportCopyNotKept();
    gate.busy = false;
    if (gate.closeAfter)
    {
        gate.closeAfter = false;
        wxTopLevelWindow* window = gate.hooks.window;
        window->CallAfter([window] { window->Close(); });
    }
}

void GenerationRun::ReportCopyNotKept()
{
    if (notKept && gate.hooks.appendMessage)
        gate.hooks.appendMessage(NotKeptNote(gate.hooks.recovery->File()));
    notKept = false;
}

void GenerationRun::Attach(GenerationSettings& settings, bool wholeImage, std::function<void()> alsoOnWait)
{
    wait.height = wholeImage ? 0 : settings.request.height;
    wait.rowsDone.store(0);
    settings.request.rowsDone = &wait.rowsDone;
    settings.request.cancel = &gate.cancel;
    settings.request.onWait = [this, also = std::move(alsoOnWait)] {
        Poll();
        if (also)
            also();
    };
}

void GenerationRun::Poll()
{
    wait.Poll();
    CheckCancelTakesEffect();
}

void GenerationRun::CheckCancelTakesEffect()
{
    if (!gate.cancel.load(std::memory_order_relaxed))
        return;
    const auto now = std::chrono::steady_clock::now();
    if (!cancelSeen)
    {
        cancelSeen = true;
        nextStuckOffer = now + std::chrono::milliseconds(GenerationGate::kStuckScriptMs);
        return;
    }
    // A key still held would repeat into the question and answer it.
    if (now < nextStuckOffer || wxGetKeyState(WXK_ESCAPE))
        return;
    // The Escape that cancelled is still queued, and a modal dialog gets the
    // keys queued for its parent: it would answer "Keep waiting" at once.
    DiscardQueuedInput(*gate.hooks.window);
    wxMessageDialog ask(gate.hooks.window,
                        _("The script does not stop: it is inside one long library call (such as a pattern search "
                          "that backtracks, a command it started, or a read that waits for input), where cancel "
                          "cannot reach it.\n\nTintlathe can quit now and keep your script; it is offered again "
                          "at the next start. Or keep waiting for the call to return."),
                        _("Script not responding"), wxYES_NO | wxNO_DEFAULT | wxICON_WARNING);
    ask.SetYesNoLabels(_("&Quit and keep the script"), _("&Keep waiting"));
    if (ask.ShowModal() == wxID_YES && gate.hooks.quitKeepingScript)
        gate.hooks.quitKeepingScript();
    nextStuckOffer = std::chrono::steady_clock::now() + kStuckOfferAgain;
}
