/*
 * Accepts dropped files for a plain window or for the script editor, and reports accepted file
 * drops as copies. FileDropTarget leans on the toolkit's file target and only adjusts its answers.
 * EditorDropTarget takes files and text through one composite object: the drag events go to the
 * editor, and OnData sends the data to the handler or the editor according to the format received.
 */
#include "gui/widgets/FileDropTarget.h"

#include <wx/stc/stc.h>
#include <wx/utils.h>

namespace
{

// Refusals and errors pass unchanged, so a rejected drop is not reported as taken; a move or a
// link becomes a copy.
wxDragResult AsCopy(wxDragResult result)
{
    return result == wxDragNone || result == wxDragError || result == wxDragCancel ? result : wxDragCopy;
}

bool ShiftKeyHeld()
{
    return wxGetKeyState(WXK_SHIFT);
}

}  // namespace

FileDropTarget::FileDropTarget(FileDropHandler dropHandler) : shiftHeld(ShiftKeyHeld), handler(std::move(dropHandler))
{
}

bool FileDropTarget::OnDropFiles(wxCoord, wxCoord, const wxArrayString& files)
{
    // An empty list is refused before the handler is called, which keeps the promise that it never
    // gets one. The handler must be set, as calling an empty std::function throws.
    return !files.empty() && handler(files, shiftHeld());
}

wxDragResult FileDropTarget::OnDragOver(wxCoord x, wxCoord y, wxDragResult def)
{
    return AsCopy(wxFileDropTarget::OnDragOver(x, y, def));
}

wxDragResult FileDropTarget::OnData(wxCoord x, wxCoord y, wxDragResult def)
{
    return AsCopy(wxFileDropTarget::OnData(x, y, def));
}

EditorDropTarget::EditorDropTarget(wxStyledTextCtrl* textEditor, FileDropHandler dropHandler)
    : editor(textEditor), handler(std::move(dropHandler)), files(new wxFileDataObject), text(new wxTextDataObject)
{
    auto* composite = new wxDataObjectComposite;
    composite->Add(files, true);
    composite->Add(text);
    // The target takes ownership of the composite, so the two member pointers stay valid as long
    // as this data object is in place.
    SetDataObject(composite);
}

bool EditorDropTarget::OnDropFiles(wxCoord, wxCoord, const wxArrayString& dropped)
{
    return !dropped.empty() && handler(dropped, ShiftKeyHeld());
}

wxDragResult EditorDropTarget::OnEnter(wxCoord x, wxCoord y, wxDragResult def)
{
    return editor->DoDragEnter(x, y, def);
}

wxDragResult EditorDropTarget::OnDragOver(wxCoord x, wxCoord y, wxDragResult def)
{
    // The editor shows where text would go; a file goes nowhere in it.
    const wxDragResult result = editor->DoDragOver(x, y, def);
#ifdef __WXGTK__
    // The data has not been fetched during the drag, so the format on offer is what tells files
    // from text here.
    if (GetMatchingPair() == wxDataFormat(wxDF_FILENAME))
        return AsCopy(result);
#endif
    return result;
}

void EditorDropTarget::OnLeave()
{
    editor->DoDragLeave();
}

wxDragResult EditorDropTarget::OnData(wxCoord x, wxCoord y, wxDragResult def)
{
    // Has to come first: it fills the composite, and before it neither the received format nor the
    // contents belong to this drop.
    if (!GetData())
        return wxDragNone;
    auto* composite = static_cast<wxDataObjectComposite*>(GetDataObject());
    if (composite->GetReceivedFormat() == wxDataFormat(wxDF_FILENAME))
    {
        // Files bypass DoDropText, so the drag begun in the editor by OnEnter is ended here.
        editor->DoDragLeave();
        return OnDropFiles(x, y, files->GetFilenames()) ? wxDragCopy : wxDragNone;
    }
    // Text keeps the proposed result instead of becoming a copy, so a move within the editor can
    // remove the source text.
    return editor->DoDropText(x, y, text->GetText()) ? def : wxDragNone;
}
