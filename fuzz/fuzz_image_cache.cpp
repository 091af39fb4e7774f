// Base images: arbitrary bytes saved under an image file name and loaded
// through an image cache, as a base image slot loads them.
//
// The BMP decoder is ours and instrumented; PNG, JPEG and TIFF decode in the
// system's libraries, which are not, so for them libFuzzer sees our side
// only. AddressSanitizer checks every pixel buffer handed back against the
// size it claims.

#include "FuzzCommon.h"

#include "imageio/ImageCache.h"

#include <memory>
#include <string>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::Initialise(true);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
    {
        return 0;
    }
    static const char* const extensions[] = {"png", "jpg", "bmp", "tif"};
    static unsigned long long counter = 0;
    // The cache knows images by name: a new name for every input, so that
    // each one is really read.
    const std::filesystem::path path =
        fuzz::WorkFile("base" + std::to_string(counter++) + "." + extensions[data[0] % 4]);
    fuzz::WriteBytes(path, data + 1, size - 1);

    // A cache of its own per input keeps at most one decoded image alive.
    auto cache = std::make_unique<ImageCache>();
    const wxString name = fuzz::ToWx(path);
    RgbImage* image = cache->Load(name);
    if (image != nullptr)
    {
        const BaseImageView view = ViewOf(image);
        if (!view.Present())
        {
            fuzz::Fail("a loaded image has no pixels");
        }
        // Touch both ends of the buffer the view claims.
        const size_t bytes = static_cast<size_t>(view.width) * static_cast<size_t>(view.height) * 3;
        volatile unsigned char sink = view.data[0] ^ view.data[bytes - 1];
        (void)sink;

        if (cache->Load(name) != image || cache->GetUseCount(image) != 2)
        {
            fuzz::Fail("a second load of the same name did not share the slot");
        }
        if (cache->GetFileLoads() != 1)
        {
            fuzz::Fail("a second load of the same name read the file again");
        }
        cache->Release(image);
        cache->Release(image);
        if (cache->GetUseCount(image) != 0)
        {
            fuzz::Fail("released image still held");
        }
    }
    std::error_code ignored;
    std::filesystem::remove(path, ignored);
    return 0;
}
