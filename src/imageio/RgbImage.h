#pragma once
// An image of 8-bit red, green, blue pixels, rows from the top, with no
// alpha: what the engine reads from base images and what the savers write.
// Copies share the pixels (the reference count is thread-safe); the pixels
// of a shared image are never changed.

#include <cstdint>
#include <memory>

class RgbImage
{
public:
    RgbImage() = default;
    // width x height pixels, not initialised; empty when a size is not
    // positive or memory runs out.
    RgbImage(int32_t width, int32_t height);

    // Takes over pixels from malloc (the engine's buffers); freed with free.
    static RgbImage Adopt(int32_t width, int32_t height, unsigned char* mallocPixels);
    // Pixels someone else owns, kept alive by owner for as long as any copy
    // of the image lives.
    static RgbImage Share(int32_t width, int32_t height, const unsigned char* pixels,
                          std::shared_ptr<const void> owner);

    bool IsOk() const { return pixels != nullptr && width > 0 && height > 0; }
    int32_t GetWidth() const { return width; }
    int32_t GetHeight() const { return height; }
    const unsigned char* GetData() const { return pixels; }
    // Only for the one who made the image, before it is shared.
    unsigned char* GetWritableData() { return writable; }

private:
    int32_t width = 0;
    int32_t height = 0;
    const unsigned char* pixels = nullptr;
    unsigned char* writable = nullptr;
    std::shared_ptr<const void> owner;
};
