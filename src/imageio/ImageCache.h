#pragma once
// The process-wide store of 128 loaded images through which base images are
// loaded and released. An image handed out by Load stays unchanged until it
// is released: a slot that is still held is never refilled. A slot serves a
// name only while the file is the one it was read from (same identity, size
// and times), so a file changed on disk is read again.

#include "core/engine/Sampling.h"
#include "core/platform/FileStamp.h"
#include "imageio/RgbImage.h"

#include <wx/string.h>

#include <cstdint>

class ImageCache
{
public:
    static constexpr int kSlots = 128;

    // The named image, from a slot that holds the file as it is now or
    // freshly read from it (PNG, JPEG, BMP or TIFF; see ImageFiles.h). Null
    // for "None", an empty name, or a file that cannot be read; also when
    // every slot is held. The pointer stays valid as long as the cache.
    RgbImage* Load(const wxString& name);
    // Gives back one hold on an image that Load returned; null is ignored.
    void Release(const RgbImage* image);
    // The file was seen to change: the next Load reads it, even when the
    // change left the stamp as it was (two writes within one clock tick).
    // Held images stay as they are.
    void Forget(const wxString& path);

    int32_t GetUseCount(const RgbImage* image) const;
    int32_t GetNextSlot() const { return nextSlot; }
    // How many file reads Load has made (a served name reads nothing).
    int64_t GetFileLoads() const { return fileLoads; }

private:
    int SlotOf(const RgbImage* image) const;

    RgbImage images[kSlots];
    wxString names[kSlots];
    FileStamp stamps[kSlots];
    int32_t useCounts[kSlots] = {};
    int32_t nextSlot = 0;
    int64_t fileLoads = 0;
};

// The one cache of the program.
ImageCache& TheImageCache();

// The engine's read-only view of an image's RGB pixels; empty for null.
BaseImageView ViewOf(const RgbImage* image);
