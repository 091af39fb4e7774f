#pragma once
// The preview's bitmap view: draws the current image at the chosen zoom with
// two thin scroll bars of its own along the right and bottom edges.

#include "core/view/PreviewGeometry.h"
#include "gui/widgets/WidgetCommon_cls.h"

#include <wx/dc.h>
#include <wx/image.h>
#include <wx/panel.h>

#include <cstdint>
#include <functional>

class ShowBitmap_cls : public wxPanel, public WidgetCommon_cls
{
public:
    explicit ShowBitmap_cls(wxWindow* parent);

    // Draws the whole client area as a paint does (the paint handler and
    // tests that render into a memory bitmap share it).
    void PaintView(wxDC& dc);

    // The pixel under the pointer as "(x, y)  r g b", or empty off the
    // picture; shown in the main window's status bar.
    wxString PointerInfo(int32_t x, int32_t y) const;
    // The image pixel drawn at view position (x, y); false off the picture.
    bool ImagePixelAt(int32_t x, int32_t y, int32_t& imageX, int32_t& imageY) const;

    // A new zoom that keeps the image pixel at view position (x, y) there,
    // as far as the image reaches; the pointer's pixel is reported anew.
    void ZoomAbout(float newZoom, int32_t x, int32_t y);

    bool dragHorizontal = false;
    bool panning = false;  // dragging the picture itself
    bool dragVertical = false;
    bool hoverHorizontal = false;
    bool hoverVertical = false;
    int32_t lastMouseX = 0;
    int32_t lastMouseY = 0;
    int32_t clientWidth = 0;
    int32_t clientHeight = 0;
    int32_t travelX = 0;
    int32_t travelY = 0;
    float scrollX = 0.0f;
    float scrollY = 0.0f;
    float zoom = 1.0f;
    // Set by the generation code; not owned.
    wxImage* image = nullptr;
    // The layout of the last paint: what the pointer is over.
    PreviewLayout layout;
    // Drawn over the picture, below paintOverlay (the problem pixels); may
    // be empty.
    std::function<void(wxDC& dc)> paintMarks;
    // Drawn over the picture (the parameters' point handles); may be empty.
    std::function<void(wxDC& dc)> paintOverlay;
    // Sees each press, motion and release first and takes it by returning
    // true (a handle being dragged); may be empty.
    std::function<bool(wxMouseEvent& event)> mouseFirst;
    // Receives PointerInfo as the pointer moves; may be empty.
    std::function<void(const wxString&)> onPointerInfo;

private:
    void OnPaint(wxPaintEvent& event);
    void OnLeftUp(wxMouseEvent& event);
    void OnLeftDown(wxMouseEvent& event);
    void OnMotion(wxMouseEvent& event);
    void OnLeaveWindow(wxMouseEvent& event);
    void OnCaptureLost(wxMouseCaptureLostEvent& event);

    void EndDrag();
    void ReportPointer(int32_t x, int32_t y);

    wxDECLARE_EVENT_TABLE();
};
