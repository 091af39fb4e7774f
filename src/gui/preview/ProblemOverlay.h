#pragma once
// View > Show Problem Pixels: the last render's problem pixels drawn over the
// preview in their kinds' colours at every zoom and pan, with a legend in
// the corner. Zoomed out, a screen pixel is marked when any image pixel it
// stands for is, so no problem pixel disappears.

#include "core/engine/ProblemMap.h"

#include <wx/bitmap.h>
#include <wx/string.h>

#include <cstdint>

class ShowBitmap_cls;
class wxDC;

// The status bar's text: "wrapped: N", and each other kind met beside it,
// counts from 10000 on shortened ("35k", "201M").
wxString ProblemCountsText(const ProblemCounts& counts);
// The legend's name of a kind, translated.
wxString ProblemKindLabel(ProblemBit kind);

class ProblemOverlay
{
public:
    explicit ProblemOverlay(ShowBitmap_cls& view);
    ~ProblemOverlay();
    ProblemOverlay(const ProblemOverlay&) = delete;
    ProblemOverlay& operator=(const ProblemOverlay&) = delete;

    // The map and counts of the image now on show (taken over); an empty map
    // for an image without one (a played frame).
    void SetProblems(ProblemMap map, const ProblemCounts& counts);
    void Show(bool on);
    bool IsShown() const { return shown; }

    // Whether image pixel (x, y) of the image on show is marked, and how.
    bool IsMarked(int32_t x, int32_t y) const { return map.At(x, y) != 0; }
    uint8_t ProblemsAt(int32_t x, int32_t y) const { return map.At(x, y); }
    const ProblemCounts& Counts() const { return counts; }

private:
    void Paint(wxDC& dc);
    void PaintLegend(wxDC& dc);
    const wxBitmap& Marks();

    ShowBitmap_cls& view;
    ProblemMap map;
    ProblemCounts counts;
    bool shown = false;
    // The marks of the last paint, kept while the view's cut-out stays.
    wxBitmap marks;
    int32_t marksKey[6] = {-1, -1, -1, -1, -1, -1};
};
