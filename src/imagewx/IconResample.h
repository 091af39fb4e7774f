#pragma once
// Box resampling of icons to the size a caller asks for. Uses only wxImage,
// so it works without a display.

#include <wx/image.h>

// The source scaled to width x height: every target pixel is the
// area-weighted mean of the source rectangle it covers, truncated. A mask
// colour becomes an alpha channel first; alpha is averaged like the colours.
// When the aspect ratios differ the columns still cover the full width and
// the rows are stretched about the vertical centre, so rows beyond the
// source's edges count as black and transparent.
// An invalid source or a size below 1 x 1 gives an invalid image.
wxImage ResampleIcon(const wxImage& source, int width, int height);
