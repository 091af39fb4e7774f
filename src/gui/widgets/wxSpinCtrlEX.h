#pragma once
// A spin control that takes over a typed value when Enter is pressed: the
// focus goes out and comes back, which makes the control check the text and
// report a changed value.
//
// The toolkit keeps typed text uncommitted until Enter or a focus change, yet
// GetValue already reads that text; CommitText takes it over on demand, so a
// command started with the text still pending sees the same value as the
// control and its listeners do.

#include <wx/spinctrl.h>

class wxSpinCtrlEX : public wxSpinCtrl
{
public:
    wxSpinCtrlEX(wxWindow* parent, wxWindowID id, const wxString& value = wxEmptyString,
                 const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
                 long style = wxSP_ARROW_KEYS, int min = 0, int max = 100);

    // These keep the committed value known; set through them, not the base.
    void SetValue(int value);
    void SetRange(int minVal, int maxVal);

    // Takes over the text as it stands (the leading number, clamped to the
    // range; no number reads as the minimum) and, when that changes the
    // committed value, sends the value-changed event as Enter would. True
    // when the value changed.
    bool CommitText();
    // The value last committed, whatever the text shows now.
    int GetCommittedValue() const { return committed; }

    // The leading whole number of text as the control reads it, clamped to
    // min ... max; text without one gives min.
    static int ParseSpinText(const wxString& text, int min, int max);

private:
    void OnChar(wxKeyEvent& event);
    void OnValueChanged(wxSpinEvent& event);

    int committed = 0;
};
