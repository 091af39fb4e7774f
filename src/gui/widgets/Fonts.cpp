/*
 * Builds the one-entry font table, choosing a point size from the screen's density and a fallback
 * family when the preferred face is not installed.
 */
#include "gui/widgets/Fonts.h"

#include <wx/dcscreen.h>
#include <wx/display.h>
#include <wx/fontenum.h>

std::vector<wxFont> fontTable;

// Takes the display scale out of the density first, so 192 ppi at scale 2 counts as 96 and gives
// 864 / 96 = 9 points. An unusable density also gives 9, and one above 864 is held at 1.
int EditorPointSize(int ppi, double scale)
{
    if (scale > 1.0)
        ppi = static_cast<int>(ppi / scale + 0.5);
    if (ppi <= 0)
        return 9;
    const int size = 864 / ppi;
    return size > 0 ? size : 1;
}

void InitFonts()
{
    const int ppi = wxScreenDC().GetPPI().x;
    const double scale = wxDisplay::GetCount() > 0 ? wxDisplay(0u).GetScaleFactor() : 1.0;
    const wxString face = wxString::FromUTF8("\xE3\x83\xA1\xE3\x82\xA4\xE3\x83\xAA\xE3\x82\xAA");
    wxFontInfo info(EditorPointSize(ppi, scale));
    if (wxFontEnumerator::IsValidFacename(face))
        info.FaceName(face);
    else
        info.Family(wxFONTFAMILY_TELETYPE);
    // Replaces the whole table, so a repeated call leaves one font, not two.
    fontTable.assign(1, wxFont(info));
}
