#pragma once
// A numbered sequence as a state machine, apart from the window that shows
// it: frames first ... end-1 are rendered one after the other, each saved
// under its numbered name; a frame that cannot be shown or written ends the
// run. The window renders and saves; the runner says what comes next.

#include <wx/string.h>

#include <cstdint>
#include <functional>

class SequenceRunner
{
public:
    bool IsActive() const { return active; }

    // Starts at first. When the first two frames would be written to the
    // same file (an output name without a number), Note() says so for the
    // whole run; end is the range's end as it reads now.
    // To resume a run, keep tells which frames are done already (a whole
    // image on disk): they are passed over, here and after each frame.
    void Start(int32_t first, int32_t end, const wxString& firstName, const wxString& secondName,
               std::function<bool(int32_t index)> keep = {});
    // Where the run starts: first, or the first frame not kept; when every
    // frame is kept the run has not started (IsActive() is false).
    int32_t StartIndex() const { return startIndex; }
    // Ends the run (the toggle, Escape, or a frame that could not be made).
    void Stop();

    // What follows a frame handed to the saver.
    struct Next
    {
        int32_t index = 0;     // the index the window shows next
        bool finished = false;  // that was the last frame: the run has stopped
    };
    // Frame `index` is being written; end is the range's end as it reads
    // now (the user may change it during the run). After the last frame the
    // index goes back to 0.
    Next FrameSaving(int32_t index, int32_t end);
    // A single image is being written, not a frame.
    void ImageSaving() { savingIndex = -1; }

    // The frame whose write is under way or last finished, -1 for a single
    // image: where a failed write stopped the run.
    int32_t SavingIndex() const { return savingIndex; }

    // The warning shown below each frame's messages during the run.
    const wxString& Note() const { return note; }

    // Frames handed to the saver since Start, and how many the range holds
    // (as the end read at the last frame, or at Start).
    // Kept frames are in neither count.
    int64_t FramesWritten() const { return written; }
    int64_t FramesPlanned() const { return planned; }
    // Frames passed over because keep said they were done.
    int64_t FramesKept() const { return kept; }
    // The last frame handed to the saver could not be written after all.
    void FrameNotWritten()
    {
        if (written > 0)
            --written;
    }

private:
    bool active = false;
    // The next frame from index on that is not kept (end when none is).
    int32_t NextToRender(int64_t index, int32_t end);
    void Plan(int32_t end);

    int32_t firstIndex = 0;
    int32_t startIndex = 0;
    std::function<bool(int32_t)> keep;
    int64_t kept = 0;
    int64_t written = 0;
    int64_t planned = 0;
    int32_t savingIndex = -1;
    wxString note;
};
