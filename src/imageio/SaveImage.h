#pragma once
// Writing an image file on a background thread, one save at a time. The
// thread is joined before the next save starts and before the saver goes, so
// no save thread outlives the program's use of the thread library.
//
// The format follows the extension, compared case-sensitively: png/PNG,
// jpg/jpeg/JPG/JPEG, bmp/BMP; anything else (Png, tif, none) is written as
// PNG under the name given. The file is written through WriteFileReplacing
// (core/files/ReplaceFile.h): next to its target under a temporary name and
// then renamed, so the target is never left half-written.

#include "core/platform/WorkerThread.h"

#include <wx/image.h>
#include <wx/string.h>

wxBitmapType ImageTypeForPath(const wxString& path);

// The result of the last finished save. Written by the save thread before it
// sets its done flag (release) and read after the flag is seen (acquire).
struct SaveOutcome
{
    bool succeeded = true;
    wxString path;
};

class ThreadSave_cls : public WorkerThread
{
public:
    // Takes a deep copy of image, so the caller may change or drop its own.
    ThreadSave_cls(SaveOutcome* outcome, const wxImage& image, const wxString& path, wxBitmapType type);
    ~ThreadSave_cls() override;

protected:
    void Work() override;

private:
    SaveOutcome* outcome;
    wxImage image;
    wxString path;
    wxBitmapType type;
};

// Owns the save thread: ready while no save runs.
class ImageSaver
{
public:
    ImageSaver() = default;
    ImageSaver(const ImageSaver&) = delete;
    ImageSaver& operator=(const ImageSaver&) = delete;
    ~ImageSaver() { WaitUntilReady(); }

    // Waits for the previous save, then starts writing a copy of image to
    // path. An invalid image starts nothing. Returns true when a save started.
    bool SaveImage(const wxImage* image, const wxString& path);

    bool IsReady() const { return thread == nullptr || thread->IsDone(); }
    // Blocks, polling every 5 milliseconds, until no save runs, then joins
    // the finished save thread.
    void WaitUntilReady();
    // The outcome of the last save; call once IsReady.
    const SaveOutcome& GetLastOutcome() const { return outcome; }

private:
    SaveOutcome outcome;
    ThreadSave_cls* thread = nullptr;  // the running or finished, not yet joined, save
};
