/*
 * Queues events for later handling and sizes narrow buttons; menu commands go to the top-level
 * window and carry no event object, while the others stay at the given window and name it.
 */
#include "gui/widgets/WidgetCommon_cls.h"

#include <wx/button.h>
#include <wx/ribbon/toolbar.h>

#include <algorithm>

void PostRibbonClick(wxWindow* window, wxWindowID id, const wxString& text)
{
    wxRibbonToolBarEvent event(wxEVT_RIBBONTOOLBAR_CLICKED, id, nullptr);
    event.SetString(text);
    event.SetEventObject(window);
    window->GetEventHandler()->AddPendingEvent(event);
}

void PostMenuCommand(wxWindow* window, wxWindowID id, const wxString& text)
{
    wxWindow* top = wxGetTopLevelParent(window);
    if (top == nullptr)
        return;
    wxCommandEvent event(wxEVT_MENU, id);
    if (!text.empty())
        event.SetString(text);
    top->GetEventHandler()->AddPendingEvent(event);
}

void PostCommand(wxWindow* window, wxEventType type, wxWindowID id)
{
    wxCommandEvent event(type, id);
    event.SetEventObject(window);
    window->GetEventHandler()->AddPendingEvent(event);
}

void FitButtonToLabel(wxButton* button, int width)
{
    const long style = button->GetWindowStyleFlag();
    // The exact-fit style is only borrowed for measuring, so the best size leaves out the default
    // minimum button width; the cached size is dropped around it.
    button->SetWindowStyleFlag(style | wxBU_EXACTFIT);
    button->InvalidateBestSize();
    const int fitWidth = button->GetBestSize().x;
    button->SetWindowStyleFlag(style);
    button->InvalidateBestSize();
    // With width 24, a label needing 30 gives 30.
    const wxSize size(std::max(width, fitWidth), -1);
    button->SetMinSize(size);
    button->SetSize(size);
}
