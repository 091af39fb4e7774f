/*
 * Forwards events to a window chosen by routeMode; once a target is found, the caller's own event
 * gets its id too.
 */
#include "gui/widgets/WidgetEX_cls.h"

void WidgetEX_cls::RouteEvent(wxEvent& event)
{
    wxWindow* owner = GetOwnerWindow();
    wxWindow* target = nullptr;
    if (routeMode == 0)
        target = wxGetTopLevelParent(owner);
    else if (routeMode == 1)
        target = owner->GetParent();
    if (target == nullptr)
        return;
    event.SetId(target->GetId());
    target->GetEventHandler()->AddPendingEvent(event);
}
