#pragma once
// For the drag benchmark and the tests that watch renders from outside: with
// TINTLATHE_LIVE_STATS naming a file, every live image shown and every paint
// of the preview is appended to it as a line with the wall-clock time in
// milliseconds since the epoch (the clock `date +%s%N` reads):
//   shown MS elapsed MS started N cancelled N shown N
//   paint MS
// A paint's time is taken once it has been drawn.

#include "gui/run/LiveRender.h"

#include <wx/ffile.h>

#include <memory>

class wxWindow;

class LiveStats
{
public:
    // Null when the variable is not set or the file cannot be opened.
    static std::shared_ptr<LiveStats> FromEnvironment();
    // Notes every paint of the view from now on.
    static void WatchPaints(const std::shared_ptr<LiveStats>& stats, wxWindow& view);

    explicit LiveStats(const wxString& path);
    bool IsOpened() const { return file.IsOpened(); }
    void Shown(const LiveRender::Counts& counts, long elapsedMs);
    void Painted();

private:
    void Write(const wxString& line);
    wxFFile file;
};
