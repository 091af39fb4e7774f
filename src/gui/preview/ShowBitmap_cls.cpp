#include "gui/preview/ShowBitmap_cls.h"

#include "gui/Ids.h"
#include "core/view/PreviewGeometry.h"

#include <wx/bitmap.h>
#include <wx/brush.h>
#include <wx/dcbuffer.h>
#include <wx/pen.h>

#include <algorithm>

namespace
{

const wxColour kTrackColour(32, 32, 32);
const wxColour kThumbColour(192, 192, 192);
const wxColour kThumbHighlightColour(255, 255, 255);

// The visible cut-out at its drawn size. Only the cut-out is copied and
// scaled, so the cost follows the view, not the image.
wxBitmap MakePicture(const wxImage& source, const PreviewLayout& layout, float zoom)
{
    const bool whole = layout.srcX == 0 && layout.srcY == 0 && layout.srcWidth == source.GetWidth() &&
                       layout.srcHeight == source.GetHeight();
    // A whole-image "copy" only shares the data.
    wxImage picture = whole ? source
                            : source.GetSubImage(wxRect(layout.srcX, layout.srcY, layout.srcWidth, layout.srcHeight));
    // At equal sizes the resampling is skipped. Rescale gives picture new data of its own, so a
    // source that shares its data with picture is not altered.
    if (layout.dstWidth != layout.srcWidth || layout.dstHeight != layout.srcHeight)
    {
        const wxImageResizeQuality quality =
            PreviewScalesWithNearest(zoom) ? wxIMAGE_QUALITY_NEAREST : wxIMAGE_QUALITY_BOX_AVERAGE;
        picture.Rescale(layout.dstWidth, layout.dstHeight, quality);
    }
    return wxBitmap(picture);
}

}  // namespace

wxBEGIN_EVENT_TABLE(ShowBitmap_cls, wxPanel)
    EVT_PAINT(ShowBitmap_cls::OnPaint)
    EVT_LEFT_UP(ShowBitmap_cls::OnLeftUp)
    EVT_LEFT_DOWN(ShowBitmap_cls::OnLeftDown)
    // A second press soon after the first comes as a double click only:
    // it must focus, pan and drag the bars all the same.
    EVT_LEFT_DCLICK(ShowBitmap_cls::OnLeftDown)
    EVT_MOTION(ShowBitmap_cls::OnMotion)
    EVT_LEAVE_WINDOW(ShowBitmap_cls::OnLeaveWindow)
    EVT_MOUSE_CAPTURE_LOST(ShowBitmap_cls::OnCaptureLost)
wxEND_EVENT_TABLE()

ShowBitmap_cls::ShowBitmap_cls(wxWindow* parent)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxNO_BORDER | wxFULL_REPAINT_ON_RESIZE, "panel")
{
    // The paint handler covers every pixel; the buffered paint DC needs this.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    SetBackgroundColour(wxColour(96, 96, 96, 255));
}

