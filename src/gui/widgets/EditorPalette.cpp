/*
 * Supplies the editor's light and dark colours, picks one set by the desktop's current appearance,
 * and measures how readable one colour is on another. ContrastRatio turns each colour into a
 * luminance from its linearised channels, then compares the two.
 */
#include "gui/widgets/EditorPalette.h"

#include <wx/settings.h>

#include <algorithm>
#include <cmath>

EditorPalette LightEditorPalette()
{
    EditorPalette p;
    p.page = wxColour(255, 255, 255);
    p.text = wxColour(0, 0, 0);
    p.comment = wxColour(128, 128, 128);
    p.keyword = wxColour(0, 0, 200);
    p.string = wxColour(163, 21, 21);
    p.number = wxColour(9, 134, 88);
    p.errorLine = wxColour(255, 220, 220);
    p.traceLine = wxColour(210, 230, 255);
    p.caret = wxColour(0, 0, 0);
    p.selection = wxColour(173, 214, 255);
    return p;
}

EditorPalette DarkEditorPalette()
{
    EditorPalette p;
    p.page = wxColour(30, 30, 30);
    p.text = wxColour(220, 220, 220);
    p.comment = wxColour(150, 155, 150);
    p.keyword = wxColour(110, 170, 240);
    p.string = wxColour(214, 157, 133);
    p.number = wxColour(181, 206, 168);
    p.errorLine = wxColour(100, 30, 30);
    p.traceLine = wxColour(25, 55, 95);
    p.caret = wxColour(240, 240, 240);
    p.selection = wxColour(38, 79, 120);
    return p;
}

// The appearance is read at each call, so after a theme change the caller has to ask again and
// reapply the colours.
EditorPalette ThemeEditorPalette()
{
    return wxSystemSettings::GetAppearance().IsDark() ? DarkEditorPalette() : LightEditorPalette();
}

namespace
{

// Undoes the sRGB curve. Very dark channels use the straight part: 10 gives 0.0392 and is divided
// by 12.92, while 11 gives 0.0431 and takes the power.
double Linear(unsigned char channel)
{
    const double c = channel / 255.0;
    return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double Luminance(const wxColour& c)
{
    return 0.2126 * Linear(c.Red()) + 0.7152 * Linear(c.Green()) + 0.0722 * Linear(c.Blue());
}

}  // namespace

// The order of the colours does not matter, as the lighter goes on top. White on black gives (1 +
// 0.05) / (0 + 0.05) = 21, and equal colours give 1; the 0.05 also keeps black from dividing by
// zero.
double ContrastRatio(const wxColour& a, const wxColour& b)
{
    const double la = Luminance(a);
    const double lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}
