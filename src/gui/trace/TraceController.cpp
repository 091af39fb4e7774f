/*
 * Turns pointing, clicks and the context menu on the preview into traces of one image pixel, and
 * passes each result to the pane with a note when its colour differs from the picture. Only one
 * trace runs at a time: a request made meanwhile cancels it and waits in pending, so of several
 * quick requests only the last is traced. The runner's callback just queues an event, and OnTraced
 * then collects the result and starts the waiting pixel, discards the result or shows it.
 * dropRunning carries the decision to discard from the moment of cancelling to that event.
 */
#include "gui/trace/TraceController.h"

#include "gui/Ids.h"
#include "gui/preview/ShowBitmap_cls.h"
#include "gui/trace/TracePane.h"

#include <wx/intl.h>
#include <wx/menu.h>
#include <wx/utils.h>

#include <cstdlib>

#include <memory>

// The runner's callback does no more than queue an event, which wxQueueEvent allows from another
// thread and which it then owns; the pane and the members here are touched later, when the event
// loop calls OnTraced.
TraceController::TraceController(ShowBitmap_cls& view, TracePane& tracePane, TraceHost traceHost)
    : preview(view),
      pane(tracePane),
      host(std::move(traceHost)),
      runner([this] { wxQueueEvent(this, new wxThreadEvent(wxEVT_THREAD, ID_TRACE_DONE)); })
{
    Bind(wxEVT_THREAD, &TraceController::OnTraced, this, ID_TRACE_DONE);
    pane.onStepLine = [this](int line) {
        if (host.markLine)
            host.markLine(line);
    };
    pane.onClose = [this] { ClosePane(); };
    // Seen before the preview's own handlers, which still get every event.
    preview.Bind(wxEVT_MOTION, &TraceController::OnPreviewMouse, this);
    preview.Bind(wxEVT_LEAVE_WINDOW, &TraceController::OnPreviewMouse, this);
    preview.Bind(wxEVT_LEFT_DOWN, &TraceController::OnPreviewMouse, this);
    preview.Bind(wxEVT_LEFT_UP, &TraceController::OnPreviewMouse, this);
    preview.Bind(wxEVT_RIGHT_DOWN, &TraceController::OnPreviewMouse, this);
    preview.Bind(wxEVT_CONTEXT_MENU, &TraceController::OnContextMenu, this);
}

// The preview and the pane are only referenced here, so the hooks that lead back to this object
// come off first. The list mirrors the constructor's: a Bind on the preview added there needs its
// Unbind here.
TraceController::~TraceController()
{
    pane.onStepLine = nullptr;
    pane.onClose = nullptr;
    preview.Unbind(wxEVT_MOTION, &TraceController::OnPreviewMouse, this);
    preview.Unbind(wxEVT_LEAVE_WINDOW, &TraceController::OnPreviewMouse, this);
    preview.Unbind(wxEVT_LEFT_DOWN, &TraceController::OnPreviewMouse, this);
    preview.Unbind(wxEVT_LEFT_UP, &TraceController::OnPreviewMouse, this);
    preview.Unbind(wxEVT_RIGHT_DOWN, &TraceController::OnPreviewMouse, this);
    preview.Unbind(wxEVT_CONTEXT_MENU, &TraceController::OnContextMenu, this);
}

void TraceController::OnPreviewMouse(wxMouseEvent& event)
{
    event.Skip();
    if (event.GetEventType() == wxEVT_LEAVE_WINDOW)
    {
        hovered.reset();
        return;
    }
    int32_t x = 0;
    int32_t y = 0;
    if (!preview.ImagePixelAt(event.GetPosition().x, event.GetPosition().y, x, y))
    {
        hovered.reset();
        return;
    }
    hovered = wxPoint(x, y);
    // A right press counts as the last click as much as a left one; motion and release leave
    // clicked alone, so PointedPixel can fall back on it after the pointer has left.
    if (event.ButtonDown())
        clicked = hovered;
    if (event.LeftDown())
        pressedAt = event.GetPosition();
    // A drag pans the picture; only a click that stayed put traces.
    const wxPoint moved = event.GetPosition() - pressedAt;
    // The distance is in view units, not image pixels: pressed at (100, 50) and released at (103,
    // 47) still counts as a click, released at (104, 50) it was a drag. Without a tracesOnClick
    // callback a plain click only records the pixel.
    if (event.LeftUp() && std::abs(moved.x) <= 3 && std::abs(moved.y) <= 3 && host.tracesOnClick
        && host.tracesOnClick(x, y))
        TracePixelAt(x, y);
}

