#pragma once
// Mixin of the program's own controls that pass some events on to another
// window instead of handling them.

#include <wx/event.h>
#include <wx/window.h>

#include <cstdint>

class WidgetEX_cls
{
public:
    virtual ~WidgetEX_cls() = default;

    // The window this mixin is part of.
    virtual wxWindow* GetOwnerWindow() = 0;

    // Queues a copy of the event, under the target's id, at the top-level
    // window above the owner (routeMode 0) or at the owner's parent (1);
    // any other mode delivers nothing.
    void RouteEvent(wxEvent& event);

    int32_t routeMode = 0;
};
