#pragma once
// Writing an image file on a background thread, one save at a time. The
// thread is joined before the next save starts and before the saver goes, so
// no save thread outlives the program's use of the thread library.
//
// The format follows the extension, compared case-sensitively: png/PNG,
// jpg/jpeg/JPG/JPEG, bmp/BMP; anything else (Png, tif, none) is written as
// PNG under the name given. PNG files come from WritePng
// (ParallelPngWriter.h), on every core; JPEG and BMP from WriteJpeg and
// WriteBmp (ImageFiles.h), byte for byte what the toolkit wrote. The file is written through WriteFileReplacing
// (core/files/ReplaceFile.h): next to its target under a temporary name and
// then renamed, so the target is never left half-written; a link is
// followed, a pipe or device written directly, a folder or read-only file
// refused.

#include "core/platform/WorkerThread.h"
#include "imageio/ImageFiles.h"
#include "imageio/ParallelPngWriter.h"

#include <wx/string.h>

// Png, Jpeg or Bmp, never Any.
ImageFormat ImageFormatForPath(const wxString& path);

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
    // image is another 768 MiB. The thread only reads them; the last hold on
    // them is let go with this object, on the owner's thread. pngLevel 0..9,
    // or kDefaultPngLevel; jpegQuality 1..100, or -1 for libjpeg's default.
    ThreadSave_cls(SaveOutcome* outcome, const RgbImage& image, const wxString& path, ImageFormat format,
                   int pngLevel = kDefaultPngLevel, int jpegQuality = -1);
    ~ThreadSave_cls() override;

protected:
    void Work() override;

private:
    SaveOutcome* outcome;
    RgbImage image;
    wxString path;
    ImageFormat format;
    int pngLevel;
    int jpegQuality;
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
    // its pixels; see ThreadSave_cls), in the format given or, for Any, the
    // one ImageFormatForPath gives. An invalid image starts nothing. Returns
    // true when a save started.
    bool SaveImage(const RgbImage& image, const wxString& path, ImageFormat format = ImageFormat::Any);

    // Compression level of later PNG saves: 0..9, or kDefaultPngLevel.
    void SetPngLevel(int level) { pngLevel = level; }
    // Quality of later JPEG saves: 1..100, or -1 for libjpeg's default (75).
    void SetJpegQuality(int quality) { jpegQuality = quality; }

    bool IsReady() const { return thread == nullptr || thread->IsDone(); }
    // Blocks, polling every 5 milliseconds, until no save runs, then joins
    // the finished save thread.
    void WaitUntilReady();
    // The outcome of the last save; call once IsReady.
    const SaveOutcome& GetLastOutcome() const { return outcome; }

private:
    SaveOutcome outcome;
    int pngLevel = kDefaultPngLevel;
    int jpegQuality = -1;
    ThreadSave_cls* thread = nullptr;  // the running or finished, not yet joined, save
};
