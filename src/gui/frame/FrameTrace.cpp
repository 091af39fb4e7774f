// The window's side of the pixel trace: its pane beside the message box, its
// line mark in the editor, and Edit > Trace Pixel.

#include "gui/frame/FrameMain_cls.h"
#include "gui/frame/FrameMinSize.h"
#include "gui/panels/LeftPanel_cls.h"
#include "gui/panels/TopPanel_cls.h"
#include "gui/preview/PreviewPanel_cls.h"
#include "gui/preview/ShowBitmap_cls.h"
#include "gui/trace/TraceController.h"
#include "gui/trace/TracePane.h"

#include <wx/sizer.h>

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
    trace = std::make_unique<TraceController>(*previewPanel->bitmapView, *tracePane, std::move(host));
}

void FrameMain_cls::FitTracePane()
{
    leftPanel->FitMessageRow();
    FitSplitterMinimum();
    // The pane opens beside the message box and takes none of the preview's
    // room it does not need: the sash moves only as far as the pane asks.
    const int least = leftPanel->GetSizer()->CalcMin().x;
    if (splitter->GetSashPosition() < least)
        splitter->SetSashPosition(least);
    ApplyFrameMinSize(*this, *splitter, leftPanel->GetWholeMinSize());
    Layout();
}

void FrameMain_cls::OnTracePixelMenu(wxCommandEvent&)
{
    trace->TracePointedPixel();
}
