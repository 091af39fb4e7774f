#pragma once
// A push button that shows one of two icons and flips between them at each
// click (the link toggle of the image size). The click still travels up to
// the parent, after the state has flipped. Space and Return do not press it.

#include "gui/widgets/WidgetEX_cls.h"

#include <wx/bitmap.h>
#include <wx/button.h>

class wxBitmapToggleButtonEX : public wxButton, public WidgetEX_cls
{
public:
    // Shaped like the toolkit's bitmap toggle button; only parent, size and
    // name are used: the id is always 6006 and the label empty.
    wxBitmapToggleButtonEX(wxWindow* parent, wxWindowID id, const wxBitmap& bitmap,
                           const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
                           long style = 0, const wxValidator& validator = wxDefaultValidator,
                           const wxString& name = "button");
    ~wxBitmapToggleButtonEX() override;

    wxWindow* GetOwnerWindow() override { return this; }

    void SetArtIds(const wxString& offId, const wxString& onId);
    // Shows the icon of the current state.
    void UpdateBitmap();

    bool toggled = false;
    wxString offArtId;
    wxString onArtId;

private:
    void OnKeyDown(wxKeyEvent& event);
    void OnRightDown(wxMouseEvent& event);
    void OnClick(wxCommandEvent& event);
};
