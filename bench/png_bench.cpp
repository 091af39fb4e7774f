// The PNG step alone: the toolkit's wxImage::SaveFile (libpng, one thread)
// against WritePng (ParallelPngWriter.h) for the same pixels, both into
// memory (no disk in the figures). Alternating pairs, medians; the file
// sizes side by side; the threads WritePng used. Each writer's file is
// decoded once by the toolkit and compared with the pixels.
// Usage: png_bench [PAIRS [LEVEL]]   (default 5 pairs, the default level;
// LEVEL 0..9 or -1)
// Run it under taskset -c 0,1 to see two cores.

#include "imagewx/ImageHandlers.h"
#include "core/platform/Platform.h"
#include "imageio/ParallelPngWriter.h"

#include <wx/image.h>
#include <wx/imagpng.h>
#include <wx/init.h>
#include <wx/log.h>
#include <wx/mstream.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace
{

using Clock = std::chrono::steady_clock;

// The smooth case: red rises from left to right and green from top to bottom over a constant blue.
// Dividing by side - 1 makes the last column and row reach exactly 255 (x = 1023 of 1024), so side
// must be at least 2.
wxImage Gradient(int side)
{
    wxImage image(side, side);
    unsigned char* p = image.GetData();
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x, p += 3)
        {
            p[0] = static_cast<unsigned char>(255 * x / (side - 1));
            p[1] = static_cast<unsigned char>(255 * y / (side - 1));
            p[2] = static_cast<unsigned char>(128);
        }
    return image;
}

// What a heavy trigonometric script makes: interference of fast waves, a
// little grain on top.
wxImage Trigonometry(int side)
{
    wxImage image(side, side);
    unsigned char* p = image.GetData();
    // A fixed seed gives the same grain on every run, so file sizes can be compared between runs.
    uint32_t seed = 12345;
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x, p += 3)
        {
            // u and v run from 0 to just under 8 at any side, so a larger image samples the same
            // picture more finely.
            const double u = 8.0 * x / side, v = 8.0 * y / side;
            const double w = std::sin(u * v * 3.1) + std::cos(u * 7.3 - std::sin(v * 5.7) * 4.0);
            seed = seed * 1664525u + 1013904223u;
            // The top three bits give 0..7, shifted to -4..3. It is drawn once per pixel, so the
            // three channels share it.
            const int grain = static_cast<int>(seed >> 29) - 4;
            for (int c = 0; c < 3; ++c)
            {
                const double value = 127.5 + 127.5 * std::sin(w * 2.3 + c * 2.09 + std::tan(0.3 * std::sin(u + v)));
                // The grain can leave the byte range: 254 + 3 is 257 and is clamped to 255, where
                // a bare cast would wrap to 1.
                p[c] = static_cast<unsigned char>(std::clamp(static_cast<int>(value) + grain, 0, 255));
            }
        }
    return image;
}

// Sorts its own copy, so the caller's order stays. An even count averages the middle two: 1, 2, 3,
// 10 gives 2.5. The list must not be empty.
double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 != 0 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

double Seconds(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Decodes the written bytes with the toolkit, whichever writer made them. The dimensions are
// compared first, so memcmp runs only over buffers of equal length, three bytes a pixel.
bool SameAsDecoded(const wxMemoryOutputStream& file, const wxImage& image)
{
    std::vector<char> bytes(file.GetSize());
    file.CopyTo(bytes.data(), bytes.size());
    wxMemoryInputStream in(bytes.data(), bytes.size());
    wxImage back(in, wxBITMAP_TYPE_PNG);
    return back.IsOk() && back.GetWidth() == image.GetWidth() && back.GetHeight() == image.GetHeight() &&
           std::memcmp(back.GetData(), image.GetData(), size_t(image.GetWidth()) * image.GetHeight() * 3) == 0;
}

}  // namespace

