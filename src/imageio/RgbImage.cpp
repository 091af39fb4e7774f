#include "imageio/RgbImage.h"

#include <cstdlib>
#include <new>

RgbImage::RgbImage(int32_t w, int32_t h)
{
    if (w <= 0 || h <= 0)
        return;
    const size_t bytes = static_cast<size_t>(w) * static_cast<size_t>(h) * 3;
    unsigned char* memory = new (std::nothrow) unsigned char[bytes];
    if (memory == nullptr)
        return;
    owner = std::shared_ptr<const unsigned char>(memory, std::default_delete<unsigned char[]>());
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
