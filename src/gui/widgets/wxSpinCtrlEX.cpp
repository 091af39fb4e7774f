#include "gui/widgets/wxSpinCtrlEX.h"

wxSpinCtrlEX::wxSpinCtrlEX(wxWindow* parent, wxWindowID id, const wxString& value, const wxPoint& pos,
                           const wxSize& size, long style, int min, int max)
    : wxSpinCtrl(parent, id, value, pos, size, style, min, max, 0, "wxSpinCtrl")
{
    SetWindowStyle(GetWindowStyle() | wxTE_PROCESS_ENTER);
    Bind(wxEVT_CHAR, &wxSpinCtrlEX::OnChar, this, id);
}

void wxSpinCtrlEX::OnChar(wxKeyEvent& event)
{
    if (event.GetKeyCode() == WXK_RETURN)
    {
        if (GetParent() != nullptr)
            GetParent()->Navigate(wxNavigationKeyEvent::FromTab);
        SetFocus();
    }
    event.Skip();
}
