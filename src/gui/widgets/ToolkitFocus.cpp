#include "gui/widgets/ToolkitFocus.h"

#include <wx/toplevel.h>
#include <wx/window.h>

#ifdef __WXGTK__
#include <dlfcn.h>
#endif

bool HoldsFocus(wxWindow& window)
{
    if (wxWindow::FindFocus() == &window)
        return true;
#ifdef __WXGTK__
    // GTK is loaded by the toolkit already; its two calls are looked up
    // rather than linked, so the build needs no GTK headers.
    using GetFocus = void* (*)(void*);
    using IsAncestor = int (*)(void*, void*);
    static const auto getFocus = reinterpret_cast<GetFocus>(dlsym(RTLD_DEFAULT, "gtk_window_get_focus"));
    static const auto isAncestor = reinterpret_cast<IsAncestor>(dlsym(RTLD_DEFAULT, "gtk_widget_is_ancestor"));
    wxWindow* top = wxGetTopLevelParent(&window);
    if (getFocus == nullptr || isAncestor == nullptr || top == nullptr)
        return false;
    void* focused = getFocus(top->GetHandle());
    void* widget = window.GetHandle();
    return focused != nullptr && widget != nullptr && (focused == widget || isAncestor(focused, widget) != 0);
#else
    return false;
#endif
}
