#include "gui/widgets/wxBitmapToggleButtonEX.h"

#include "gui/app/MyArtProvider.h"
#include "gui/Ids.h"


wxBitmapToggleButtonEX::wxBitmapToggleButtonEX(wxWindow* parent, wxWindowID, const wxBitmap&, const wxPoint&,
                                               const wxSize& size, long, const wxValidator&, const wxString& name)
    : wxButton(parent, ID_LINK_TOGGLE, wxEmptyString, wxDefaultPosition, size, wxBU_AUTODRAW, wxDefaultValidator,
               name)
{
    routeMode = 1;
    Bind(wxEVT_KEY_DOWN, &wxBitmapToggleButtonEX::OnKeyDown, this, ID_LINK_TOGGLE);
    Bind(wxEVT_RIGHT_DOWN, &wxBitmapToggleButtonEX::OnRightDown, this, GetId());
    Bind(wxEVT_BUTTON, &wxBitmapToggleButtonEX::OnClick, this, GetId());
}

wxBitmapToggleButtonEX::~wxBitmapToggleButtonEX() = default;

void wxBitmapToggleButtonEX::SetArtIds(const wxString& offId, const wxString& onId)
{
    offArtId = offId;
    onArtId = onId;
    UpdateBitmap();
}

void wxBitmapToggleButtonEX::UpdateBitmap()
{
    SetBitmap(ProgramIcon(toggled ? onArtId.utf8_str() : offArtId.utf8_str()));
}

void wxBitmapToggleButtonEX::OnKeyDown(wxKeyEvent& event)
{
    // Not skipped: the button's own key handling does not run.
    RouteEvent(event);
}

void wxBitmapToggleButtonEX::OnRightDown(wxMouseEvent& event)
{
    if (GetParent() != nullptr)
        GetParent()->GetEventHandler()->AddPendingEvent(event);
    event.Skip();
}

void wxBitmapToggleButtonEX::OnClick(wxCommandEvent& event)
{
    toggled = !toggled;
    UpdateBitmap();
    event.Skip();
}