int main(int argc, char** argv)
{
    wxInitializer initializer;
    if (!initializer.IsOk())
        return 1;
    // Keeps the toolkit's own messages out of the table; failures show through the return values
    // checked below.
    wxLog::SetLogLevel(wxLOG_FatalError);
    RegisterImageHandlers();
    // At least one pair, because Median needs a value and the decoding check runs in the first
    // pair.
    const int pairs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    const int level = argc > 2 ? std::atoi(argv[2]) : kDefaultPngLevel;
    if (level < kDefaultPngLevel || level > 9)
    {
        std::fprintf(stderr, "level must be -1..9\n");
        return 2;
    }
    std::printf("CPUs this process may use: %d; %d pairs a case; level %d%s\n", static_cast<int>(UsableCpuCount()), pairs, level,
                level == kDefaultPngLevel ? " (zlib's default, 6)" : "");
    std::printf("%-13s %10s %10s %7s %12s %12s %7s %7s %7s\n", "case", "wx s", "ours s", "speedup", "wx bytes",
                "ours bytes", "size", "threads", "strips");

    const struct
    {
        const char* name;
        wxImage (*make)(int);
    } kinds[] = {{"gradient", Gradient}, {"trigonometry", Trigonometry}};
    bool allSame = true;
    for (const int side : {1024, 2048, 4096})
        for (const auto& kind : kinds)
        {
            wxImage image = kind.make(side);
            // At the default level the option stays unset, which leaves the choice to the
            // toolkit's PNG handler.
            if (level != kDefaultPngLevel)
                image.SetOption(wxIMAGE_OPTION_PNG_COMPRESSION_LEVEL, level);
            PngWriteSettings settings;
            settings.level = level;
            std::vector<double> wxTimes, ourTimes;
            size_t wxBytes = 0, ourBytes = 0;
            PngWriteReport report;
            for (int i = 0; i < pairs; ++i)
            {
                // Which writer goes first alternates, so neither always
                // meets a warm or a cold cache.
                for (int turn = 0; turn < 2; ++turn)
                {
                    // Pair 0 runs ours then wx, pair 1 wx then ours: with i = 1 and turn = 0 the
                    // comparison is true == false, so wx goes first.
                    const bool ours = (turn == 0) == (i % 2 == 0);
                    // A new stream for each turn, so GetSize counts one file and both writers
                    // start from an empty buffer.
                    wxMemoryOutputStream out;
                    const Clock::time_point start = Clock::now();
                    const bool ok = ours ? WritePng(out, image.GetData(), side, side, settings, &report)
                                         : image.SaveFile(out, wxBITMAP_TYPE_PNG);
                    // Read before the result check and the decoding, so neither is in the figure.
                    const double took = Seconds(start);
                    if (!ok)
                    {
                        std::fprintf(stderr, "%s failed\n", ours ? "WritePng" : "SaveFile");
                        return 1;
                    }
                    (ours ? ourTimes : wxTimes).push_back(took);
                    (ours ? ourBytes : wxBytes) = out.GetSize();
                    // Only the first pair is decoded, once for each writer. A mismatch is noted
                    // and the run goes on, so the remaining cases still print; the exit code
                    // reports it at the end.
                    if (i == 0 && !SameAsDecoded(out, image))
                    {
                        std::fprintf(stderr, "%s: %s decodes to other pixels\n", kind.name, ours ? "ours" : "wx");
                        allSame = false;
                    }
                }
            }
            const double wxMedian = Median(wxTimes), ourMedian = Median(ourTimes);
            char name[32];
            std::snprintf(name, sizeof(name), "%s %d", kind.name, side);
            // Speedup is wx over ours: 0.9 s against 0.3 s prints 3.0x. Size is ours relative to
            // wx: 1050 bytes against 1000 prints +5.00%. The name takes 17 columns and the first
            // time 6, which together match the header's 13 and 10. Threads and strips come from
            // the last WritePng call of the case.
            std::printf("%-17s %6.3f %10.3f %6.1fx %12zu %12zu %+6.2f%% %7d %7d\n", name, wxMedian, ourMedian,
                        wxMedian / ourMedian, wxBytes, ourBytes, 100.0 * (double(ourBytes) / double(wxBytes) - 1),
                        report.threads, report.strips);
            // Shows each row as its case ends, even when the output goes to a pipe or file.
            std::fflush(stdout);
        }
    std::printf(allSame ? "every file decoded to its pixels\n" : "SOME FILES DECODED WRONG\n");
    return allSame ? 0 : 1;
}
