#pragma once
// The script editor's context menu: Undo, Redo, Cut, Copy, Paste, Delete and
// Select All, labelled from the program's catalogue (the control's own menu
// asks for labels the catalogue does not have), and "Make Parameter…" on a
// number literal.

#include <wx/string.h>

#include <functional>
#include <optional>

class wxStyledTextCtrl;
class wxWindow;

struct EditorMenuHooks
{
    // Whether "Make Parameter…" is offered at a character position; null:
    // never.
    std::function<bool(long position)> offersParameter;
    // Carries it out for that position.
    std::function<void(long position)> makeParameter;
    // Called before the menu shows; may be null.
    std::function<void()> beforeShow;
};

// Shows the menu instead of the control's own on a right click or the menu
// key, and carries out its commands.
void AttachEditorContextMenu(wxStyledTextCtrl* editor, EditorMenuHooks hooks = {});

// Asks for the name of a new parameter of script until it is a Lua name not
// yet declared (each refusal says why); none when cancelled.
std::optional<wxString> AskParameterName(wxWindow* parent, const wxString& script);
