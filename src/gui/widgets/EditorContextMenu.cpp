/*
 * Gives the script editor a translated context menu and asks for the name of a new parameter. Each
 * menu request works out which character it concerns, asks the hooks whether a parameter can be
 * made there, and keeps that position or -1. The menu's commands come back to the editor as
 * events, where separate handlers act on the selection or on the kept position. The hooks are
 * copied into the handlers, so whatever they refer to must live as long as the editor.
 */
#include "gui/widgets/EditorContextMenu.h"

#include "core/editor/MakeParameter.h"
#include "gui/Ids.h"

#include <wx/intl.h>
#include <wx/menu.h>
#include <wx/stc/stc.h>
#include <wx/textdlg.h>

#include <memory>

std::optional<wxString> AskParameterName(wxWindow* parent, const wxString& script)
{
    const wxString prompt = _("Name of the new parameter (the script reads it as P.name):");
    wxString name;
    wxString problem;
    // Each refusal opens a new dialog with the reason above the prompt and the rejected name still
    // in the field, so it can be corrected rather than retyped.
    for (;;)
    {
        wxTextEntryDialog dialog(parent, problem.empty() ? prompt : problem + "\n\n" + prompt, _("Make Parameter"),
                                 name);
        if (dialog.ShowModal() != wxID_OK)
            return std::nullopt;
        // Stripped before the check, so the name tested is exactly the one returned: " size "
        // becomes "size".
        name = dialog.GetValue().Strip(wxString::both);
        problem = NewParamNameProblem(script, name);
        if (problem.empty())
            return name;
    }
}

void AttachEditorContextMenu(wxStyledTextCtrl* editor, EditorMenuHooks hooks)
{
    editor->UsePopUp(wxSTC_POPUP_NEVER);
    // Where the menu was asked for, in characters: the literal its
    // "Make Parameter…" works on.
    auto literalAt = std::make_shared<long>(-1);
    // The position is shared with the command handler bound below, because the chosen command
    // arrives as an event of its own that carries no position.
    editor->Bind(wxEVT_CONTEXT_MENU, [editor, literalAt, hooks](wxContextMenuEvent& event) {
        wxPoint at = event.GetPosition();
        // A click names the character under the pointer; the menu key, the caret.
        long position = editor->CountCharacters(0, editor->GetCurrentPos());
        // A request from the keyboard has no pointer position, so the menu opens at the caret.
        // Both branches leave the point in client coordinates, which PopupMenu expects.
        if (at == wxDefaultPosition)
            at = editor->PointFromPosition(editor->GetCurrentPos());
        else
        {
            at = editor->ScreenToClient(at);
            const int bytes = editor->PositionFromPointClose(at.x, at.y);
            // The editor counts UTF-8 bytes while the hooks count characters: in "é = 5" the digit
            // is at byte 5 but character 4. A click away from any text gives -1, and no parameter
            // is offered.
            position = bytes < 0 ? -1 : editor->CountCharacters(0, bytes);
        }
        *literalAt = position >= 0 && hooks.offersParameter && hooks.offersParameter(position) ? position : -1;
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
        if (*literalAt >= 0)
        {
            menu.AppendSeparator();
            menu.Append(ID_MENU_MAKE_PARAMETER, _("Make Parameter…"));
        }
        // Runs after the literal and the enabled states were read, so a hook that changed the text
        // or the selection would leave the menu out of date.
        if (hooks.beforeShow)
            hooks.beforeShow();
        editor->PopupMenu(&menu, at);
    });
    editor->Bind(
        wxEVT_MENU,
        [literalAt, hooks](wxCommandEvent&) {
            // Both are checked because a caller may supply offersParameter without makeParameter,
            // and the command does nothing when the last request found no literal.
            if (*literalAt >= 0 && hooks.makeParameter)
                hooks.makeParameter(*literalAt);
        },
        ID_MENU_MAKE_PARAMETER);
    // Undo and Redo come as the same commands from the window's menu; the
    // editor carries those out itself.
    editor->Bind(wxEVT_MENU, [editor](wxCommandEvent&) { editor->Cut(); }, wxID_CUT);
    editor->Bind(wxEVT_MENU, [editor](wxCommandEvent&) { editor->Copy(); }, wxID_COPY);
    editor->Bind(wxEVT_MENU, [editor](wxCommandEvent&) { editor->Paste(); }, wxID_PASTE);
    // In this control Clear deletes the selection; emptying the whole text would be ClearAll.
    editor->Bind(wxEVT_MENU, [editor](wxCommandEvent&) { editor->Clear(); }, wxID_DELETE);
    editor->Bind(wxEVT_MENU, [editor](wxCommandEvent&) { editor->SelectAll(); }, wxID_SELECTALL);
}
