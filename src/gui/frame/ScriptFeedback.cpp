// What a generation tells the user besides the message box: the status bar
// and the marked error line.

#include "gui/frame/FrameMain_cls.h"
#include "gui/Ids.h"
#include "gui/panels/LeftPanel_cls.h"
#include "gui/panels/TopPanel_cls.h"
#include "core/engine/ScriptDiagnostics.h"
#include "gui/preview/ProblemOverlay.h"
#include "gui/run/AutoRefresh.h"

#include <wx/intl.h>
#include <wx/menu.h>

#include <cmath>

void FrameMain_cls::ReportGeneration(const RenderResult& result, long elapsedMs, bool timedOut)
{
    const bool wholeImage = IsWholeImageScript(generatedScript);
    const wxString mode = wholeImage ? _("whole-image") : _("per-pixel");
    // Which engine drew it, when the fast one was asked for.
    const bool fast = result.renderPath.StartsWith("fast engine");
    SetStatusField(kStatusMode, !fastEngine.On() ? mode : fast ? mode + _(", fast") : mode + _(", Lua 5.2"));
    SetStatusField(kStatusTime, wxString::Format(_("%ld ms"), elapsedMs));

    if (result.cancelled)
    {
        // The image and the script stay; automatic runs leave this text alone.
        autoRefresh->GenerationStopped(generatedScript, true);
        SetStatusField(kStatusNote, timedOut ? wxString::Format(_("Auto refresh stopped the script after %ld ms; "
                                                                  "press F5 to run it in full."),
                                                                autoRefresh->TimeLimitMs())
                                             : _("cancelled"));
        return;
    }
    autoRefresh->GenerationStopped(generatedScript, false);

    if (currentImage && currentImage->IsOk())
        SetStatusField(kStatusSize, wxString::Format("%d x %d", currentImage->GetWidth(), currentImage->GetHeight()));
    if (result.pixels.width > 0)  // an image came back, errors or not
        SetStatusField(kStatusWrapped, ProblemCountsText(result.problems));

    // The first error, at the same line the message box names.
    ScriptProblem problem;
    wxString note;
    if (!result.errors.empty())
    {
        const ScriptError& first = result.errors.front();
        problem.line = first.line;
        problem.text = first.text;
        note = FormatScriptProblem(problem);
        if (first.x >= 0)
            note += wxString::Format(_(" at pixel (%d, %d)"), first.x, first.y);
    }
    else if (!result.messageText.empty())
        note = result.messageText.BeforeFirst('\n');  // e.g. too large to allocate
    SetStatusField(kStatusNote, note);
    if (problem.line > 0)
        leftPanel->MarkErrorLine(problem.line);
    else
        leftPanel->ClearErrorMark();
}

void FrameMain_cls::ShowInputsStatus(float nt)
{
    wxString text;
    auto add = [&text](const wxString& item) { text += (text.empty() ? "" : ", ") + item; };
    for (int slot = 0; slot < 2; ++slot)
        if (generationInputs.BaseImageMissing(slot))
            add(wxString::Format(_("no BaseImage_%d"), slot));
    if (generationInputs.TableMissing())
        add(_("no table"));
    if (!std::isfinite(nt))
        add(_("nt not finite"));
    SetStatusField(kStatusInputs, text);
}

void FrameMain_cls::OnGenerateMenu(wxCommandEvent&)
{
    RequestGeneration(GenerationReason::Command);
}