void ShowBitmap_cls::PaintView(wxDC& dc)
{
    const wxSize size = GetClientSize();
    const wxBrush background(GetBackgroundColour(), wxBRUSHSTYLE_SOLID);
    dc.SetPen(*wxTRANSPARENT_PEN);

    if (image == nullptr || !image->IsOk())
    {
        // Nothing generated yet: a plain area rather than whatever was there.
        dc.SetBrush(background);
        dc.DrawRectangle(0, 0, size.x, size.y);
        return;
    }

    clientWidth = size.x;
    clientHeight = size.y;
    layout =
        ComputePreviewLayout(clientWidth, clientHeight, image->GetWidth(), image->GetHeight(), zoom, scrollX, scrollY);
    scrollX = layout.scrollX;
    scrollY = layout.scrollY;
    travelX = layout.travelX;
    travelY = layout.travelY;
    const int32_t vw = layout.viewWidth;
    const int32_t vh = layout.viewHeight;

    dc.SetBrush(background);
    if (vw > 0 && vh > 0)
        dc.DrawRectangle(0, 0, vw, vh);
    if (layout.drawPicture)
        dc.DrawBitmap(MakePicture(*image, layout, zoom), layout.drawX, layout.drawY, false);

    dc.SetBrush(wxBrush(kTrackColour, wxBRUSHSTYLE_SOLID));
    dc.DrawRectangle(vw, -1, kPreviewBarThickness, clientHeight);
    dc.DrawRectangle(-1, vh, clientWidth, kPreviewBarThickness);

    const bool lightVertical = PreviewThumbHighlighted(layout.thumbHeight, vh, hoverVertical);
    dc.SetBrush(wxBrush(lightVertical ? kThumbHighlightColour : kThumbColour, wxBRUSHSTYLE_SOLID));
    dc.DrawRectangle(vw, layout.thumbY, kPreviewBarThickness, layout.thumbHeight);

    const bool lightHorizontal = PreviewThumbHighlighted(layout.thumbWidth, vw, hoverHorizontal);
    dc.SetBrush(wxBrush(lightHorizontal ? kThumbHighlightColour : kThumbColour, wxBRUSHSTYLE_SOLID));
    dc.DrawRectangle(layout.thumbX, vh, layout.thumbWidth, kPreviewBarThickness);
    if ((paintMarks || paintOverlay) && layout.drawPicture)
    {
        dc.SetClippingRegion(0, 0, std::max(vw, 0), std::max(vh, 0));
        if (paintMarks)
            paintMarks(dc);
        if (paintOverlay)
            paintOverlay(dc);
        dc.DestroyClippingRegion();
    }
}

void ShowBitmap_cls::OnPaint(wxPaintEvent& event)
{
    {
        // The inner block destroys the paint DC, and so brings any buffered drawing to the window,
        // before the event is skipped.
        wxAutoBufferedPaintDC dc(this);
        PaintView(dc);
    }
    event.Skip();
}

void ShowBitmap_cls::OnLeftDown(wxMouseEvent& event)
{
    if (mouseFirst && mouseFirst(event))
        return;
    const wxPoint p = event.GetPosition();
    lastMouseX = p.x;
    lastMouseY = p.y;
    switch (ClassifyPreviewPress(p.x, p.y, clientWidth, clientHeight))
    {
    case PreviewPress::VerticalDrag:
        dragVertical = true;
        Refresh();
        break;
    case PreviewPress::HorizontalDrag:
        dragHorizontal = true;
        Refresh();
        break;
    case PreviewPress::Focus:
        SetFocus();
        panning = true;
        break;
    }
}

void ShowBitmap_cls::OnMotion(wxMouseEvent& event)
{
    if (mouseFirst && mouseFirst(event))
    {
        ReportPointer(event.GetPosition().x, event.GetPosition().y);
        return;
    }
    const wxPoint p = event.GetPosition();
    if (event.Dragging())
    {
        // The first step of a drag only takes the capture and the start point.
        if (!HasCapture())
        {
            lastMouseX = p.x;
            lastMouseY = p.y;
            CaptureMouse();
        }
        if (dragHorizontal)
        {
            scrollX = DragScrollFraction(scrollX, p.x - lastMouseX, travelX);
            PostMenuCommand(this, ID_REPAINT_PREVIEW, wxEmptyString);
        }
        if (dragVertical)
        {
            scrollY = DragScrollFraction(scrollY, p.y - lastMouseY, travelY);
            PostMenuCommand(this, ID_REPAINT_PREVIEW, wxEmptyString);
        }
        if (panning && image != nullptr && image->IsOk())
        {
            scrollX = PanScrollFraction(scrollX, p.x - lastMouseX, image->GetWidth(), layout.srcWidth, zoom);
            scrollY = PanScrollFraction(scrollY, p.y - lastMouseY, image->GetHeight(), layout.srcHeight, zoom);
            PostMenuCommand(this, ID_REPAINT_PREVIEW, wxEmptyString);
        }
        lastMouseX = p.x;
        lastMouseY = p.y;
    }

    ReportPointer(p.x, p.y);

    PreviewHover hover;
    hover.horizontal = hoverHorizontal;
    hover.vertical = hoverVertical;
    if (UpdatePreviewHover(hover, p.x, p.y, clientWidth, clientHeight) > 0)
    {
        hoverHorizontal = hover.horizontal;
        hoverVertical = hover.vertical;
        Refresh();
    }
}

