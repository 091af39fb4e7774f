#pragma once
// Icons drawn in dark ink alone (the link toggle, the search button) sit on
// the window's own background, where a dark theme would swallow the ink.
// Under a dark theme they are shown with their lightness turned over, as the
// desktop recolours its own symbolic icons: dark ink becomes light, a light
// fill dark, and every hue and alpha stays.

#include <wx/image.h>

// Turns each pixel's HSL lightness L into 1 - L, keeping hue, saturation and
// alpha.
void InvertLightness(wxImage& image);
