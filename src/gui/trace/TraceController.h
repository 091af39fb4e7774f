#pragma once
// The window's pixel trace: which pixel to trace (the one right-clicked, the
// one under the pointer, the last one clicked), the trace on its own thread,
// the check of its colour against the pixel on show, and the pane that shows
// it. Escape stops a trace, and then closes the pane.

#include "gui/trace/TraceRunner.h"

#include <wx/event.h>
#include <wx/image.h>

#include <cstdint>
#include <functional>
#include <optional>

class ShowBitmap_cls;
class TracePane;
class wxMenu;

struct TraceHost
{
    // The inputs of a render as they stand now.
    std::function<GenerationSettings()> settings;
    // The image on show; may be null.
    std::function<const wxImage*()> shownImage;
    // Marks the line a selected step ran; 0 takes the mark away.
    std::function<void(int line)> markLine;
    std::function<void(const wxString& line)> appendMessage;
    // The pane came or went: make room for it, or take the room back.
    std::function<void(bool shown)> paneShown;
    // Takes the keyboard focus from the pane as it closes: a hidden control
    // that keeps it gets no more keys, and the window's own keys stop.
    std::function<void()> takeFocus;
    // Whether a plain click on image pixel (x, y) traces it: the pixel is
    // marked by View > Show Problem Pixels. May be null.
    std::function<bool(int32_t x, int32_t y)> tracesOnClick;
};

class TraceController : public wxEvtHandler
{
public:
    // preview: where pixels are pointed at and right-clicked. pane: shown
    // and hidden here, laid out by the host.
    TraceController(ShowBitmap_cls& preview, TracePane& pane, TraceHost host);
    // A trace in flight is cancelled and its thread joined.
    ~TraceController() override;
    TraceController(const TraceController&) = delete;
    TraceController& operator=(const TraceController&) = delete;

    // Traces pixel (x, y) of the image as the inputs stand and opens the
    // pane; a trace in flight gives way to it. False, said in the message
    // box, for a pixel outside the image or when no thread could start.
    bool TracePixelAt(int32_t x, int32_t y);
    // Edit > Trace Pixel: the pixel under the pointer, or else the last one
    // clicked. False, said, when there is neither.
    bool TracePointedPixel();
    // The pixel TracePointedPixel would trace.
    std::optional<wxPoint> PointedPixel() const;
    // Escape: stops a trace in flight, or else closes the pane; false when
    // there was neither.
    bool HandleEscape();
    // Hides the pane; a trace in flight is stopped and dropped.
    void ClosePane();
    bool PaneShown() const;
    bool Busy() const { return runner.Busy() || pending.has_value(); }
    // The right-click menu's item.
    static wxString MenuLabel(int32_t x, int32_t y);
    // The right-click menu for view position (x, y); null off the picture.
    wxMenu* ContextMenuAt(int32_t x, int32_t y, wxPoint& pixel) const;
    // Blocks until the trace in flight has finished and shows it (tests).
    void FinishTrace();

private:
    bool Start(int32_t x, int32_t y);
    void OnTraced(wxThreadEvent& event);
    void Show(PixelTrace& trace);
    // The colour on show at the traced pixel, when it differs.
    wxString CompareWithShown(const PixelTrace& trace) const;
    void OnContextMenu(wxContextMenuEvent& event);
    // Follows the pointer and the clicks over the picture.
    void OnPreviewMouse(wxMouseEvent& event);

    ShowBitmap_cls& preview;
    TracePane& pane;
    TraceHost host;
    TraceRunner runner;
    // The trace in flight is no longer wanted (the pane closed, or another
    // pixel was asked for).
    bool dropRunning = false;
    std::optional<wxPoint> pending;  // asked for while one was in flight
    std::optional<wxPoint> hovered;  // the pixel under the pointer
    std::optional<wxPoint> clicked;  // the last pixel clicked
    wxPoint pressedAt;               // where the left button went down, in the view
};
