#pragma once
// File > Examples: the example scripts that ship with the program (Samples/
// and docs/examples/, where the program's data is found), a group each.
// Choosing one hands its path to the window, which asks about unsaved
// changes and opens a copy as a new script.

#include "core/files/ExampleScripts.h"

#include <wx/event.h>
#include <wx/string.h>

#include <functional>
#include <vector>

class wxMenu;
class wxWindow;

class ExamplesMenu : public wxEvtHandler
{
public:
    // folders: where to look, in menu order.
    ExamplesMenu(wxWindow* window, wxMenu* submenu, const std::vector<wxString>& folders,
                 std::function<void(const wxString& path)> choose);
    ExamplesMenu(const ExamplesMenu&) = delete;
    ExamplesMenu& operator=(const ExamplesMenu&) = delete;

    const std::vector<ExampleScript>& Scripts() const { return scripts; }
    wxMenu* Menu() const { return submenu; }

private:
    void OnChoose(wxCommandEvent& event);

    wxMenu* submenu;
    std::vector<ExampleScript> scripts;
    std::function<void(const wxString&)> choose;
};
