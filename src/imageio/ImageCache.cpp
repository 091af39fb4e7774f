#include "imageio/ImageCache.h"

#include "core/files/NoFile.h"
#include "imageio/ImageFiles.h"

#include <wx/filename.h>

RgbImage* ImageCache::Load(const wxString& name)
{
    if (IsNoFile(name) || name.empty())
        return nullptr;
    // Taken before the read: a write that lands during it changes the stamp,
    // and the next Load reads the file again.
    const FileStamp stamp = StampOf(name);
    for (int i = 0; i < kSlots; ++i)
        if (stamp.exists && names[i] == name && stamps[i] == stamp && images[i].IsOk())
        {
            ++useCounts[i];
            return &images[i];
        }

    // Take the slots in turn, passing over the ones still held.
    int slot = -1;
    for (int step = 0; step < kSlots; ++step)
    {
        const int candidate = (nextSlot + step) % kSlots;
        if (useCounts[candidate] == 0)
        {
            slot = candidate;
            break;
        }
    }
    if (slot < 0)
        return nullptr;

    // Only regular files: a folder is no image.
    if (!stamp.exists)
        return nullptr;
    ++fileLoads;
    // The slot's old image goes first, so a full cache never holds one image
    // more than its slots while the next is read.
    images[slot] = RgbImage();
    names[slot].clear();
    RgbImage loaded = ReadImageFile(name);
    if (!loaded.IsOk())
        return nullptr;
    images[slot] = loaded;
    names[slot] = name;
    stamps[slot] = stamp;
    nextSlot = (slot + 1) % kSlots;
    ++useCounts[slot];
    return &images[slot];
}

void ImageCache::Release(const RgbImage* image)
{
    const int slot = SlotOf(image);
    if (slot >= 0 && useCounts[slot] > 0)
        --useCounts[slot];
}

void ImageCache::Forget(const wxString& path)
{
    wxFileName wanted(path);
    wanted.MakeAbsolute();
    for (int i = 0; i < kSlots; ++i)
    {
        wxFileName name(names[i]);
        name.MakeAbsolute();
        if (!names[i].empty() && name.GetFullPath() == wanted.GetFullPath())
            stamps[i] = FileStamp();
    }
}

int32_t ImageCache::GetUseCount(const RgbImage* image) const
{
    const int slot = SlotOf(image);
    return slot >= 0 ? useCounts[slot] : 0;
}

int ImageCache::SlotOf(const RgbImage* image) const
{
    if (image == nullptr)
        return -1;
    for (int i = 0; i < kSlots; ++i)
        if (&images[i] == image)
            return i;
    return -1;
}

ImageCache& TheImageCache()
{
    static ImageCache cache;
    return cache;
}

BaseImageView ViewOf(const RgbImage* image)
{
    BaseImageView view;
    if (image != nullptr && image->IsOk())
    {
        view.data = image->GetData();
        view.width = image->GetWidth();
        view.height = image->GetHeight();
    }
    return view;
}
