#pragma once
// The handles of point parameters, drawn on the preview where the point
// lies in the image at every zoom and pan, and dragged there by the user.

#include <string>

class ParamsPanel;
class ShowBitmap_cls;
class wxDC;
class wxMouseEvent;

class PointHandles
{
public:
    PointHandles(ShowBitmap_cls& view, ParamsPanel& panel);
    ~PointHandles();
    PointHandles(const PointHandles&) = delete;
    PointHandles& operator=(const PointHandles&) = delete;

    // The handle's centre in the view's client coordinates; false when the
    // point is not a parameter or nothing is drawn.
    bool HandlePosition(const std::string& name, int& x, int& y) const;

private:
    void Paint(wxDC& dc);
    bool Mouse(wxMouseEvent& event);

    ShowBitmap_cls& view;
    ParamsPanel& panel;
    std::string dragging;
};
