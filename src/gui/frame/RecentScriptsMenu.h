#pragma once
// File > Open Recent: the scripts last opened or saved, newest first, kept
// in a list file beside the settings. The menu follows the list; choosing an
// entry hands its path to the window, which asks and opens.

#include "core/files/RecentFiles.h"

#include <wx/event.h>
#include <wx/string.h>

#include <functional>

class wxMenu;
class wxWindow;

class RecentScriptsMenu : public wxEvtHandler
{
public:
    // submenu is filled now and whenever the list changes; the window gets
    // the entries' menu events. An empty listPath keeps the list in memory.
    RecentScriptsMenu(wxWindow* window, wxMenu* submenu, const wxString& listPath,
                      std::function<void(const wxString& path)> choose);
    RecentScriptsMenu(const RecentScriptsMenu&) = delete;
    RecentScriptsMenu& operator=(const RecentScriptsMenu&) = delete;

    // A script opened or saved, and one found gone.
    void Add(const wxString& path);
    void Remove(const wxString& path);

    const RecentFiles& List() const { return list; }
    wxMenu* Menu() const { return submenu; }

    // The entry's label: its number as the mnemonic, then the path.
    static wxString Label(size_t index, const wxString& path);

private:
    void Fill();
    void OnChoose(wxCommandEvent& event);

    wxMenu* submenu;
    RecentFiles list;
    std::function<void(const wxString&)> choose;
};
