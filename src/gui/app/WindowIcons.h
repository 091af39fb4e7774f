#pragma once
// The main window's icon, from the same files as the desktop entry's icon:
// an install's share/icons/hicolor/<n>x<n>/apps (beside its data folder), or
// data/icons in a source tree. The window sets it itself, so a desktop
// without the icon theme, or a build run from the source tree, still shows it.

#include <wx/iconbndl.h>

// Every size that could be read; empty when none could.
wxIconBundle ProgramWindowIcons();