wxString TraceController::MenuLabel(int32_t x, int32_t y)
{
    return wxString::Format(_("Trace Pixel (%d, %d)"), x, y);
}

// Takes view coordinates and gives the image pixel back in pixel, which stays as it was when null
// is returned. The caller owns the menu.
wxMenu* TraceController::ContextMenuAt(int32_t x, int32_t y, wxPoint& pixel) const
{
    int32_t ix = 0;
    int32_t iy = 0;
    if (!preview.ImagePixelAt(x, y, ix, iy))
        return nullptr;
    pixel = wxPoint(ix, iy);
    auto* menu = new wxMenu;
    menu->Append(ID_MENU_TRACE_PIXEL_AT, MenuLabel(ix, iy));
    return menu;
}

void TraceController::OnContextMenu(wxContextMenuEvent& event)
{
    // From the keyboard's menu key the event has no position: the pointer's.
    wxPoint at = event.GetPosition();
    // Both branches end in the preview's client coordinates, which the pixel lookup and the popup
    // below work in.
    at = at == wxDefaultPosition ? preview.ScreenToClient(wxGetMousePosition()) : preview.ScreenToClient(at);
    wxPoint pixel;
    std::unique_ptr<wxMenu> menu(ContextMenuAt(at.x, at.y, pixel));
    if (!menu)
    {
        event.Skip();
        return;
    }
    // Set before the menu opens, so the pixel is remembered even if the menu is dismissed.
    clicked = pixel;
    if (preview.GetPopupMenuSelectionFromUser(*menu, at) == ID_MENU_TRACE_PIXEL_AT)
        TracePixelAt(pixel.x, pixel.y);
}

std::optional<wxPoint> TraceController::PointedPixel() const
{
    // Only while the pointer is still over the picture: a menu opened with
    // the mouse has taken it elsewhere.
    if (hovered && preview.IsShownOnScreen())
    {
        // hovered only tells that the last mouse event was over the picture. The pixel is worked
        // out again from where the pointer is now, so it can differ from the one stored.
        const wxPoint at = preview.ScreenToClient(wxGetMousePosition());
        int32_t x = 0;
        int32_t y = 0;
        if (wxRect(preview.GetClientSize()).Contains(at) && preview.ImagePixelAt(at.x, at.y, x, y))
            return wxPoint(x, y);
    }
    return clicked;
}

bool TraceController::TracePointedPixel()
{
    const std::optional<wxPoint> pixel = PointedPixel();
    if (!pixel)
    {
        if (host.appendMessage)
            host.appendMessage(_("Trace Pixel traces the pixel under the pointer, or the last one clicked in the "
                                 "preview: point at one or click one first."));
        return false;
    }
    return TracePixelAt(pixel->x, pixel->y);
}

bool TraceController::TracePixelAt(int32_t x, int32_t y)
{
    // While a trace runs, true means only that the pixel is waiting: its range is checked when
    // OnTraced calls Start, with the settings of that moment. The pane already shows the new pixel
    // as running.
    if (runner.Busy())
    {
        // The newest pixel asked for is the one wanted.
        dropRunning = true;
        runner.Cancel();
        pending = wxPoint(x, y);
        if (!PaneShown())
        {
            pane.Show();
            host.paneShown(true);
        }
        pane.ShowRunning(x, y);
        return true;
    }
    return Start(x, y);
}

