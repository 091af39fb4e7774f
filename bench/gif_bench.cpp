// Encoding an animated GIF: the time the writer takes for the frames given
// and for Finish (palettes, dithering, compression; no rendering), the file
// size, how many frames carry their own colour table, and the worst frame's
// root mean square error against its source (0..1, as ImageMagick's
// compare -metric RMSE prints it in brackets).
// Usage: gif_bench [FRAMES [SIZE [OUT_FOLDER]]]   (default 100 frames of
// 512 x 512, written to the temporary folder and removed)
// Two cases: a gradient whose colours drift from frame to frame, and a
// turning colour wheel whose frames all hold much the same colours.

#include "imageio/AnimationOutput.h"

#include <wx/filename.h>
#include <wx/gifdecod.h>
#include <wx/image.h>
#include <wx/init.h>
#include <wx/wfstream.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace
{

using Frame = std::vector<uint8_t>;

// Red follows x and green follows y in every frame; only blue changes with t. It starts as a flat
// 128 and tilts towards the left edge: at t = 50 of 100 it runs from 191 on the left to 63 or 64
// on the right. Each value is a mix of numbers within 0..255, so no clamp is needed. The side must
// be at least 2, or the division by side - 1 fails.
Frame DriftingGradient(int side, int t, int frames)
{
    Frame rgb(size_t(side) * size_t(side) * 3);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
        {
            uint8_t* p = &rgb[(size_t(y) * size_t(side) + size_t(x)) * 3];
            const double nx = double(x) / (side - 1), ny = double(y) / (side - 1), nt = double(t) / frames;
            p[0] = uint8_t(255 * nx);
            p[1] = uint8_t(255 * ny);
            p[2] = uint8_t(255 * (1 - nx) * nt + 128 * (1 - nt));
        }
    return rgb;
}

// The angle grows by 2 * pi / frames per frame, 3.6 degrees for 100 frames, so the last frame
// stops one step short of the first. Blue depends only on the distance from the centre and stays
// still, reaching about 180 in the corners. Green trails red by a third of a turn, twisted further
// with distance.
Frame TurningWheel(int side, int t, int frames)
{
    Frame rgb(size_t(side) * size_t(side) * 3);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
        {
            uint8_t* p = &rgb[(size_t(y) * size_t(side) + size_t(x)) * 3];
            const double nx = double(x) / (side - 1) - 0.5, ny = double(y) / (side - 1) - 0.5;
            const double a = std::atan2(ny, nx) + 2 * M_PI * t / frames;
            const double r = std::sqrt(nx * nx + ny * ny);
            p[0] = uint8_t(std::clamp(128 + 127 * std::cos(a), 0.0, 255.0));
            p[1] = uint8_t(std::clamp(128 + 127 * std::cos(a - 2.094 + r * 6), 0.0, 255.0));
            p[2] = uint8_t(std::clamp(255 * r, 0.0, 255.0));
        }
    return rgb;
}

// Walks the blocks of a GIF file and counts the images whose descriptor announces a colour table
// of their own.
int LocalTables(const std::string& bytes)
{
    // Reads past the end give 0, so a file cut short ends the walk instead of reading outside the
    // string.
    auto at = [&bytes](size_t i) { return i < bytes.size() ? uint8_t(bytes[i]) : uint8_t(0); };
    // Steps over a chain of data sub-blocks: a length byte, that many bytes, and so on up to a
    // zero length, which is passed as well.
    auto skip = [&](size_t& i) {
        while (i < bytes.size() && at(i) != 0)
            i += size_t(at(i)) + 1;
        ++i;
    };
    // The header and screen descriptor take 13 bytes, and the flags at byte 10 tell whether a
    // global table follows. Its size is 3 bytes for each of 2^(n+1) colours: flags of 0x87 give 3
    // << 8 = 768, so the blocks start at 781.
    size_t i = 13 + ((at(10) & 0x80) ? size_t(3) << ((at(10) & 7) + 1) : 0);
    int tables = 0;
    while (i < bytes.size() && at(i) != 0x3b)
    {
        if (at(i) == 0x21)
        {
            // An extension: its introducer and label, then sub-blocks.
            i += 2;
            skip(i);
        }
        else if (at(i) == 0x2c)
        {
            // The flags are the last of the descriptor's 10 bytes and must be read before moving
            // on.
            const uint8_t flags = at(i + 9);
            i += 10;
            if (flags & 0x80)
            {
                ++tables;
                i += size_t(3) << ((flags & 7) + 1);
            }
            // One byte with the starting code size stands between the table and the compressed
            // data.
            ++i;
            skip(i);
        }
        else
            break;
    }
    return tables;
}

}  // namespace

