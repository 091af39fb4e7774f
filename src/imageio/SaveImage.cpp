#include "imageio/SaveImage.h"

#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/utils.h>
#include <wx/wfstream.h>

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

ThreadSave_cls::ThreadSave_cls(std::atomic<unsigned char>* readyFlag, SaveOutcome* saveOutcome,
                               const wxImage& source, const wxString& target, wxBitmapType fileType)
    : wxThread(wxTHREAD_JOINABLE),
      ready(readyFlag),
      outcome(saveOutcome),
      image(source.Copy()),
      path(target.Clone()),
      type(fileType)
{
}

ThreadSave_cls::~ThreadSave_cls() = default;

wxThread::ExitCode ThreadSave_cls::Entry()
{
    outcome->succeeded = image.IsOk() && WriteThroughTemporary(image, path, type);
    outcome->path = path.Clone();
    ready->store(1, std::memory_order_release);
    return 0;
}

bool ImageSaver::SaveImage(const wxImage* image, const wxString& path)
{
    if (image == nullptr || !image->IsOk())
        return false;
    WaitUntilReady();
    saveReady.store(0, std::memory_order_relaxed);
    thread = new ThreadSave_cls(&saveReady, &outcome, *image, path, ImageTypeForPath(path));
    if (thread->Create() != wxTHREAD_NO_ERROR)
    {
        delete thread;
        thread = nullptr;
        outcome.succeeded = false;
        outcome.path = path;
        saveReady.store(1, std::memory_order_relaxed);
        return false;
    }
    if (thread->Run() != wxTHREAD_NO_ERROR)
    {
        thread = nullptr;  // created but never ran: cannot be joined
        outcome.succeeded = false;
        outcome.path = path;
        saveReady.store(1, std::memory_order_relaxed);
        return false;
    }
    return true;
}

void ImageSaver::WaitUntilReady()
{
    while (!IsReady())
        wxMilliSleep(5);
    if (thread != nullptr)
    {
        thread->Wait();
        delete thread;
        thread = nullptr;
    }
}
