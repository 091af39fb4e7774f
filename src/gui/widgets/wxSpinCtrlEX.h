#pragma once
// A spin control that takes over a typed value when Enter is pressed: the
// focus goes out and comes back, which makes the control check the text and
// report a changed value.

#include <wx/spinctrl.h>

class wxSpinCtrlEX : public wxSpinCtrl
{
public:
    wxSpinCtrlEX(wxWindow* parent, wxWindowID id, const wxString& value = wxEmptyString,
                 const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
                 long style = wxSP_ARROW_KEYS, int min = 0, int max = 100);

private:
    void OnChar(wxKeyEvent& event);
};
