#pragma once
// The user's own folder for the program's settings, for when the program's
// folder cannot be written (a system-wide install).

#include <wx/string.h>

// Unix: $XDG_CONFIG_HOME/tintlathe when that is an absolute path, otherwise
// ~/.config/tintlathe. Windows: the roaming application data folder's
// Tintlathe. Empty when no home folder can be told. The folder may not exist.
wxString UserConfigFolder();
