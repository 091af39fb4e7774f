#include "imagewx/IconResample.h"

#include <algorithm>
#include <cmath>

namespace
{

// Bounds of one target pixel's source rectangle, in source pixels.
struct Span
{
    float begin;
    float end;
};

// Weighted mean of channel c (stride values apart) over the rectangle, each
// source pixel weighted by the area of it that the rectangle covers. Rows
// outside the source add weight but nothing to the total, so they read as
// zero. The steps go from one pixel boundary to the next: stepping by 1 from
// a fractional start would give a fully covered pixel only the weight of the
// first, partly covered one. Sums are in double so that a flat area keeps its
// exact value through the truncation.
unsigned char BoxMean(const unsigned char* values, int stride, int c, int width, int height, Span xs, Span ys)
{
    double sum = 0;
    double total = 0;
    for (float y = ys.begin; y < ys.end; y = std::floor(y) + 1.0f)
    {
        const float wy = std::min(ys.end, std::floor(y) + 1.0f) - y;
        // floor, not truncation: the strip just above row 0 lies outside.
        const int row = static_cast<int>(std::floor(y));
        if (row < 0 || row >= height)
        {
            sum += static_cast<double>((xs.end - xs.begin) * wy);
            continue;
        }
        const unsigned char* line = values + static_cast<size_t>(row) * width * stride;
        for (float x = xs.begin; x < xs.end; x = std::floor(x) + 1.0f)
        {
            const int column = static_cast<int>(x);
            const float w = (std::min(xs.end, std::floor(x) + 1.0f) - x) * wy;
            sum += w;
            if (column < width)
                total += static_cast<double>(w) * line[static_cast<size_t>(column) * stride + c];
        }
    }
    if (!(sum > 0))
        return 0;
    return static_cast<unsigned char>(total / sum);
}

}  // namespace

wxImage ResampleIcon(const wxImage& source, int width, int height)
{
    if (!source.IsOk() || width < 1 || height < 1)
        return wxImage();

    wxImage image = source;
    if (image.HasMask())
    {
        image = source.Copy();
        const unsigned char mr = image.GetMaskRed();
        const unsigned char mg = image.GetMaskGreen();
        const unsigned char mb = image.GetMaskBlue();
        // An existing alpha channel is kept where the mask does not apply, so
        // a half-transparent pixel does not turn opaque.
        if (!image.HasAlpha())
        {
            image.SetAlpha();
            std::fill_n(image.GetAlpha(), static_cast<size_t>(image.GetWidth()) * image.GetHeight(),
                        static_cast<unsigned char>(wxIMAGE_ALPHA_OPAQUE));
        }
        const unsigned char* rgb = image.GetData();
        unsigned char* alpha = image.GetAlpha();
        const size_t count = static_cast<size_t>(image.GetWidth()) * image.GetHeight();
        for (size_t i = 0; i < count; ++i)
            if (rgb[i * 3] == mr && rgb[i * 3 + 1] == mg && rgb[i * 3 + 2] == mb)
                alpha[i] = wxIMAGE_ALPHA_TRANSPARENT;
        image.SetMask(false);
    }

    const int sourceWidth = image.GetWidth();
    const int sourceHeight = image.GetHeight();
    const float fw = static_cast<float>(sourceWidth);
    const float fh = static_cast<float>(sourceHeight);
    const float tw = static_cast<float>(width);
    const float th = static_cast<float>(height);
    // Compared in integers, so that a square icon asked for at a square size
    // never takes the stretched path with its rounding.
    const bool sameAspect = static_cast<long long>(width) * sourceHeight
                            == static_cast<long long>(height) * sourceWidth;
    const float k = (tw / th) / (fw / fh);

    const bool hasAlpha = image.HasAlpha();
    wxImage target(width, height, false);
    if (hasAlpha)
        target.SetAlpha();
    const unsigned char* rgb = image.GetData();
    const unsigned char* alpha = image.GetAlpha();
    unsigned char* outRgb = target.GetData();
    unsigned char* outAlpha = target.GetAlpha();

    for (int i = 0; i < height; ++i)
    {
        Span ys;
        if (sameAspect)
            ys = {static_cast<float>(i) / th * fh, static_cast<float>(i + 1) / th * fh};
        else
            ys = {((static_cast<float>(i) / th - 0.5f) * k + 0.5f) * fh,
                  ((static_cast<float>(i + 1) / th - 0.5f) * k + 0.5f) * fh};
        for (int j = 0; j < width; ++j)
        {
            const Span xs = {static_cast<float>(j) / tw * fw, static_cast<float>(j + 1) / tw * fw};
            const size_t at = static_cast<size_t>(i) * width + j;
            for (int c = 0; c < 3; ++c)
                outRgb[at * 3 + c] = BoxMean(rgb, 3, c, sourceWidth, sourceHeight, xs, ys);
            if (hasAlpha)
                outAlpha[at] = BoxMean(alpha, 1, 0, sourceWidth, sourceHeight, xs, ys);
        }
    }
    return target;
}
