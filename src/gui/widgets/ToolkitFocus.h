#pragma once
// Where the keyboard focus really is. GTK gives a drop-down's focus to a
// button inside it that the toolkit's own tracking does not see, so
// wxWindow::FindFocus() says nothing while a wxChoice is focused; this asks
// GTK itself.

class wxWindow;

// Whether the keyboard focus is on `window` or a part of it.
bool HoldsFocus(wxWindow& window);
