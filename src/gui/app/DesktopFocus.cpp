#include "gui/app/DesktopFocus.h"

#include <wx/toplevel.h>
#include <wx/utils.h>

#if defined(__WXGTK__) && defined(TINTLATHE_HAVE_X11)
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <unistd.h>

namespace
{

// The process that made a top-level window, from the property GTK sets on
// each of its windows; 0 when it is not there.
unsigned long WindowProcess(Display* x, Window window)
{
    const Atom property = XInternAtom(x, "_NET_WM_PID", True);
    if (property == None)
        return 0;
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    unsigned long pid = 0;
    if (XGetWindowProperty(x, window, property, 0, 1, False, XA_CARDINAL, &type, &format, &count, &after, &data)
            == Success
        && data != nullptr)
    {
        if (type == XA_CARDINAL && format == 32 && count == 1)
            pid = *reinterpret_cast<unsigned long*>(data);
        XFree(data);
    }
    return pid;
}

// Whether the window holding the input focus, or one of its ancestors, was
// made by this process.
bool FocusWindowIsOurs(Display* x, Window window)
{
    const unsigned long self = static_cast<unsigned long>(getpid());
    for (int depth = 0; window != None && depth < 64; ++depth)
    {
        if (WindowProcess(x, window) == self)
            return true;
        Window root = None;
        Window parent = None;
        Window* children = nullptr;
        unsigned int count = 0;
        if (!XQueryTree(x, window, &root, &parent, &children, &count))
            return false;
        if (children != nullptr)
            XFree(children);
        if (parent == root || parent == None)
            return false;
        window = parent;
    }
    return false;
}

}  // namespace

bool KeyboardFocusIsOurs(wxTopLevelWindow& window)
{
    const wxDisplayInfo info = wxGetDisplayInfo();
    if (info.type != wxDisplayX11 || info.dpy == nullptr)
        return window.IsActive();
    Display* x = static_cast<Display*>(info.dpy);
    Window focus = None;
    int revert = 0;
    XGetInputFocus(x, &focus, &revert);
    if (focus == None)
        return false;
    if (focus == PointerRoot)
        return window.IsActive();  // focus follows the pointer: ask the toolkit
    return FocusWindowIsOurs(x, focus);
}

#else

bool KeyboardFocusIsOurs(wxTopLevelWindow& window)
{
    return window.IsActive();
}

#endif
