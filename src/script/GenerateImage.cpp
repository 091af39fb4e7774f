// The window side of a generation: read the inputs, run the engine while the
// window blocks (Escape cancels), show the result.

#include "frame/FrameMain_cls.h"
#include "panels/LeftPanel_cls.h"
#include "widgets/PreviewPanel_cls.h"
#include "widgets/ShowBitmap_cls.h"

#include <wx/utils.h>

void FrameMain_cls::GenerateImage(wxRibbonToolBarEvent&)
{
    scriptText = leftPanel->GetScriptText();
    const int32_t seqIndex = GetCurrentIndex();

    GenerationSettings settings;
    settings.scriptText = scriptText;
    settings.width = leftPanel->GetImageWidth();
    settings.height = leftPanel->GetImageHeight();
    settings.seqIndex = seqIndex;
    settings.nt = GetNormalizedTime();
    settings.baseImageNames[0] = GetBaseImageFileName(0, seqIndex);
    settings.baseImageNames[1] = GetBaseImageFileName(1, seqIndex);
    settings.tableName = GetTableFileName(seqIndex);
    settings.cancel = &cancelGeneration;

    settings.onWait = [this] { PollEscape(); };

    cancelGeneration.store(false);
    RenderResult result = generationInputs.Generate(settings);
    ShowResult(result);
}

void FrameMain_cls::PollEscape()
{
    if (wxGetKeyState(WXK_ESCAPE))
        cancelGeneration.store(true);
}

void FrameMain_cls::ShowResult(RenderResult& result)
{
    if (result.cancelled)
    {
        // The previous image and the script stay as they were.
        leftPanel->SetMessageText("cancelled");
        return;
    }
    leftPanel->SetMessageText(result.messageText);
    if (!result.pixels.data)
        return;  // too large to allocate: the message says so, the old image stays

    delete currentImage;
    const int width = result.pixels.width;
    const int height = result.pixels.height;
    // Takes the buffer over without a copy and frees it.
    currentImage = new wxImage(width, height, result.pixels.data.release(), false);
    previewPanel->bitmapView->image = currentImage;
    previewPanel->bitmapView->Refresh(true);
    leftPanel->messageBox->Refresh(true);
}
