#include "gui/frame/FrameMinSize.h"

#include <wx/frame.h>
#include <wx/sizer.h>
#include <wx/splitter.h>

#include <algorithm>

namespace
{

wxSize PaneMin(wxWindow* pane)
{
    if (pane == nullptr)
        return wxSize(0, 0);
    wxSizer* sizer = pane->GetSizer();
    return sizer != nullptr ? sizer->CalcMin() : pane->GetEffectiveMinSize();
}

}  // namespace

void ApplyFrameMinSize(wxFrame& frame, wxSplitterWindow& splitter, const wxSize& firstPane)
{
    // The splitter's own idea of its size is its panes' best sizes; what it
    // needs is room for both panes at their minimum. It keeps each pane at
    // least the larger pane's minimum.
    const wxSize first = PaneMin(splitter.GetWindow1());
    const wxSize second = PaneMin(splitter.GetWindow2());
    const int pane = std::max({first.x, second.x, splitter.GetMinimumPaneSize()});
    const wxSize border = splitter.GetSize() - splitter.GetClientSize();
    splitter.SetMinSize(wxSize(std::max(firstPane.x, pane) + splitter.GetSashSize() + pane + border.x,
                               std::max({first.y, firstPane.y, second.y}) + border.y));

    wxSizer* sizer = frame.GetSizer();
    if (sizer == nullptr)
        return;
    const wxSize least = sizer->CalcMin();
    frame.SetMinClientSize(least);
    const wxSize now = frame.GetClientSize();
    if (now.x < least.x || now.y < least.y)
        frame.SetClientSize(std::max(now.x, least.x), std::max(now.y, least.y));
}
