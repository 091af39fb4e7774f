#include "imageio/SaveImage.h"

#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/utils.h>
#include <wx/wfstream.h>

#include <chrono>

namespace
{

bool WriteThroughTemporary(const wxImage& image, const wxString& path, wxBitmapType type)
{
    static std::atomic<unsigned> counter{0};
    const wxString temporary = path + wxString::Format(".%lu-%u.part", wxGetProcessId(), counter++);
    bool written = false;
    {
        wxFileOutputStream stream(temporary);
        if (!stream.IsOk())
            return false;
        written = image.SaveFile(stream, type) && stream.GetLastError() == wxSTREAM_NO_ERROR;
        written = stream.Close() && written;
    }
    if (written && wxRenameFile(temporary, path, true))
        return true;
    wxRemoveFile(temporary);
    return false;
}

// How often WaitUntilReady looks at the save thread.
constexpr std::chrono::milliseconds kSavePollInterval(5);

}  // namespace

wxBitmapType ImageTypeForPath(const wxString& path)
{
    wxString extension;
    wxFileName::SplitPath(path, nullptr, nullptr, &extension);
    if (extension == "jpg" || extension == "jpeg" || extension == "JPG" || extension == "JPEG")
        return wxBITMAP_TYPE_JPEG;
    if (extension == "bmp" || extension == "BMP")
        return wxBITMAP_TYPE_BMP;
    return wxBITMAP_TYPE_PNG;
}

ThreadSave_cls::ThreadSave_cls(SaveOutcome* saveOutcome, const wxImage& source, const wxString& target,
                               wxBitmapType fileType)
    : outcome(saveOutcome),
      image(source.Copy()),
      path(target.Clone()),
      type(fileType)
{
}

ThreadSave_cls::~ThreadSave_cls() = default;

void ThreadSave_cls::Work()
{
    outcome->succeeded = image.IsOk() && WriteThroughTemporary(image, path, type);
    outcome->path = path.Clone();
}

bool ImageSaver::SaveImage(const wxImage* image, const wxString& path)
{
    if (image == nullptr || !image->IsOk())
        return false;
    WaitUntilReady();
    thread = new ThreadSave_cls(&outcome, *image, path, ImageTypeForPath(path));
    const WorkerStart start = StartWorker(*thread);
    if (start == WorkerStart::Running)
        return true;
    if (start == WorkerStart::NotCreated)
        delete thread;
    // NotRun: created but never ran, so it cannot be joined; let go of it.
    thread = nullptr;
    outcome.succeeded = false;
    outcome.path = path;
    return false;
}

void ImageSaver::WaitUntilReady()
{
    if (thread == nullptr)
        return;
    thread->WaitUntilDone(kSavePollInterval);
    JoinFinished(thread);
}
