/*
 * Hands a wxImage's pixel buffer to an RgbImage, along with a reference that keeps it alive.
 */
#include "imagewx/WxImageBridge.h"

#include <memory>

RgbImage ShareWxImage(const wxImage& image)
{
    if (!image.IsOk())
        return RgbImage();
    auto keep = std::make_shared<const wxImage>(image);
    return RgbImage::Share(image.GetWidth(), image.GetHeight(), keep->GetData(), keep);
}
