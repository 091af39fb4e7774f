#pragma once
// Command line of tintlathe-render.

#include "cli/RenderParams.h"
#include "imageio/AnimationWriter.h"
#include "imageio/ImageFiles.h"

#include <wx/string.h>

#include <cstddef>
#include <cstdint>
#include <vector>

struct RenderOptions
{
    wxString scriptPath;  // "-" reads standard input
    wxString output = "Samples/output0000.png";  // "-": standard output, one image
    bool outputGiven = false;  // the default is taken only in a source tree
    int32_t width = 256;
    int32_t height = 256;
    int32_t index = 0;
    int32_t minIndex = 0;
    int32_t maxIndex = 100;
    bool sequence = false;
    // --frames: the part of the sequence this process renders, END exclusive;
    // nt still runs over the whole min..max.
    bool framesGiven = false;
    int32_t firstFrame = 0;
    int32_t endFrame = 0;
    // --task K/N: chunk K (from 0) of N of min..max-1, held in firstFrame and
    // endFrame like --frames; empty when there are more chunks than frames.
    bool taskGiven = false;
    int32_t taskIndex = 0;
    int32_t taskCount = 1;
    // --missing: list the frames not on disk as complete images instead of
    // rendering; no script needed.
    bool missing = false;
    // --resume: render only the frames that are not complete images on disk
    // yet. --watch: render the one image again whenever the script or an
    // input changes, until stopped.
    bool resume = false;
    bool watch = false;
    wxString imageA = "Samples/DefaultImageA_2K.png";
    wxString imageB = "Samples/DefaultImageB_2K.png";
    wxString table = "Samples/table.txt";
    double timeLimitSeconds = 0;  // 0: none (also what a value above kLongestTimeLimit becomes)
    size_t memoryLimitBytes = 0;  // 0: the engine's default
    int pngLevel = -1;            // -1: the image library's default
    bool sandbox = false;         // for scripts one does not trust
    int32_t threads = 0;          // 0: the CPUs this process may use
    bool fastEngine = false;      // --engine fast
    bool verbose = false;         // -v: per frame, how it was rendered, its inputs and time
    bool quiet = false;           // -q: no progress line and no notes, only errors and warnings
    int jpegQuality = -1;         // --quality 1..100; -1: the image library's default (75)
    // --problem-map: a PNG template, numbered per index as -o is, for the
    // map of each frame's problem pixels; empty: none.
    wxString problemMap;
    // --animation: the sequence's frames as one .gif, .mp4 or .webm instead
    // of numbered images.
    wxString animation;  // "-": standard output
    int fps = 24;
    // --format: the images' file format (Any: by the name's
    // extension), or the animation's.
    ImageFormat imageType = ImageFormat::Any;
    bool animationFormatGiven = false;
    AnimationFormat animationFormat = AnimationFormat::Gif;
    // --set, --preset, --params, --list-params.
    ParamOptions params;
    // --trace / --trace-json X,Y: print how the script computes that pixel
    // instead of writing the image.
    enum class Trace { No, Text, Json } trace = Trace::No;
    int32_t traceX = 0;
    int32_t traceY = 0;
    // What the parse has to say before anything renders, without the
    // program's name: warnings (the output is not what was asked for) and
    // notes (nothing changes; -q drops them).
    std::vector<wxString> warnings;
    std::vector<wxString> notes;
};

// --threads takes 1 .. kMaxRenderThreads.
constexpr int32_t kMaxRenderThreads = 1024;

// About 31 years: any --time-limit above it (inf included) means no limit,
// well short of where a count of nanoseconds since boot would overflow.
constexpr double kLongestTimeLimit = 1e9;

enum class ParseOutcome
{
    Run,
    Help,     // usage was shown on request
    Version,  // the version was shown on request
    Error,  // the message says why
};

// Parses argv; on Error, message holds what to tell the user. Base images and
// table left at their defaults are looked up where the program's data is;
// paths the user gives mean the working directory.
ParseOutcome ParseRenderOptions(int argc, char** argv, RenderOptions& options, wxString& message);

// Whether folder is this program's source tree (a checkout or an unpacked
// source archive), the only place where a render without -o writes the
// default Samples/output0000.png.
bool IsSourceTree(const wxString& folder);
