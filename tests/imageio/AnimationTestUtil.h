#pragma once
// Frames for the animation tests and a reader of a GIF's block structure.

#include <wx/imaggif.h>
#include <wx/image.h>
#include <wx/wfstream.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

using Frame = std::vector<uint8_t>;

// A smooth colour gradient that moves with t: far more than 256 colours.
inline Frame GradientFrame(int width, int height, int t)
{
    Frame rgb(size_t(width) * size_t(height) * 3);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            uint8_t* p = &rgb[(size_t(y) * size_t(width) + size_t(x)) * 3];
            // Runs from 0 in the first column to exactly 255 in the last. The divisors here and in
            // the next line require a width and height of at least 2.
            p[0] = uint8_t((x * 255) / (width - 1));
            p[1] = uint8_t((y * 255) / (height - 1));
            // Falls by 127 across the row and by 5 for each step of t. The last column holds 128 -
            // 5t, so t may go up to 25 before the value wraps and breaks the gradient.
            p[2] = uint8_t(255 - (x * 255) / (width - 1) / 2 - t * 5);
        }
    return rgb;
}

// The gradient: red and green across and down, blue drifting
// with t from a flat 128 to a ramp across, so that each frame's colours
// lie on a surface of their own and all frames together fill a volume.
inline Frame DriftingGradient(int width, int height, int t, int frames)
{
    Frame rgb(size_t(width) * size_t(height) * 3);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            uint8_t* p = &rgb[(size_t(y) * size_t(width) + size_t(x)) * 3];
            const double nx = double(x) / (width - 1), ny = double(y) / (height - 1), nt = double(t) / frames;
            p[0] = uint8_t(255 * nx);
            p[1] = uint8_t(255 * ny);
            p[2] = uint8_t(255 * (1 - nx) * nt + 128 * (1 - nt));
        }
    return rgb;
}

// What a GIF file says about itself, block by block.
struct GifLayout
{
    // Set only when the walk reaches the trailer and the trailer is the very last byte.
    bool valid = false;
    int width = 0;
    int height = 0;
    bool globalTable = false;
    // Counted in entries of three bytes; 0 without a table.
    int globalTableSize = 0;
    bool loopsForever = false;
    int localTables = 0;
    int images = 0;
    std::vector<int> delays;  // one per graphic control extension
};

inline GifLayout ReadGifLayout(const std::string& bytes)
{
    GifLayout layout;
    // An index past the end reads as 0, so a truncated file does not cause a read out of bounds
    // here.
    auto at = [&bytes](size_t i) { return i < bytes.size() ? uint8_t(bytes[i]) : uint8_t(0); };
    // Sub-blocks are a length byte followed by that many bytes, closed by a zero length. For the
    // bytes 2, a, b, 0 the loop moves i by 3 and the last step moves it past the zero.
    auto skipSubBlocks = [&](size_t& i) {
        while (i < bytes.size() && at(i) != 0)
            i += size_t(at(i)) + 1;
        ++i;
    };
    // 13 bytes are the 6 of the signature and the 7 of the screen descriptor. GIF stores 16-bit
    // numbers low byte first.
    if (bytes.size() < 13 || bytes.compare(0, 6, "GIF89a") != 0)
        return layout;
    layout.width = at(6) | (at(7) << 8);
    layout.height = at(8) | (at(9) << 8);
    layout.globalTable = (at(10) & 0x80) != 0;
    // The low three bits n stand for 2^(n+1) entries: 7 gives 256, so the blocks start at 13 + 768
    // = 781.
    layout.globalTableSize = layout.globalTable ? 1 << ((at(10) & 7) + 1) : 0;
    size_t i = 13 + size_t(layout.globalTableSize) * 3;
    // Each pass consumes one whole block. An unknown block type or running out of bytes ends the
    // walk with valid still false.
    while (i < bytes.size())
    {
        const uint8_t kind = at(i);
        if (kind == 0x3b)
        {
            layout.valid = i + 1 == bytes.size();
            break;
        }
        if (kind == 0x21)
        {
            const uint8_t label = at(i + 1);
            // The delay follows the introducer, label, block size and flags, hence offset 4.
            if (label == 0xf9)
                layout.delays.push_back(at(i + 4) | (at(i + 5) << 8));
            // The name fills offsets 3 to 13, then come a sub-block of length 3, its id 1 and the
            // repeat count, where 0 means forever.
            if (label == 0xff && bytes.compare(i + 3, 11, "NETSCAPE2.0") == 0 && at(i + 14) == 3 && at(i + 15) == 1)
                layout.loopsForever = (at(i + 16) | (at(i + 17) << 8)) == 0;
            i += 2;
            skipSubBlocks(i);
        }
        else if (kind == 0x2c)
        {
            ++layout.images;
            const uint8_t flags = at(i + 9);
            // Separator, four 16-bit position and size fields and the flags make 10 bytes.
            i += 10;
            if (flags & 0x80)
            {
                ++layout.localTables;
                i += size_t(1 << ((flags & 7) + 1)) * 3;
            }
            ++i;  // minimum code size
            skipSubBlocks(i);
        }
        else
            break;
    }
    return layout;
}

