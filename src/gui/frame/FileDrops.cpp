// Files dropped from a file manager: a script on the editor, an image on the
// preview (Shift: image B) or on a base image row, a table on the table row.
// Of several files the first is used and the rest named. The work is done
// once the drop has ended, so a question never opens inside the toolkit's
// drag.

#include "gui/frame/FrameMain_cls.h"
#include "gui/panels/LeftPanel_cls.h"
#include "gui/panels/PanelBaseImage_cls.h"
#include "gui/panels/PanelTable_cls.h"
#include "gui/preview/PreviewPanel_cls.h"
#include "gui/preview/ShowBitmap_cls.h"
#include "gui/run/PlaybackController.h"
#include "gui/widgets/FileDropTarget.h"
#include "gui/widgets/ScriptEditor.h"

#include <wx/filename.h>
#include <wx/intl.h>

namespace
{

bool LooksLikeAnImage(const wxString& path)
{
    const wxString extension = wxFileName(path).GetExt().Lower();
    for (const char* image : {"png", "jpg", "jpeg", "bmp", "tif", "tiff", "gif", "webp"})
        if (extension == image)
            return true;
    return false;
}

}  // namespace

void FrameMain_cls::BuildFileDrops()
{
    leftPanel->editor->SetDropTarget(
        new EditorDropTarget(leftPanel->editor, [this](const wxArrayString& files, bool) {
            CallAfter([this, files] { OpenDroppedScript(files); });
            return true;
        }));
    previewPanel->bitmapView->SetDropTarget(new FileDropTarget([this](const wxArrayString& files, bool shift) {
        CallAfter([this, files, shift] { UseDroppedInput(shift ? 1 : 0, files); });
        return true;
    }));
    for (int slot = 0; slot < 2; ++slot)
        baseImagePanel->AcceptDrops(slot, [this, slot](const wxArrayString& files, bool) {
            CallAfter([this, files, slot] { UseDroppedInput(slot, files); });
            return true;
        });
    tablePanel->AcceptDrops([this](const wxArrayString& files, bool) {
        CallAfter([this, files] { UseDroppedInput(-1, files); });
        return true;
    });
}

void FrameMain_cls::OpenDroppedScript(const wxArrayString& files)
{
    if (LooksLikeAnImage(files[0]))
    {
        leftPanel->SetMessageText(wxString::Format(
            _("\"%s\" is an image, not a script: drop it on the preview or a base image row to use it."), files[0]));
        return;
    }
    playback->Stop();
    if (!ConfirmDiscard())
        return;
    const wxString note = NotOpenedNote(files);
    if (OpenScriptFile(files[0]))
        fileNote = note;
    else if (!note.empty())
        AppendMessage(note);
}

void FrameMain_cls::UseDroppedInput(int slot, const wxArrayString& files)
{
    wxFileName name(files[0]);
    name.MakeAbsolute();
    if (slot < 0)
        tablePanel->SetPath(name.GetFullPath());
    else
        baseImagePanel->SetPath(slot, name.GetFullPath());
    fileNote = NotOpenedNote(files);
    RequestGeneration(GenerationReason::FileDropped);
}
