#pragma once
// What the window does while a generation blocks it. The engine calls Poll
// every few milliseconds on the window's thread. Escape cancels only when
// this window is the active one (the key state alone is the whole
// keyboard's, whichever program has it). After a moment the busy cursor and
// a progress line appear, and the window repaints; no key press, click or
// queued command is handled until the generation ends, so nothing can change
// the script or the inputs beneath it, and typing waits in the queue.

#include <wx/stopwatch.h>
#include <wx/string.h>
#include <wx/toplevel.h>

#include <atomic>
#include <cstdint>
#include <functional>

class GenerationWait
{
public:
    GenerationWait(wxTopLevelWindow& window, std::atomic<bool>& cancel);
    ~GenerationWait();
    GenerationWait(const GenerationWait&) = delete;
    GenerationWait& operator=(const GenerationWait&) = delete;

    // Counted by the engine's bands.
    std::atomic<int32_t> rowsDone{0};
    // The image's height; 0 for a whole-image script (time only).
    int32_t height = 0;
    // Shows the progress line.
    std::function<void(const wxString&)> show;

    void Poll();
    long ElapsedMs() const { return watch.Time(); }

    // Below this a generation shows nothing: a flicker would only distract.
    static constexpr long kShowAfterMs = 300;

private:
    wxTopLevelWindow& window;
    std::atomic<bool>& cancel;
    wxStopWatch watch;
    // An Escape already down when the wait began (the one that closed a
    // dialog a moment ago) cancels nothing until it has been let go.
    bool escapeArmed = false;
    bool busy = false;
    long lastShown = 0;
    long lastRepaint = 0;
};

// Takes the key presses and clicks queued for window while it waited (the
// Escape that cancelled among them) without acting on any, so that none of
// them answers a question shown next. Paint and size are handled as usual.
void DiscardQueuedInput(wxTopLevelWindow& window);