// Every frame of a GIF, decoded by the toolkit.
inline std::vector<wxImage> DecodeGif(const wxString& path)
{
    // Handlers are registered for the whole process, so the GIF one is added only if absent;
    // wxImage then owns it.
    if (wxImage::FindHandler(wxBITMAP_TYPE_GIF) == nullptr)
        wxImage::AddHandler(new wxGIFHandler);
    std::vector<wxImage> images;
    wxFileInputStream counting(path);
    const int count = wxImage::GetImageCount(counting, wxBITMAP_TYPE_GIF);
    for (int i = 0; i < count; ++i)
    {
        wxImage image;
        // A frame that cannot be decoded is left out, so callers compare the number of images with
        // the number they wrote.
        if (image.LoadFile(path, wxBITMAP_TYPE_GIF, i))
            images.push_back(image);
    }
    return images;
}

struct Errors
{
    double meanAbs = 0;  // per channel value
    int maxAbs = 0;
    double meanAbsBox = 0;  // of 4 x 4 box averages: what the eye sees
};

// Root mean square difference over all channel values, scaled to 0..1:
// the figure ImageMagick's compare -metric RMSE prints in brackets.
inline double Rmse(const Frame& source, const wxImage& decoded)
{
    const uint8_t* got = decoded.GetData();
    double total = 0;
    for (size_t i = 0; i < source.size(); ++i)
    {
        const double d = (double(source[i]) - double(got[i])) / 255.0;
        total += d * d;
    }
    return std::sqrt(total / double(source.size()));
}

// How far a decoded frame is from its source, per channel value.
inline Errors Compare(const Frame& source, const wxImage& decoded)
{
    const int width = decoded.GetWidth(), height = decoded.GetHeight();
    const uint8_t* got = decoded.GetData();
    Errors errors;
    double total = 0;
    // The source sets the range, so both images must have the same size.
    for (size_t i = 0; i < source.size(); ++i)
    {
        const int d = std::abs(int(source[i]) - int(got[i]));
        total += d;
        errors.maxAbs = std::max(errors.maxAbs, d);
    }
    errors.meanAbs = total / double(source.size());
    double boxTotal = 0;
    int boxes = 0;
    // Only whole boxes count: leftover columns and rows are skipped, and an image needs at least 4
    // x 4 pixels to have an average.
    for (int by = 0; by + 4 <= height; by += 4)
        for (int bx = 0; bx + 4 <= width; bx += 4)
            for (int c = 0; c < 3; ++c)
            {
                int want = 0, have = 0;
                for (int y = by; y < by + 4; ++y)
                    for (int x = bx; x < bx + 4; ++x)
                    {
                        const size_t at = (size_t(y) * size_t(width) + size_t(x)) * 3 + size_t(c);
                        want += source[at];
                        have += got[at];
                    }
                // Errors are summed with their sign before the absolute value is taken. Dither
                // that is 8 too high on half the pixels and 8 too low on the rest gives 0; a band
                // 8 too high throughout gives 8.
                boxTotal += std::abs(want - have) / 16.0;
                ++boxes;
            }
    errors.meanAbsBox = boxTotal / boxes;
    return errors;
}
