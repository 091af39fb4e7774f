#include "gui/frame/RecentScriptsMenu.h"

#include "gui/Ids.h"

#include <wx/intl.h>
#include <wx/menu.h>
#include <wx/window.h>

RecentScriptsMenu::RecentScriptsMenu(wxWindow* window, wxMenu* menu, const wxString& listPath,
                                     std::function<void(const wxString&)> onChoose)
    : submenu(menu), list(listPath), choose(std::move(onChoose))
{
    static_assert(ID_MENU_RECENT_LAST - ID_MENU_RECENT_FIRST + 1 == RecentFiles::kMaxEntries);
    // Bound to this handler, so the binding goes with it.
    window->Bind(wxEVT_MENU, &RecentScriptsMenu::OnChoose, this, ID_MENU_RECENT_FIRST, ID_MENU_RECENT_LAST);
    Fill();
}

void RecentScriptsMenu::Add(const wxString& path)
{
    // A list that cannot be written is no reason to stop the work; the menu
    // still has the entry for this run.
    (void)list.Add(path);
    Fill();
}

void RecentScriptsMenu::Remove(const wxString& path)
{
    (void)list.Remove(path);
    Fill();
}

wxString RecentScriptsMenu::Label(size_t index, const wxString& path)
{
    wxString escaped = path;
    escaped.Replace("&", "&&");
    // 1 to 9 are the mnemonics; the tenth is "1&0", as in other programs.
    const wxString number = index < 9 ? wxString::Format("&%zu", index + 1) : wxString("1&0");
    return number + " " + escaped;
}

void RecentScriptsMenu::Fill()
{
    while (submenu->GetMenuItemCount() > 0)
        submenu->Destroy(submenu->FindItemByPosition(0));
    const auto& entries = list.Entries();
    if (entries.empty())
    {
        submenu->Append(ID_MENU_RECENT_NONE, _("No recent scripts"))->Enable(false);
        return;
    }
    for (size_t i = 0; i < entries.size(); ++i)
        submenu->Append(ID_MENU_RECENT_FIRST + static_cast<int>(i), Label(i, entries[i]));
}

void RecentScriptsMenu::OnChoose(wxCommandEvent& event)
{
    const size_t index = static_cast<size_t>(event.GetId() - ID_MENU_RECENT_FIRST);
    if (index >= list.Entries().size())
        return;
    // A copy: choosing may change the list.
    const wxString path = list.Entries()[index];
    choose(path);
}
