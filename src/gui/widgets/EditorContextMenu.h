#pragma once
// The script editor's context menu: Undo, Redo, Cut, Copy, Paste, Delete and
// Select All, labelled from the program's catalogue (the control's own menu
// asks for labels the catalogue does not have).

class wxStyledTextCtrl;

// Shows the menu instead of the control's own on a right click or the menu
// key, and carries out its commands.
void AttachEditorContextMenu(wxStyledTextCtrl* editor);
