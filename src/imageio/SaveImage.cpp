#include "imageio/SaveImage.h"

#include "core/files/ReplaceFile.h"

#include <wx/filename.h>

#include <chrono>

namespace
{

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
                               wxBitmapType fileType, int level)
    : outcome(saveOutcome),
      shared(source),
      path(target.Clone()),
      type(fileType),
      pngLevel(level)
{
    if (!source.IsOk())
        return;
    view = wxImage(source.GetWidth(), source.GetHeight(), source.GetData(), true);
    if (source.HasAlpha())
        view.SetAlpha(source.GetAlpha(), true);
    if (level != kDefaultPngLevel)
        view.SetOption(wxIMAGE_OPTION_PNG_COMPRESSION_LEVEL, level);
    // A JPEG quality set on the image (the renderer's --quality) goes with it.
    if (source.HasOption(wxIMAGE_OPTION_QUALITY))
        view.SetOption(wxIMAGE_OPTION_QUALITY, source.GetOptionInt(wxIMAGE_OPTION_QUALITY));
}

ThreadSave_cls::~ThreadSave_cls() = default;

void ThreadSave_cls::Work()
{
    wxString why;
    // The toolkit keeps an alpha channel, which WritePng has no place for.
    const bool ownPng = type == wxBITMAP_TYPE_PNG && !view.HasAlpha();
    const auto write = [this, ownPng](wxOutputStream& out) {
        if (!ownPng)
            return view.SaveFile(out, type);
        PngWriteSettings settings;
        settings.level = pngLevel;
        return WritePng(out, view.GetData(), view.GetWidth(), view.GetHeight(), settings);
    };
    outcome->succeeded = view.IsOk() && WriteFileReplacing(path, write, &why);
    outcome->path = path.Clone();
    outcome->reason = outcome->succeeded ? wxString() : why.Clone();
}

bool ImageSaver::SaveImage(const wxImage* image, const wxString& path, wxBitmapType type)
{
    if (image == nullptr || !image->IsOk())
        return false;
    WaitUntilReady();
    thread = new ThreadSave_cls(&outcome, *image, path, type == wxBITMAP_TYPE_ANY ? ImageTypeForPath(path) : type,
                                pngLevel);
    const WorkerStart start = StartWorker(*thread);
    if (start == WorkerStart::Running)
        return true;
    if (start == WorkerStart::NotCreated)
        delete thread;
    // NotRun: created but never ran, so it cannot be joined; let go of it.
    thread = nullptr;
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
