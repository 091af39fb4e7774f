#pragma once
// Where the window's controls sit on the screen, written to a text file for
// programs that drive the window from outside with real clicks (the
// real-input tests): one line per control shown, "name x y width height" in
// screen pixels, and "focus name" for the control that has the keyboard
// focus ("focus none" when it is none of them). The file is rewritten, whole,
// whenever a control moves, appears or goes, or the focus moves.

#include <wx/gdicmn.h>
#include <wx/string.h>

class wxWindow;

#include <functional>
#include <utility>
#include <vector>

class WidgetMap
{
public:
    // Each entry gives a control's screen rectangle, or an empty one while
    // it is not shown.
    using Place = std::function<wxRect()>;

    explicit WidgetMap(const wxString& path) : path(path) {}
    void Add(const wxString& name, wxWindow* window);
    // A place that is no window of its own (a ribbon tool).
    void Add(const wxString& name, Place place);
    // Controls that come and go (the parameters' widgets): asked anew each
    // time.
    using Source = std::function<std::vector<std::pair<wxString, wxWindow*>>()>;
    void AddSource(Source source) { sources.push_back(std::move(source)); }
    // Places that come and go and are no windows (handles on the preview).
    using PlaceSource = std::function<std::vector<std::pair<wxString, wxRect>>()>;
    void AddPlaces(PlaceSource source) { placeSources.push_back(std::move(source)); }
    // Writes the file if anything changed since it was last written.
    void Update();
    // The file's text for the places as they are now.
    wxString Text() const;

private:
    wxString path;
    std::vector<std::pair<wxString, Place>> places;
    std::vector<std::pair<wxString, wxWindow*>> windows;
    std::vector<Source> sources;
    std::vector<PlaceSource> placeSources;
    wxString written;
};