bool TraceController::Start(int32_t x, int32_t y)
{
    pending.reset();
    GenerationSettings settings = host.settings();
    // Valid pixels run from 0 to one less than the size: at a width of 640, x = 639 is traced and
    // x = 640 is refused.
    if (x < 0 || y < 0 || x >= settings.request.width || y >= settings.request.height)
    {
        if (host.appendMessage)
            host.appendMessage(wxString::Format(_("Pixel (%d, %d) is outside the image (%d x %d): nothing traced."),
                                                x, y, settings.request.width, settings.request.height));
        return false;
    }
    if (!runner.Start(settings, x, y))
    {
        if (host.appendMessage)
            host.appendMessage(_("The trace could not start: no thread could be made for it."));
        return false;
    }
    // Cleared only once the new trace is under way; left over from the trace it replaced, the flag
    // would make OnTraced throw this one away.
    dropRunning = false;
    if (!PaneShown())
    {
        pane.Show();
        host.paneShown(true);
    }
    pane.ShowRunning(x, y);
    return true;
}

void TraceController::OnTraced(wxThreadEvent&)
{
    PixelTrace trace;
    if (!runner.Collect(trace))
        return;
    // Looked at before dropRunning, since a replaced trace has both set and the waiting pixel must
    // still get its turn. Start takes the coordinates by value, so its clearing of pending does
    // not disturb them.
    if (pending)
    {
        Start(pending->x, pending->y);
        return;
    }
    if (dropRunning)
    {
        dropRunning = false;
        return;
    }
    Show(trace);
}

void TraceController::Show(PixelTrace& trace)
{
    // The comparison has to come before the trace is moved into the pane.
    const wxString note = CompareWithShown(trace);
    if (!note.empty() && host.appendMessage)
        host.appendMessage(note);
    pane.ShowTrace(std::move(trace), note);
}

wxString TraceController::CompareWithShown(const PixelTrace& trace) const
{
    if (!trace.hasColour)
        return wxString();
    const wxImage* image = host.shownImage ? host.shownImage() : nullptr;
    if (image == nullptr || !image->IsOk() || trace.x >= image->GetWidth() || trace.y >= image->GetHeight())
        return wxString::Format(_("The image on show has no pixel (%d, %d) to compare the trace with: the size "
                                  "changed since it was rendered."),
                                trace.x, trace.y);
    const unsigned char shown[3] = {image->GetRed(trace.x, trace.y), image->GetGreen(trace.x, trace.y),
                                    image->GetBlue(trace.x, trace.y)};
    if (shown[0] == trace.rgb[0] && shown[1] == trace.rgb[1] && shown[2] == trace.rgb[2])
        return wxString();
    return wxString::Format(_("The traced colour %d %d %d of pixel (%d, %d) differs from the %d %d %d on show: the "
                              "script, an input or the size changed since that render."),
                            trace.rgb[0], trace.rgb[1], trace.rgb[2], trace.x, trace.y, shown[0], shown[1],
                            shown[2]);
}

// Clearing dropRunning is what sets this apart from ClosePane: here OnTraced shows the steps run
// so far, there the flag is set and the result is discarded.
bool TraceController::HandleEscape()
{
    if (runner.Busy())
    {
        // What it did until now still shows; a pixel waiting is not traced.
        pending.reset();
        dropRunning = false;
        runner.Cancel();
        return true;
    }
    if (PaneShown())
    {
        ClosePane();
        return true;
    }
    return false;
}

void TraceController::ClosePane()
{
    if (runner.Busy())
    {
        dropRunning = true;
        pending.reset();
        runner.Cancel();
    }
    if (host.markLine)
        host.markLine(0);
    if (!PaneShown())
        return;
    // The focus may be on a button or list inside the pane, so the parents are followed up to the
    // pane itself. Focus held elsewhere in the window is left where it is.
    for (wxWindow* focus = wxWindow::FindFocus(); focus != nullptr; focus = focus->GetParent())
        if (focus == &pane)
        {
            if (host.takeFocus)
                host.takeFocus();
            break;
        }
    pane.Hide();
    host.paneShown(false);
}

bool TraceController::PaneShown() const
{
    return pane.IsShown();
}

// Calls OnTraced by hand instead of waiting for the event loop. It loops because OnTraced may
// start a waiting pixel, which then has to finish too.
void TraceController::FinishTrace()
{
    while (runner.Busy())
    {
        runner.WaitForTrace();
        wxThreadEvent done(wxEVT_THREAD, ID_TRACE_DONE);
        OnTraced(done);
    }
}
