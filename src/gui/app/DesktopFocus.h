#pragma once
// Whether the keyboard's input goes to this program now. The toolkit's own
// idea of the active window lags while the window thread waits on a
// render, and a key held down elsewhere must not count as ours.

class wxTopLevelWindow;

bool KeyboardFocusIsOurs(wxTopLevelWindow& window);
