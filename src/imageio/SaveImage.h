#pragma once
// Writing an image file on a background thread, one save at a time. The
// thread is joined before the next save starts and before the saver goes, so
// no save thread outlives the program's use of the thread library.
//
// The format follows the extension, compared case-sensitively: png/PNG,
// jpg/jpeg/JPG/JPEG, bmp/BMP; anything else (Png, tif, none) is written as
// PNG under the name given. PNG files come from WritePng
// (ParallelPngWriter.h), on every core; an image with alpha, JPEG and BMP
// from the toolkit. The file is written through WriteFileReplacing
// (core/files/ReplaceFile.h): next to its target under a temporary name and
// then renamed, so the target is never left half-written; a link is
// followed, a pipe or device written directly, a folder or read-only file
// refused.

#include "core/platform/WorkerThread.h"
#include "imageio/ParallelPngWriter.h"

#include <wx/image.h>
#include <wx/string.h>

wxBitmapType ImageTypeForPath(const wxString& path);

// The result of the last finished save. Written by the save thread before it
// sets its done flag (release) and read after the flag is seen (acquire).
struct SaveOutcome
{
    bool succeeded = true;
    wxString path;
    // Why it failed, in words ("the disk is full"); may be empty.
    wxString reason;
};

class ThreadSave_cls : public WorkerThread
{
public:
    // Shares image's pixels instead of copying them: a copy of a 16384 x 16384
    // image is another 768 MiB. The caller may drop its image or change it
    // through wxImage's methods (they unshare first), never through GetData,
    // until the save is done. pngLevel 0..9, or kDefaultPngLevel.
    ThreadSave_cls(SaveOutcome* outcome, const wxImage& image, const wxString& path, wxBitmapType type,
                   int pngLevel = kDefaultPngLevel);
    ~ThreadSave_cls() override;

protected:
    void Work() override;

private:
    SaveOutcome* outcome;
    // Keeps the pixels alive; only the owner's thread touches its reference count.
    wxImage shared;
    // A second image over the same pixels that the save thread alone uses:
    // saving writes into the image's own record, which must not be the
    // caller's while the caller may still read it.
    wxImage view;
    wxString path;
    wxBitmapType type;
    int pngLevel;
};

// Owns the save thread: ready while no save runs.
class ImageSaver
{
public:
    ImageSaver() = default;
    ImageSaver(const ImageSaver&) = delete;
    ImageSaver& operator=(const ImageSaver&) = delete;
    ~ImageSaver() { WaitUntilReady(); }

    // Waits for the previous save, then starts writing image to path (sharing
    // its pixels; see ThreadSave_cls), in the format type or, when that is
    // wxBITMAP_TYPE_ANY, the one ImageTypeForPath gives. An invalid image
    // starts nothing. Returns true when a save started.
    bool SaveImage(const wxImage* image, const wxString& path, wxBitmapType type = wxBITMAP_TYPE_ANY);

    // Compression level of later PNG saves: 0..9, or kDefaultPngLevel.
    void SetPngLevel(int level) { pngLevel = level; }

    bool IsReady() const { return thread == nullptr || thread->IsDone(); }
    // Blocks, polling every 5 milliseconds, until no save runs, then joins
    // the finished save thread.
    void WaitUntilReady();
    // The outcome of the last save; call once IsReady.
    const SaveOutcome& GetLastOutcome() const { return outcome; }

private:
    SaveOutcome outcome;
    int pngLevel = kDefaultPngLevel;
    ThreadSave_cls* thread = nullptr;  // the running or finished, not yet joined, save
};
