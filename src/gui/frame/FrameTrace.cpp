// The window's side of the pixel trace: its pane beside the message box, its
// line mark in the editor, and Edit > Trace Pixel.

#include "gui/frame/FrameMain_cls.h"
#include "gui/frame/FrameMinSize.h"
#include "gui/panels/LeftPanel_cls.h"
#include "gui/panels/TopPanel_cls.h"
#include "gui/preview/PreviewPanel_cls.h"
#include "gui/preview/ProblemOverlay.h"
#include "gui/preview/ShowBitmap_cls.h"
#include "gui/trace/TraceController.h"
#include "gui/trace/TracePane.h"

#include <wx/sizer.h>

#include <algorithm>

void FrameMain_cls::BuildTrace()
{
    tracePane = new TracePane(leftPanel);
    leftPanel->PlaceBesideMessages(tracePane);
    TraceHost host;
    host.settings = [this] {
        leftPanel->CommitTypedSizes();
        return SettingsForIndex(leftPanel->GetScriptText(), topPanel->GetCurrentIndex(),
                                topPanel->GetNormalizedTime());
    };
    host.shownImage = [this] { return CurrentImage(); };
    host.markLine = [this](int line) {
        if (line > 0)
            leftPanel->editor->MarkTraceLine(line);
        else
            leftPanel->editor->ClearTraceMark();
    };
    host.appendMessage = [this](const wxString& line) { AppendMessage(line); };
    host.paneShown = [this](bool) { FitTracePane(); };
    // Back to the script the steps were marked in.
    host.takeFocus = [this] { leftPanel->editor->SetFocus(); };
    host.tracesOnClick = [this](int32_t x, int32_t y) {
        return problemOverlay->IsShown() && problemOverlay->IsMarked(x, y);
    };
    trace = std::make_unique<TraceController>(*previewPanel->bitmapView, *tracePane, std::move(host));
}

void FrameMain_cls::FitTracePane()
{
    leftPanel->FitMessageRow();
    const bool shown = tracePane->IsShown();
    const int sash = splitter->GetSashPosition();
    if (shown && sashBeforeTrace < 0)
    {
        // The pane opens beside the message box: the left pane widens for it
        // as far as the preview can give room, never over it.
        sashBeforeTrace = sash;
        paneMinBeforeTrace = splitter->GetMinimumPaneSize();
        FitSplitterMinimum();
        const int least = leftPanel->GetSizer()->CalcMin().x;
        const int comfortable = leftPanel->messageBox->GetCharWidth() * 75;
        const int most = splitter->GetClientSize().x - splitter->GetSashSize() - splitter->GetMinimumPaneSize();
        const int wanted = std::max(least, std::min(std::max(sash, comfortable), most));
        if (wanted != sash)
            splitter->SetSashPosition(wanted);
    }
    else if (!shown && sashBeforeTrace >= 0)
    {
        // Back to where the user had it.
        splitter->SetMinimumPaneSize(paneMinBeforeTrace);
        splitter->SetSashPosition(sashBeforeTrace);
        sashBeforeTrace = -1;
    }
    ApplyFrameMinSize(*this, *splitter, leftPanel->GetWholeMinSize());
    Layout();
}

void FrameMain_cls::OnTracePixelMenu(wxCommandEvent&)
{
    trace->TracePointedPixel();
}
