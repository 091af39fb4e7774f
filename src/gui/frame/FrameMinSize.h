#pragma once
// The main window's smallest size: the one at which every control still has
// its best size (or the minimum it was given), so that nothing is squeezed,
// clipped or gone. Measured from the controls themselves, it follows the
// language and the font.

class wxFrame;
class wxSplitterWindow;

#include <wx/gdicmn.h>

// Sets the frame's minimum from its sizer, with the splitter counted as its
// two panes side by side: the first at least firstPane (its size with
// nothing cut short, which may be more than the least its sizer allows),
// the second at its sizer's minimum, each at least the splitter's minimum
// pane size. A frame smaller than that grows to it. Called again whenever a
// panel is shown or hidden.
void ApplyFrameMinSize(wxFrame& frame, wxSplitterWindow& splitter, const wxSize& firstPane);