int main(int argc, char** argv)
{
    wxInitializer initializer;
    if (!initializer.IsOk())
        return 1;
    const int frames = argc > 1 ? std::max(1, std::atoi(argv[1])) : 100;
    // The lower limit also keeps side - 1 above zero in the frame makers.
    const int side = argc > 2 ? std::clamp(std::atoi(argv[2]), 16, 4096) : 512;
    const wxString folder = argc > 3 ? wxString(argv[3]) : wxFileName::GetTempDir();
    const struct
    {
        const char* name;
        Frame (*make)(int, int, int);
    } cases[] = {{"drifting gradient", DriftingGradient}, {"turning wheel", TurningWheel}};

    std::printf("%d frames of %dx%d\n", frames, side, side);
    for (const auto& c : cases)
    {
        // The case's position in the array numbers the file, so c has to be a reference to the
        // element and not a copy.
        const wxString path = folder + wxFileName::GetPathSeparator() + wxString::Format("gif_bench_%d.gif", int(&c - cases));
        AnimationSettings settings;
        settings.width = side;
        settings.height = side;
        wxString error;
        auto writer = CreateAnimationWriter(path, settings, error);
        if (!writer)
        {
            std::fprintf(stderr, "%s\n", static_cast<const char*>(error.utf8_str()));
            return 2;
        }
        double seconds = 0;
        for (int t = 0; t < frames; ++t)
        {
            // Made before the clock starts, so drawing the frame is not charged to the writer.
            const Frame frame = c.make(side, t, frames);
            const auto start = std::chrono::steady_clock::now();
            const bool added = writer->AddFrame(frame.data());
            seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            if (!added)
            {
                std::fprintf(stderr, "%s\n", static_cast<const char*>(writer->Error().utf8_str()));
                return 3;
            }
        }
        const auto start = std::chrono::steady_clock::now();
        // Has to come before the file is read back, and its time belongs to the encoding.
        if (!writer->Finish())
        {
            std::fprintf(stderr, "%s\n", static_cast<const char*>(writer->Error().utf8_str()));
            return 3;
        }
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

        std::ifstream in(static_cast<const char*>(path.fn_str()), std::ios::binary);
        // The extra parentheses keep this from being parsed as a function declaration.
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        double worst = 0;
        {
            wxFileInputStream stream(path);
            wxGIFDecoder decoder;
            if (decoder.LoadGIF(stream) != wxGIF_OK || decoder.GetFrameCount() != unsigned(frames))
            {
                std::fprintf(stderr, "the GIF written does not decode\n");
                return 4;
            }
            for (int t = 0; t < frames; ++t)
            {
                wxImage image;
                decoder.ConvertToImage(unsigned(t), &image);
                // Drawn again rather than kept, as the makers depend only on their arguments; 100
                // frames of 512 x 512 would hold about 79 MB.
                const Frame source = c.make(side, t, frames);
                double sum = 0;
                for (size_t i = 0; i < source.size(); ++i)
                {
                    const double d = (double(source[i]) - double(image.GetData()[i])) / 255.0;
                    sum += d * d;
                }
                // A frame off by 51 in every byte has an error of 51 / 255 = 0.2. The largest is
                // kept, so one bad frame is not averaged away.
                worst = std::max(worst, std::sqrt(sum / double(source.size())));
            }
        }
        wxRemoveFile(path);
        std::printf("%-18s encode %6.3f s  file %8.1f KiB  own tables %3d  worst frame RMSE %.4f\n", c.name, seconds,
                    double(bytes.size()) / 1024.0, LocalTables(bytes), worst);
    }
    return 0;
}