void ShowBitmap_cls::OnLeftUp(wxMouseEvent& event)
{
    if (mouseFirst)
        mouseFirst(event);
    if (HasCapture())
        ReleaseMouse();
    EndDrag();
}

bool ShowBitmap_cls::ImagePixelAt(int32_t x, int32_t y, int32_t& imageX, int32_t& imageY) const
{
    // The layout is from the last paint; an image replaced since may be smaller.
    return image != nullptr && image->IsOk() && PreviewPixelAt(layout, x, y, imageX, imageY)
           && imageX < image->GetWidth() && imageY < image->GetHeight();
}

wxString ShowBitmap_cls::PointerInfo(int32_t x, int32_t y) const
{
    int32_t ix = 0;
    int32_t iy = 0;
    if (!ImagePixelAt(x, y, ix, iy))
        return wxString();
    return wxString::Format("(%d, %d)  %d %d %d", ix, iy, image->GetRed(ix, iy), image->GetGreen(ix, iy),
                            image->GetBlue(ix, iy));
}

void ShowBitmap_cls::ZoomAbout(float newZoom, int32_t x, int32_t y)
{
    if (image != nullptr && image->IsOk())
    {
        // The layout as it is now, not as last painted: a resize or a new
        // image may have come between.
        const wxSize size = GetClientSize();
        const int32_t w = image->GetWidth();
        const int32_t h = image->GetHeight();
        const PreviewLayout now = ComputePreviewLayout(size.x, size.y, w, h, zoom, scrollX, scrollY);
        const PreviewScroll kept = ZoomAboutPoint(now, size.x, size.y, w, h, newZoom, x, y);
        scrollX = kept.x;
        scrollY = kept.y;
        zoom = newZoom;
        clientWidth = size.x;
        clientHeight = size.y;
        layout = ComputePreviewLayout(size.x, size.y, w, h, zoom, scrollX, scrollY);
        travelX = layout.travelX;
        travelY = layout.travelY;
        ReportPointer(x, y);
    }
    else
    {
        zoom = newZoom;
    }
    Refresh();
}

void ShowBitmap_cls::ReportPointer(int32_t x, int32_t y)
{
    if (onPointerInfo)
        onPointerInfo(PointerInfo(x, y));
}

void ShowBitmap_cls::OnLeaveWindow(wxMouseEvent&)
{
    // The empty text clears the last pixel report. The drag flags stay set, so a captured drag
    // goes on outside the window.
    if (onPointerInfo)
        onPointerInfo(wxString());
    hoverHorizontal = false;
    hoverVertical = false;
    Refresh();
}

// The toolkit insists that a window holding the capture handles its loss
// (another window or program took the pointer): the drag simply ends.
void ShowBitmap_cls::OnCaptureLost(wxMouseCaptureLostEvent&)
{
    if (mouseFirst)
    {
        wxMouseEvent released(wxEVT_LEFT_UP);
        mouseFirst(released);
    }
    EndDrag();
}

// Does not release the capture: OnLeftUp has done so beforehand, and after a capture loss there is
// none left. The hover flags are found again at the next motion.
void ShowBitmap_cls::EndDrag()
{
    dragHorizontal = false;
    dragVertical = false;
    panning = false;
    hoverHorizontal = false;
    hoverVertical = false;
    Refresh();
}
