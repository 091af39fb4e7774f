#pragma once
// The run of a numbered sequence in the window: the start (an output name,
// the overwrite question), a generation on idle for each frame, each shown
// frame saved under its numbered name, the progress in the message box, and
// the line it leaves there when it ends. The runner decides what comes next;
// the window renders and saves.

#include "core/sequence/SequenceRunner.h"
#include "gui/run/GenerationReason.h"

#include <wx/stopwatch.h>
#include <wx/gdicmn.h>
#include <wx/string.h>
#include <wx/window.h>

#include <cstdint>
#include <functional>

class TopPanel_cls;

struct SequenceHost
{
    // The overwrite question's parent.
    wxWindow* parent = nullptr;
    // Before a run: playing stops, typed sizes count.
    std::function<void()> prepare;
    std::function<wxString()> messageText;
    std::function<void(const wxString&)> setMessageText;
    // A line below the message box's text.
    std::function<void(const wxString&)> appendMessage;
    // Starts writing the image on show to path; false when that failed (and
    // was reported, and the run has stopped).
    std::function<bool(const wxString& path)> saveImage;
    std::function<void(GenerationReason)> requestGeneration;
    // The ribbon's toggle: its running look, or back to unchecked.
    std::function<void(bool running)> showRunning;
    // The size every frame is rendered at, for resuming.
    std::function<wxSize()> imageSize;
};

class SequenceSession
{
public:
    SequenceSession(TopPanel_cls& top, SequenceHost host);

    bool IsActive() const { return runner.IsActive(); }
    // Starts a run once the output name is known and, if files would be
    // overwritten, the user has agreed; otherwise puts the toggle back.
    // resume: no question; frames already on disk as whole images of the
    // size are kept, and only the others are rendered.
    void Start(bool resume = false);
    // Ends the run, puts the toggle back and says what was written.
    // complete: the range was done to its end.
    void Stop(bool complete = false);
    // The message box during a run: this frame's messages, where the frames
    // go, and frame k of N with the elapsed and remaining time.
    void ShowProgress(const wxString& frameMessages);
    // The frame for index is on show: save it and move the index on.
    void FrameShown(int32_t index);
    // A single image is being written, not a frame.
    void ImageSaving() { runner.ImageSaving(); }
    // The last write failed: adds where the run stopped to message and ends
    // the run; false when the write was not one of a run's frames.
    bool SaveFailed(wxString& message);
    // The line a finished run leaves below the next image's messages.
    const wxString& EndNote() const { return endNote; }
    void ForgetEndNote() { endNote.clear(); }

private:
    wxString MakeEndNote(const wxString& runNote, bool complete) const;

    TopPanel_cls& top;
    SequenceHost host;
    SequenceRunner runner;
    // The running sequence: its clock, where it writes (and the warning for a
    // name without a number), the names written first and last.
    wxStopWatch clock;
    wxString header;
    wxString firstName;
    wxString lastName;
    wxString endNote;
};
