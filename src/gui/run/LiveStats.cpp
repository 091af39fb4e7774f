/*
 * Times the live preview from outside the program: once the environment variable names a file that
 * opens, the shown and paint lines go through one Write into it, opened for appending so earlier
 * runs stay.
 */
#include "gui/run/LiveStats.h"

#include <wx/time.h>
#include <wx/utils.h>
#include <wx/window.h>

std::shared_ptr<LiveStats> LiveStats::FromEnvironment()
{
    wxString path;
    if (!wxGetEnv("TINTLATHE_LIVE_STATS", &path) || path.empty())
        return nullptr;
    auto stats = std::make_shared<LiveStats>(path);
    return stats->IsOpened() ? stats : nullptr;
}

void LiveStats::WatchPaints(const std::shared_ptr<LiveStats>& stats, wxWindow& view)
{
    wxWindow* window = &view;
    // The handler holds a shared_ptr, so the stats live as long as the binding does.
    view.Bind(wxEVT_PAINT, [stats, window](wxPaintEvent& event) {
        // The view's own handler draws; the time is taken after it.
        event.Skip();
        // Queued on the view, so it runs from the event loop after this paint event is done.
        window->CallAfter([stats] { stats->Painted(); });
    });
}

LiveStats::LiveStats(const wxString& path) : file(path, "a") {}

void LiveStats::Shown(const LiveRender::Counts& counts, long elapsedMs)
{
    Write(wxString::Format("shown %lld elapsed %ld started %llu cancelled %llu shown %llu",
                           static_cast<long long>(wxGetUTCTimeMillis().GetValue()), elapsedMs,
                           static_cast<unsigned long long>(counts.started),
                           static_cast<unsigned long long>(counts.cancelled),
                           static_cast<unsigned long long>(counts.shown)));
}

void LiveStats::Painted()
{
    Write(wxString::Format("paint %lld", static_cast<long long>(wxGetUTCTimeMillis().GetValue())));
}

void LiveStats::Write(const wxString& line)
{
    file.Write(line + "\n");
    // Flushed per line, so a reader outside sees it at once.
    file.Flush();
}
