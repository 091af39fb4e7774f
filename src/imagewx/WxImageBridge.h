#pragma once
// Between the window's wxImage and the display-free RgbImage.

#include "imageio/RgbImage.h"

#include <wx/image.h>

// The image's pixels, shared: a copy of the wxImage (one more reference, no
// pixel copy) goes with the result. Make and drop the result on the thread
// that owns the wxImage: its reference count is not thread-safe. The
// window's image must not be changed through GetData while the result lives.
RgbImage ShareWxImage(const wxImage& image);
