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
    wxKeyEvent routed(event);
    RouteEvent(routed);
    // Space and Return would press the button: it flips only when clicked.
    // Every other key goes on, so Tab moves the focus away and the keys
    // typed next reach the control that takes it.
    switch (event.GetKeyCode())
    {
    case WXK_SPACE:
    case WXK_RETURN:
    case WXK_NUMPAD_SPACE:
    case WXK_NUMPAD_ENTER:
        return;
    default:
        event.Skip();
    }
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
