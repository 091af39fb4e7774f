/*
 * Collects named controls and places, some registered once and some asked for through callbacks,
 * and turns them into lines of text with their screen rectangles. Text builds the whole state
 * afresh on each call, then finds the name to report for the keyboard focus. Update compares that
 * text with the last one written and touches the file only when they differ.
 */
#include "gui/frame/WidgetMap.h"

#include "core/files/ReplaceFile.h"
#include "gui/widgets/ToolkitFocus.h"

#include <wx/window.h>

void WidgetMap::Add(const wxString& name, wxWindow* window)
{
    if (window == nullptr)
        return;
    // Kept here as well as in places, since the focus search needs the window itself. The pointer
    // is used at every later Text call, so the window must outlive this map.
    windows.emplace_back(name, window);
    Add(name, [window] { return window->IsShownOnScreen() ? window->GetScreenRect() : wxRect(); });
}

void WidgetMap::Add(const wxString& name, Place place)
{
    places.emplace_back(name, std::move(place));
}

wxString WidgetMap::Text() const
{
    wxString text;
    for (const auto& entry : places)
    {
        const wxRect rect = entry.second();
        if (!rect.IsEmpty())
            text += wxString::Format("%s %d %d %d %d\n", entry.first, rect.x, rect.y, rect.width, rect.height);
    }
    // Registered and callback windows go into one list, hidden ones included, so both focus
    // searches cover them all.
    std::vector<std::pair<wxString, wxWindow*>> all = windows;
    for (const Source& source : sources)
        for (const auto& entry : source())
        {
            all.push_back(entry);
            if (entry.second->IsShownOnScreen())
            {
                const wxRect rect = entry.second->GetScreenRect();
                text += wxString::Format("%s %d %d %d %d\n", entry.first, rect.x, rect.y, rect.width, rect.height);
            }
        }
    for (const PlaceSource& source : placeSources)
        for (const auto& entry : source())
            if (!entry.second.IsEmpty())
                text += wxString::Format("%s %d %d %d %d\n", entry.first, entry.second.x, entry.second.y,
                                         entry.second.width, entry.second.height);
    // A composite control (a spin control, a combo box) may give the focus
    // to a part of itself.
    wxString focus = "none";
    // Climbs from the focused window through its parents and stops at the first one with a name.
    for (wxWindow* focused = wxWindow::FindFocus(); focused != nullptr && focus == "none";
         focused = focused->GetParent())
        for (const auto& entry : all)
            if (entry.second == focused)
                focus = entry.first;
    // A drop-down's focus, which only GTK knows: the innermost window that
    // holds it.
    wxWindow* holder = nullptr;
    auto within = [](wxWindow* window, wxWindow* outer) {
        for (; window != nullptr; window = window->GetParent())
            if (window == outer)
                return true;
        return false;
    };
    // A later match replaces the holder only when it lies inside it: if a panel and then a combo
    // box in it both hold the focus, the combo box is named.
    if (focus == "none")
        for (const auto& entry : all)
            if ((holder == nullptr || within(entry.second, holder)) && HoldsFocus(*entry.second))
            {
                holder = entry.second;
                focus = entry.first;
            }
    return text + "focus " + focus + "\n";
}

void WidgetMap::Update()
{
    const wxString text = Text();
    // The remembered text changes only after a successful write, so a failed write is tried again
    // at the next call.
    if (text == written)
        return;
    // Readers never see half a file.
    if (WriteFileReplacing(path, std::string(text.utf8_str())))
        written = text;
}
