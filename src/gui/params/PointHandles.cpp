#include "gui/params/PointHandles.h"

#include "core/view/PreviewGeometry.h"
#include "gui/params/ParamsPanel.h"
#include "gui/preview/ShowBitmap_cls.h"

#include <wx/brush.h>
#include <wx/dc.h>
#include <wx/pen.h>

#include <algorithm>
#include <cmath>

namespace
{

constexpr int kHandleRadius = 6;
// A press this near a handle's centre takes it.
constexpr int kHandleReach = 10;

}  // namespace

PointHandles::PointHandles(ShowBitmap_cls& bitmapView, ParamsPanel& paramsPanel) : view(bitmapView), panel(paramsPanel)
{
    view.paintOverlay = [this](wxDC& dc) { Paint(dc); };
    view.mouseFirst = [this](wxMouseEvent& event) { return Mouse(event); };
}

PointHandles::~PointHandles()
{
    view.paintOverlay = nullptr;
    view.mouseFirst = nullptr;
}

bool PointHandles::HandlePosition(const std::string& name, int& x, int& y) const
{
    if (view.image == nullptr || !view.image->IsOk() || !view.layout.drawPicture || !panel.IsShown())
        return false;
    const ParamValue* value = panel.Session().Values().Find(name);
    if (value == nullptr || TypeOf(*value) != ParamType::Point)
        return false;
    const ParamPoint point = std::get<ParamPoint>(*value);
    double vx = 0;
    double vy = 0;
    PreviewViewPointOf(view.layout, point.x * view.image->GetWidth(), point.y * view.image->GetHeight(), vx, vy);
    x = int(std::floor(vx));
    y = int(std::floor(vy));
    return true;
}

void PointHandles::Paint(wxDC& dc)
{
    for (const ParamDeclaration& d : panel.Session().Declarations().list)
    {
        int x = 0;
        int y = 0;
        if (d.type != ParamType::Point || !HandlePosition(d.name, x, y))
            continue;
        // Dark ring inside a light one: seen on any picture.
        dc.SetBrush(*wxTRANSPARENT_BRUSH);
        dc.SetPen(wxPen(*wxBLACK, 3));
        dc.DrawCircle(x, y, kHandleRadius);
        dc.SetPen(wxPen(d.name == dragging ? wxColour(255, 220, 0) : *wxWHITE, 1));
        dc.DrawCircle(x, y, kHandleRadius);
        dc.DrawPoint(x, y);
    }
}

bool PointHandles::Mouse(wxMouseEvent& event)
{
    const wxPoint p = event.GetPosition();
    if (event.LeftDown() || event.LeftDClick())
    {
        int best = kHandleReach * kHandleReach + 1;
        std::string found;
        for (const ParamDeclaration& d : panel.Session().Declarations().list)
        {
            int x = 0;
            int y = 0;
            if (d.type != ParamType::Point || !HandlePosition(d.name, x, y))
                continue;
            const int distance = (x - p.x) * (x - p.x) + (y - p.y) * (y - p.y);
            if (distance < best)
            {
                best = distance;
                found = d.name;
            }
        }
        if (found.empty())
            return false;
        dragging = found;
        view.SetFocus();
        if (!view.HasCapture())
            view.CaptureMouse();
        panel.BeginGesture();
        view.Refresh();
        return true;
    }
    if (dragging.empty())
        return false;
    if ((event.Dragging() || event.Moving()) && view.image != nullptr && view.image->IsOk())
    {
        double ix = 0;
        double iy = 0;
        PreviewImagePointAt(view.layout, p.x + 0.5, p.y + 0.5, ix, iy);
        ParamPoint point;
        // Four decimals: as precise as a hand, and short to read and type.
        point.x = std::clamp(std::round(ix / view.image->GetWidth() * 10000.0) / 10000.0, 0.0, 1.0);
        point.y = std::clamp(std::round(iy / view.image->GetHeight() * 10000.0) / 10000.0, 0.0, 1.0);
        panel.SetPoint(dragging, point);
        view.Refresh();
        return true;
    }
    if (event.LeftUp() || event.GetEventType() == wxEVT_LEFT_UP)
    {
        dragging.clear();
        if (view.HasCapture())
            view.ReleaseMouse();
        panel.EndGesture();
        view.Refresh();
        return true;
    }
    return false;
}
