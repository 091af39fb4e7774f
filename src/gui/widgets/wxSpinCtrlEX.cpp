#include "gui/widgets/wxSpinCtrlEX.h"

#include <algorithm>
#include <cwchar>

wxSpinCtrlEX::wxSpinCtrlEX(wxWindow* parent, wxWindowID id, const wxString& value, const wxPoint& pos,
                           const wxSize& size, long style, int min, int max)
    : wxSpinCtrl(parent, id, value, pos, size, style, min, max, 0, "wxSpinCtrl")
{
    SetWindowStyle(GetWindowStyle() | wxTE_PROCESS_ENTER);
#ifdef __WXGTK3__
    // GTK's theme gives each +/- button the width of a push button, which
    // makes a five-digit field about 126 pixels wide; squeezed smaller by a
    // sizer it draws its buttons clipped and complains. Slimmer buttons let
    // the field be as narrow as its digits need.
    GTKApplyCssStyle("spinbutton button { padding-left: 2px; padding-right: 2px; min-width: 14px; }"
                     "spinbutton entry { padding-left: 4px; padding-right: 2px; min-width: 0; }");
    InvalidateBestSize();
#endif
    committed = wxSpinCtrl::GetValue();
    Bind(wxEVT_CHAR, &wxSpinCtrlEX::OnChar, this, id);
    Bind(wxEVT_SPINCTRL, &wxSpinCtrlEX::OnValueChanged, this, id);
}

void wxSpinCtrlEX::SetValue(int value)
{
    wxSpinCtrl::SetValue(value);
    committed = std::clamp(value, GetMin(), GetMax());
}

void wxSpinCtrlEX::SetRange(int minVal, int maxVal)
{
    wxSpinCtrl::SetRange(minVal, maxVal);
    committed = std::clamp(committed, GetMin(), GetMax());
}

int wxSpinCtrlEX::ParseSpinText(const wxString& text, int min, int max)
{
    const wxWCharBuffer wide = text.wc_str();
    const wchar_t* start = wide.data();
    wchar_t* end = nullptr;
    const long long value = std::wcstoll(start, &end, 10);
    if (end == start)
        return min;
    // An overflow saturates, which the clamp then takes to the nearer bound.
    return static_cast<int>(std::clamp<long long>(value, min, max));
}

bool wxSpinCtrlEX::CommitText()
{
    const int value = ParseSpinText(GetTextValue(), GetMin(), GetMax());
    // Also rewrites the text when only its spelling differs ("0300", "300px").
    wxSpinCtrl::SetValue(value);
    if (value == committed)
        return false;
    committed = value;
    wxSpinEvent event(wxEVT_SPINCTRL, GetId());
    event.SetEventObject(this);
    event.SetPosition(value);
    ProcessWindowEvent(event);
    return true;
}

void wxSpinCtrlEX::OnValueChanged(wxSpinEvent& event)
{
    committed = event.GetPosition();
    event.Skip();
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
