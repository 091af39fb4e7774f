/*
 * Searches the menu bar depth first for an item whose accelerator fits the key, and the first
 * match in menu order wins. Running it is a separate call, so a caller must rule out null in
 * between: RunMenuItem uses the item at once.
 */
#include "gui/frame/MenuShortcuts.h"

#include <wx/menu.h>

#include <memory>

namespace
{

// Meta has no flag here, so ShortcutMatches has to reject it beforehand.
int AcceleratorFlags(int modifiers)
{
    int flags = 0;
    if (modifiers & wxMOD_CONTROL)
        flags |= wxACCEL_CTRL;
    if (modifiers & wxMOD_ALT)
        flags |= wxACCEL_ALT;
    if (modifiers & wxMOD_SHIFT)
        flags |= wxACCEL_SHIFT;
    return flags;
}

int FoldCase(int keyCode)
{
    // 's' (115) becomes 115 - 97 + 65 = 83, 'S'; other codes pass unchanged.
    return keyCode >= 'a' && keyCode <= 'z' ? keyCode - 'a' + 'A' : keyCode;
}

wxMenuItem* FindIn(const wxMenu* menu, int keyCode, int modifiers)
{
    for (wxMenuItem* item : menu->GetMenuItems())
    {
        if (item->IsSubMenu())
        {
            if (wxMenuItem* found = FindIn(item->GetSubMenu(), keyCode, modifiers))
                return found;
            continue;
        }
        if (item->IsSeparator() || !item->IsEnabled())
            continue;
        // GetAccel hands over a new entry, or null for an item without a shortcut.
        const std::unique_ptr<wxAcceleratorEntry> accel(item->GetAccel());
        if (accel && ShortcutMatches(*accel, keyCode, modifiers))
            return item;
    }
    return nullptr;
}

}  // namespace

bool ShortcutMatches(const wxAcceleratorEntry& accel, int keyCode, int modifiers)
{
    // The Windows key held down makes it another chord.
    if (modifiers & wxMOD_META)
        return false;
    // Flags must be equal, so Ctrl+Shift+S does not press Ctrl+S.
    return accel.IsOk() && FoldCase(accel.GetKeyCode()) == FoldCase(keyCode) &&
           accel.GetFlags() == AcceleratorFlags(modifiers);
}

wxMenuItem* FindMenuShortcut(const wxMenuBar* bar, const wxKeyEvent& key)
{
    if (bar == nullptr)
        return nullptr;
    for (size_t i = 0; i < bar->GetMenuCount(); ++i)
    {
        if (!bar->IsEnabledTop(i))
            continue;
        if (wxMenuItem* item = FindIn(bar->GetMenu(i), key.GetKeyCode(), key.GetModifiers()))
            return item;
    }
    return nullptr;
}

void RunMenuItem(wxWindow* window, wxMenuItem* item)
{
    wxCommandEvent command(wxEVT_MENU, item->GetId());
    command.SetEventObject(window);
    if (item->IsCheckable())
    {
        // Toggled before the event goes out, so the handler reads the new state.
        item->Check(!item->IsChecked());
        command.SetInt(item->IsChecked() ? 1 : 0);
    }
    window->GetEventHandler()->ProcessEvent(command);
}
