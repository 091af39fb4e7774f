#pragma once
// Undo and Redo for one-line fields, which GTK's own entries lack. The field
// keeps the history of its text and answers the Undo and Redo commands
// (wxID_UNDO, wxID_REDO) sent to it; the main window sends them to the
// control that has the focus.

class wxSpinCtrl;
class wxTextCtrl;

void AttachFieldUndo(wxTextCtrl* field);
void AttachFieldUndo(wxSpinCtrl* spin);
