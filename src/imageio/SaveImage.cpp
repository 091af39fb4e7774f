/*
 * Saves images on a worker thread, one at a time. A save first waits for the one before it, then
 * starts a job that holds a share of the pixels and its own copy of the path. The job encodes
 * through WriteFileReplacing and leaves its result in the saver's outcome, which has no lock: read
 * it only after WaitUntilReady.
 */
#include "imageio/SaveImage.h"

#include "core/files/ReplaceFile.h"

#include <wx/filename.h>

#include <chrono>

namespace
{

// How often WaitUntilReady looks at the save thread.
constexpr std::chrono::milliseconds kSavePollInterval(5);

}  // namespace

ImageFormat ImageFormatForPath(const wxString& path)
{
    wxString extension;
    wxFileName::SplitPath(path, nullptr, nullptr, &extension);
    if (extension == "jpg" || extension == "jpeg" || extension == "JPG" || extension == "JPEG")
        return ImageFormat::Jpeg;
    if (extension == "bmp" || extension == "BMP")
        return ImageFormat::Bmp;
    return ImageFormat::Png;
}

// Any is settled here from the extension, so Work sees a concrete format. The path is cloned so
// that the two threads share no string buffer.
ThreadSave_cls::ThreadSave_cls(SaveOutcome* saveOutcome, const RgbImage& source, const wxString& target,
                               ImageFormat fileFormat, int level, int quality)
    : outcome(saveOutcome),
      image(source),
      path(target.Clone()),
      format(fileFormat == ImageFormat::Any ? ImageFormatForPath(target) : fileFormat),
      pngLevel(level),
      jpegQuality(quality)
{
}

ThreadSave_cls::~ThreadSave_cls() = default;

void ThreadSave_cls::Work()
{
    wxString why;
    const auto write = [this](wxOutputStream& out) {
        switch (format)
        {
        case ImageFormat::Jpeg:
            return WriteJpeg(out, image, jpegQuality);
        case ImageFormat::Bmp:
            return WriteBmp(out, image);
        default:
        {
            PngWriteSettings settings;
            settings.level = pngLevel;
            return WritePng(out, image.GetData(), image.GetWidth(), image.GetHeight(), settings);
        }
        }
    };
    // The image is tested first, so an empty one never reaches the target file.
    outcome->succeeded = image.IsOk() && WriteFileReplacing(path, write, &why);
    outcome->path = path.Clone();
    outcome->reason = outcome->succeeded ? wxString() : why.Clone();
}

bool ImageSaver::SaveImage(const RgbImage& image, const wxString& path, ImageFormat format)
{
    if (!image.IsOk())
        return false;
    // The outcome and the thread pointer serve one save at a time; starting another before this
    // wait would overwrite both.
    WaitUntilReady();
    thread = new ThreadSave_cls(&outcome, image, path, format, pngLevel, jpegQuality);
    const WorkerStart start = StartWorker(*thread);
    if (start == WorkerStart::Running)
        return true;
    if (start == WorkerStart::NotCreated)
        delete thread;
    // NotRun: created but never ran, so it cannot be joined; let go of it.
    thread = nullptr;
    // Work never ran, so the failure is recorded here, where its result would have been.
    outcome.succeeded = false;
    outcome.path = path;
    outcome.reason = "no thread could be started to write it";
    return false;
}

void ImageSaver::WaitUntilReady()
{
    if (thread == nullptr)
        return;
    thread->WaitUntilDone(kSavePollInterval);
    JoinFinished(thread);
}
