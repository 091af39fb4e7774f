#pragma once
// tintlathe-render --missing: which frames of a sequence still need a render.

#include "cli/RenderOptions.h"

#include <wx/string.h>

// Prints, one per line on standard output, the name of every frame of the
// options' range that is not a complete image of their size on disk, and
// tells why through note. Returns 1 when any was listed, else 0.
int ListMissingFrames(const RenderOptions& options, void (*note)(const wxString& text));
