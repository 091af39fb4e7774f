#pragma once
// Links on the about page open outside the small about window: web
// addresses in the browser, local files (the script guide) in the program
// the desktop uses for them.

#include <wx/string.h>

// The href as something to open: a web or mail address as it is, a relative
// path resolved against the page's folder to an absolute, normalised path.
wxString AboutLinkTarget(const wxString& href, const wxString& pageFolder);

// Whether the target is an address for the browser rather than a file.
bool IsWebAddress(const wxString& target);
