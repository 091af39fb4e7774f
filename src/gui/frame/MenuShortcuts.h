#pragma once
// The menus' accelerators, run from whichever control has the focus. GTK
// offers a key to the focused control before the menu bar sees it, and some
// controls keep keys for themselves (text controls take F-keys and type
// Ctrl+Alt chords as characters), so the frame looks at every key first and
// runs the menu command itself.

#include <wx/accel.h>
#include <wx/event.h>

class wxMenuBar;
class wxMenuItem;

// Whether key code and modifiers (wxMOD_* bits) press accel: the same key
// (letters in either case) with exactly its Ctrl, Alt and Shift.
bool ShortcutMatches(const wxAcceleratorEntry& accel, int keyCode, int modifiers);

// The enabled menu item whose accelerator the key is; null when none.
wxMenuItem* FindMenuShortcut(const wxMenuBar* bar, const wxKeyEvent& key);

// Runs item as a click on it would: toggles a check item, then sends its
// command to window's handler.
void RunMenuItem(wxWindow* window, wxMenuItem* item);
