/*
 * Switches off the control's built-in popup and builds a new menu for each request, so that the
 * enabled items match the editor's state at that moment; the chosen command then returns to the
 * same control as a menu event.
 */
#include "gui/widgets/EditorContextMenu.h"

#include <wx/intl.h>
#include <wx/menu.h>
#include <wx/stc/stc.h>

void AttachEditorContextMenu(wxStyledTextCtrl* editor)
{
    editor->UsePopUp(wxSTC_POPUP_NEVER);
    editor->Bind(wxEVT_CONTEXT_MENU, [editor](wxContextMenuEvent& event) {
        // Equal start and end mean that nothing is selected, which greys out Cut, Copy and Delete.
        const bool selected = editor->GetSelectionStart() != editor->GetSelectionEnd();
        wxMenu menu;
        menu.Append(wxID_UNDO, _("Undo"));
        menu.Append(wxID_REDO, _("Redo"));
        menu.AppendSeparator();
        menu.Append(wxID_CUT, _("Cut"));
        menu.Append(wxID_COPY, _("Copy"));
        menu.Append(wxID_PASTE, _("Paste"));
        menu.Append(wxID_DELETE, _("Delete"));
        menu.AppendSeparator();
        menu.Append(wxID_SELECTALL, _("Select All"));
        menu.Enable(wxID_UNDO, editor->CanUndo());
        menu.Enable(wxID_REDO, editor->CanRedo());
        menu.Enable(wxID_CUT, selected);
        menu.Enable(wxID_COPY, selected);
        menu.Enable(wxID_PASTE, editor->CanPaste());
        menu.Enable(wxID_DELETE, selected);
        menu.Enable(wxID_SELECTALL, editor->GetLength() > 0);
        // A menu opened from the keyboard carries no pointer position and appears at the caret. A
        // mouse position is in screen coordinates and must be converted, since PopupMenu expects
        // client ones.
        wxPoint at = event.GetPosition();
        at = at == wxDefaultPosition ? editor->PointFromPosition(editor->GetCurrentPos())
                                     : editor->ScreenToClient(at);
        editor->PopupMenu(&menu, at);
    });
    // Undo and Redo come as the same commands from the window's menu; the
    // editor carries those out itself.
    editor->Bind(wxEVT_MENU, [editor](wxCommandEvent&) { editor->Cut(); }, wxID_CUT);
    editor->Bind(wxEVT_MENU, [editor](wxCommandEvent&) { editor->Copy(); }, wxID_COPY);
    editor->Bind(wxEVT_MENU, [editor](wxCommandEvent&) { editor->Paste(); }, wxID_PASTE);
    // Clear acts on the selection here; ClearAll would empty the whole document.
    editor->Bind(wxEVT_MENU, [editor](wxCommandEvent&) { editor->Clear(); }, wxID_DELETE);
    editor->Bind(wxEVT_MENU, [editor](wxCommandEvent&) { editor->SelectAll(); }, wxID_SELECTALL);
}
