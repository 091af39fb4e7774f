/*
 * Fills a menu from the example folders and ties each item to its script by number: the item's id
 * less ID_MENU_EXAMPLE_FIRST is its index in scripts, which OnChoose uses to find the path.
 */
#include "gui/frame/ExamplesMenu.h"

#include "gui/Ids.h"

#include <wx/intl.h>
#include <wx/menu.h>
#include <wx/window.h>

ExamplesMenu::ExamplesMenu(wxWindow* window, wxMenu* menu, const std::vector<wxString>& folders,
                           std::function<void(const wxString&)> onChoose)
    : submenu(menu), choose(std::move(onChoose))
{
    constexpr size_t kMaxEntries = ID_MENU_EXAMPLE_LAST - ID_MENU_EXAMPLE_FIRST + 1;
    for (const wxString& folder : folders)
    {
        const std::vector<ExampleScript> found = ListExampleScripts(folder);
        if (found.empty())
            continue;
        if (!scripts.empty())
            submenu->AppendSeparator();
        for (const ExampleScript& script : found)
        {
            // The id range is inclusive and fixed, so no item may get an id past
            // ID_MENU_EXAMPLE_LAST.
            if (scripts.size() == kMaxEntries)
                break;
            wxString label = script.label;
            // A single ampersand would mark a shortcut letter; "A & B" must be passed as "A && B".
            label.Replace("&", "&&");
            submenu->Append(ID_MENU_EXAMPLE_FIRST + static_cast<int>(scripts.size()), label);
            scripts.push_back(script);
        }
    }
    if (scripts.empty())
        submenu->Append(wxID_ANY, _("No examples found"))->Enable(false);
    window->Bind(wxEVT_MENU, &ExamplesMenu::OnChoose, this, ID_MENU_EXAMPLE_FIRST, ID_MENU_EXAMPLE_LAST);
}

void ExamplesMenu::OnChoose(wxCommandEvent& event)
{
    const size_t index = static_cast<size_t>(event.GetId() - ID_MENU_EXAMPLE_FIRST);
    if (index < scripts.size())
        choose(scripts[index].path);
}
