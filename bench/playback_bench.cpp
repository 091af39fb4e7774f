// Prints the rate at which playing a sequence can show new frames (the
// background renderer, frame after frame, into the frame cache) at 256 and
// 512 pixels square, and the memory the cache holds afterwards.
// Usage: playback_bench [SCRIPT [FRAMES]]   (default Samples/Default.txt, 48)

#include "core/files/TextDecoding.h"
#include "core/sequence/FrameCache.h"
#include "core/sequence/PlaybackPlan.h"
#include "core/sequence/SequenceRange.h"
#include "imagewx/ImageHandlers.h"
#include "imageio/PlaybackRenderer.h"

#include <wx/init.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

// Renders the frames of one script in index order through a PlaybackRenderer and moves each into a
// FrameCache, then copies the cached frames out ten times over. The two loops are timed apart, so
// one line of output sets the rendering rate beside the rate for frames already held. A frame
// passes through Start, WaitForFrame, Collect and Insert before the next one starts. The exit code
// tells the failures apart: 1 for the toolkit, 2 for the script file, 3 for a start the renderer
// refuses, 4 for a script error.
int main(int argc, char** argv)
{
    wxInitializer initializer;
    if (!initializer.IsOk())
        return 1;
    RegisterImageHandlers();
    const wxString path = argc > 1 ? wxString(argv[1]) : wxString("Samples/Default.txt");
    // atoi gives 0 for text without a number, and max lifts that and negatives to 1, so there is a
    // frame to time.
    const int32_t frames = argc > 2 ? std::max(1, std::atoi(argv[2])) : 48;
    std::string bytes;
    if (!ReadFileBytes(path, bytes))
    {
        std::fprintf(stderr, "cannot read %s\n", static_cast<const char*>(path.utf8_str()));
        return 2;
    }
    const wxString script = ScriptTextFromBytes(bytes);
    std::printf("script %s, frames 0..%d of the range 0..100, cache bound %.1f GiB\n",
                static_cast<const char*>(path.utf8_str()), frames - 1,
                double(FrameCache::DefaultBound()) / double(uint64_t(1) << 30));

    for (int32_t side : {256, 512})
    {
        // Renderer and cache are new for each size, so no 256 frame counts in the 512 figures;
        // both are built before the clock starts.
        PlaybackRenderer renderer(nullptr);
        FrameCache cache(FrameCache::DefaultBound());
        const PlayRange range = PlayRangeFor(0, 100);
        cache.SetRange(range.first, range.end);
        const auto start = std::chrono::steady_clock::now();
        for (int32_t index = 0; index < frames; ++index)
        {
            GenerationSettings settings;
            settings.request.scriptText = script;
            settings.request.width = side;
            settings.request.height = side;
            settings.request.seqIndex = index;
            settings.request.nt = NormalizedTime(index, 0, 100);
            settings.baseImageNames[0] = "Samples/DefaultImageA_2K.png";
            settings.baseImageNames[1] = "Samples/DefaultImageB_2K.png";
            settings.tableName = "Samples/table.txt";
            if (!renderer.Start(index, 0, settings))
                return 3;
            renderer.WaitForFrame();
            RenderedFrame frame;
            renderer.Collect(frame);
            if (frame.result.scriptError)
            {
                std::fprintf(stderr, "%s\n", static_cast<const char*>(frame.result.messageText.utf8_str()));
                return 4;
            }
            // The pixels are moved out, so frame.result must not be read for them afterwards.
            cache.Insert(index, std::make_shared<PixelBuffer>(std::move(frame.result.pixels)), 0);
        }
        // Taken before the copying loop, so it covers rendering and inserting only.
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        const double rate = frames / seconds;
        // A second loop comes from the cache: what showing a frame costs there
        // (the window copies each into the image it shows).
        const auto loopStart = std::chrono::steady_clock::now();
        unsigned sum = 0;  // read back, so the copies cannot be left out
        for (int round = 0; round < 10; ++round)
            for (int32_t index = 0; index < frames; ++index)
                if (FramePtr frame = cache.Find(index))
                {
                    const size_t size = size_t(FrameCache::FrameBytes(*frame));
                    // Memory from malloc must not go to delete, hence the deleter.
                    std::unique_ptr<unsigned char, FreeDeleter> copy(static_cast<unsigned char*>(std::malloc(size)));
                    std::memcpy(copy.get(), frame->data.get(), size);
                    sum += copy.get()[size / 2];
                }
        // The 10 matches the rounds above: 48 frames make 480 copies, which in 0.1 s prints as
        // 4800 frames/s.
        const double cachedRate =
            10.0 * frames / std::chrono::duration<double>(std::chrono::steady_clock::now() - loopStart).count();
        // min caps the playback figure: 60 rendered frames/s print as 24.0 fps, 15 as 15.0.
        std::printf("%dx%d: first loop %.1f frames/s (rendered; a 24 fps playback shows %.1f fps), "
                    "cached loop %.0f frames/s possible (check %u); cache holds %zu frames, %.1f MiB\n",
                    side, side, rate, std::min(rate, 24.0), cachedRate, sum, cache.Count(),
                    double(cache.Bytes()) / (1 << 20));
    }
    return 0;
}
