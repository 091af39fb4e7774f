#pragma once
// The program's own windows share these queueing helpers. Each builds an
// event, queues a copy at the target's handler and returns at once: nothing
// is processed synchronously.

#include <wx/event.h>
#include <wx/string.h>
#include <wx/window.h>

// A ribbon tool-bar click (no tool bar attached) at window's own handler.
void PostRibbonClick(wxWindow* window, wxWindowID id, const wxString& text);
// A menu command at the first top-level window above (or at) window.
void PostMenuCommand(wxWindow* window, wxWindowID id, const wxString& text);
// A command event of the given type at window's handler.
void PostCommand(wxWindow* window, wxEventType type, wxWindowID id);

class wxButton;

// Asks for the given width but grows to fit the label: GTK pads buttons and
// would otherwise hide a short label such as "..".
void FitButtonToLabel(wxButton* button, int width);

class WidgetCommon_cls
{
protected:
    ~WidgetCommon_cls() = default;
};
