/*
 * Gives an image its pixels in three ways: memory allocated here, a malloc buffer taken over, or
 * memory that something else keeps alive. In each case the release hangs on a shared owner, which
 * the copies of the image hold together. Only the allocating constructor sets the writable
 * pointer.
 */
#include "imageio/RgbImage.h"

#include "core/platform/PageMemory.h"

#include <cstdlib>
#include <new>

namespace
{

// Below this an image shares the heap; above, a mapping of its own keeps the
// image cache's memory what its images hold (see PageMemory.h).
constexpr size_t kPagedBytes = 64 * 1024;

}  // namespace

RgbImage::RgbImage(int32_t w, int32_t h)
{
    if (w <= 0 || h <= 0)
        return;
    const size_t bytes = static_cast<size_t>(w) * static_cast<size_t>(h) * 3;
    unsigned char* memory = nullptr;
    try
    {
        // 100 x 100 pixels take 30000 bytes and come from the heap; 200 x 200 take 120000, above
        // 65536, and get pages. The deleter must match the choice, and the one for pages carries
        // the byte count because FreePages needs it.
        if (bytes >= kPagedBytes)
        {
            memory = static_cast<unsigned char*>(AllocatePages(bytes));
            if (memory != nullptr)
                owner = std::shared_ptr<const unsigned char>(memory, [bytes](const unsigned char* p) {
                    FreePages(const_cast<unsigned char*>(p), bytes);
                });
        }
        else
        {
            memory = new unsigned char[bytes];
            owner = std::shared_ptr<const unsigned char>(memory, std::default_delete<unsigned char[]>());
        }
    }
    catch (const std::bad_alloc&)
    {
        // The control block could not be made; the deleter has freed memory.
        return;
    }
    if (memory == nullptr)
        return;
    width = w;
    height = h;
    pixels = memory;
    writable = memory;
}

RgbImage RgbImage::Adopt(int32_t w, int32_t h, unsigned char* mallocPixels)
{
    RgbImage image;
    if (mallocPixels == nullptr)
        return image;
    // Ownership is taken before the sizes are checked, so a buffer with a bad size is still freed.
    image.owner = std::shared_ptr<const unsigned char>(mallocPixels, [](const unsigned char* p) {
        std::free(const_cast<unsigned char*>(p));
    });
    if (w <= 0 || h <= 0)
        return image;
    image.width = w;
    image.height = h;
    image.pixels = mallocPixels;
    return image;
}

RgbImage RgbImage::Share(int32_t w, int32_t h, const unsigned char* data, std::shared_ptr<const void> keep)
{
    RgbImage image;
    if (data == nullptr || w <= 0 || h <= 0)
        return image;
    image.width = w;
    image.height = h;
    image.pixels = data;
    image.owner = std::move(keep);
    return image;
}
