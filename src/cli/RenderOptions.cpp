/*
 * Turns the command line of the renderer into a filled RenderOptions, or into one message that
 * says why it was refused. Parameter arguments are taken out first, wxCmdLineParser reads the rest
 * against a table, and a chain of reading steps then moves each group into options, checks it and
 * stops at the first failure. Later steps rely on fields set by earlier ones: the pixel to trace
 * is compared with the clamped size, and a task's chunk is cut from the min..max already read.
 * Defaults are whatever the caller's RenderOptions holds, since an absent option leaves its field
 * alone. Remarks that do not stop a render collect in options.warnings and options.notes.
 */
#include "cli/RenderOptions.h"

#include "core/engine/ImageLimits.h"
#include "core/files/DataFolders.h"
#include "core/sequence/FrameChunks.h"
#include "imageio/AnimationWriter.h"

#include "core/Version.h"
#include "imageio/SaveImage.h"

#include <wx/cmdline.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/msgout.h>

#include <vector>

#include <algorithm>
#include <cstdio>
#include <limits>

namespace
{

// The long names are the keys that the reading steps pass to parser.Found(), so renaming an entry
// means renaming it there too. The value type must also match the variable read: NUMBER goes into
// a long, DOUBLE into a double. Ranges and defaults in the help texts are plain words; the checks
// are in the steps below and have to be changed along with them. SCRIPT is optional to wx because
// --missing works without one; ReadTaskAndMissing asks for it in the other cases. The
// wxCMD_LINE_NONE entry ends the table and must stay last.
const wxCmdLineEntryDesc kOptions[] = {
    {wxCMD_LINE_SWITCH, "h", "help", "show this help", wxCMD_LINE_VAL_NONE, wxCMD_LINE_OPTION_HELP},
    {wxCMD_LINE_SWITCH, "V", "version", "show the version and exit", wxCMD_LINE_VAL_NONE, 0},
    {wxCMD_LINE_OPTION, "o", "output",
     "output template, numbered per index; required except in the program's source tree, where it is "
     "Samples/output0000.png; \"-\" writes the one image to "
     "standard output (PNG unless --format says otherwise); a link is followed, a pipe or device written directly",
     wxCMD_LINE_VAL_STRING, 0},
    {wxCMD_LINE_OPTION, nullptr, "format",
     "file format of the output, whatever its name: png, jpeg or bmp for images; gif, mp4 or webm for --animation "
     "(default: by the extension; PNG, or GIF for an animation, on standard output)",
     wxCMD_LINE_VAL_STRING, 0},
    {wxCMD_LINE_OPTION, nullptr, "width", "image width, 16..16384 (default 256)", wxCMD_LINE_VAL_NUMBER, 0},
    {wxCMD_LINE_OPTION, nullptr, "height", "image height, 16..16384 (default 256)", wxCMD_LINE_VAL_NUMBER, 0},
    {wxCMD_LINE_OPTION, nullptr, "index", "sequence index (default 0)", wxCMD_LINE_VAL_NUMBER, 0},
    {wxCMD_LINE_OPTION, nullptr, "min", "first index of the sequence (default 0)", wxCMD_LINE_VAL_NUMBER, 0},
    {wxCMD_LINE_OPTION, nullptr, "max", "end index of the sequence, not rendered (default 100)",
     wxCMD_LINE_VAL_NUMBER, 0},
    {wxCMD_LINE_SWITCH, nullptr, "sequence", "render and save every index from min to max-1",
     wxCMD_LINE_VAL_NONE, 0},
    {wxCMD_LINE_OPTION, nullptr, "frames",
     "FIRST:END, render only indices FIRST to END-1 of the min..max sequence, nt still over the whole range "
     "(implies --sequence)",
     wxCMD_LINE_VAL_STRING, 0},
    {wxCMD_LINE_OPTION, nullptr, "task",
     "K/N, render only chunk K of N of min..max-1, K counted from 0 as Slurm numbers array tasks (0/N to N-1/N); "
     "chunk sizes differ by at most one, nt still over the whole range (implies --sequence)",
     wxCMD_LINE_VAL_STRING, 0},
    {wxCMD_LINE_SWITCH, nullptr, "missing",
     "render nothing: list the frames of min..max-1 (or of --frames or --task) that are not on disk as complete "
     "images of --width x --height, one file name per line; exit 1 if any, 0 if none (no SCRIPT needed)",
     wxCMD_LINE_VAL_NONE, 0},
    {wxCMD_LINE_SWITCH, nullptr, "resume",
     "render only the frames of min..max-1 (or of --frames or --task) that are not on disk as complete images of "
     "--width x --height yet; a frame cut short is rendered again (implies --sequence)",
     wxCMD_LINE_VAL_NONE, 0},
    {wxCMD_LINE_SWITCH, nullptr, "watch",
     "render the image, then again whenever the script, a base image or the table changes on disk, until Ctrl+C; "
     "a script error is said and the watch goes on",
     wxCMD_LINE_VAL_NONE, 0},
    {wxCMD_LINE_OPTION, nullptr, "animation",
     "write the sequence's frames min..max-1 (or --frames) as one animation instead of numbered images: "
     "a looping GIF (256-colour palettes, shared or per frame, dithered), or an MP4 (H.264) or WebM (VP9) made by ffmpeg "
     "from the PATH; the extension (.gif, .mp4, .webm) or --format chooses; \"-\" writes it to standard output "
     "(implies --sequence)",
     wxCMD_LINE_VAL_STRING, 0},
    {wxCMD_LINE_OPTION, nullptr, "fps",
     "frames per second of --animation, 1..100 (default 24); a GIF stores delays in hundredths of a second, "
     "so it plays at 100/round(100/N) (24 gives 25)",
     wxCMD_LINE_VAL_NUMBER, 0},
    {wxCMD_LINE_OPTION, nullptr, "image-a", "base image A template, or None", wxCMD_LINE_VAL_STRING, 0},
    {wxCMD_LINE_OPTION, nullptr, "image-b", "base image B template, or None", wxCMD_LINE_VAL_STRING, 0},
    {wxCMD_LINE_OPTION, nullptr, "table", "table file template (default Samples/table.txt)",
     wxCMD_LINE_VAL_STRING, 0},
    {wxCMD_LINE_OPTION, nullptr, "time-limit",
     "cancel a frame whose script runs longer (seconds; above 1e9, or inf, means no limit); one that does not "
     "stop ends the program 0.3 s later",
     wxCMD_LINE_VAL_DOUBLE, 0},
    {wxCMD_LINE_OPTION, nullptr, "memory-limit",
     "cap on each interpreter's memory (MiB; a per-pixel script runs one per band, or one per thread)",
     wxCMD_LINE_VAL_NUMBER, 0},
    {wxCMD_LINE_OPTION, nullptr, "png-level", "PNG compression 0 (fastest) .. 9 (smallest); default 6",
     wxCMD_LINE_VAL_NUMBER, 0},
    {wxCMD_LINE_OPTION, nullptr, "quality", "JPEG quality 1 (smallest) .. 100 (best); default 75",
     wxCMD_LINE_VAL_NUMBER, 0},
    {wxCMD_LINE_SWITCH, nullptr, "sandbox",
     "for untrusted scripts: no commands, no file writes, no debug library, no modules, reads only under the "
     "working folder",
     wxCMD_LINE_VAL_NONE, 0},
    {wxCMD_LINE_OPTION, nullptr, "threads",
     "worker threads for a per-pixel script, 1..1024 (default: the CPUs this process may use); above 4, a script "
     "whose pixels do not depend on one another uses them all, any other runs as four bands, with the same image",
     wxCMD_LINE_VAL_NUMBER, 0},
    {wxCMD_LINE_OPTION, nullptr, "engine",
     "lua (the default) or fast: LuaJIT in a worker process, for the scripts it can render with the same bytes; "
     "any other renders with lua, and --verbose says why",
     wxCMD_LINE_VAL_STRING, 0},
    {wxCMD_LINE_SWITCH, "v", "verbose",
     "say on standard error, for each frame, how it was rendered and why, its inputs, its time, how many "
     "colour values were wrapped, NaN, infinite or not a number, and how many calls raised an error",
     wxCMD_LINE_VAL_NONE, 0},
    {wxCMD_LINE_OPTION, nullptr, "problem-map",
     "also write a PNG, numbered per index as -o is, marking each frame's problem pixels in the colours of the "
     "window's legend: red error, magenta NaN, cyan infinite, orange not a number, yellow wrapped; all black when "
     "there are none",
     wxCMD_LINE_VAL_STRING, 0},
    {wxCMD_LINE_SWITCH, "q", "quiet", "no progress line and no notes: only errors and warnings",
     wxCMD_LINE_VAL_NONE, 0},
    // --set and --list-params are taken out of the command line before wx
    // reads it (TakeParamArguments); these entries are for --help.
    {wxCMD_LINE_OPTION, nullptr, "set",
     "NAME=VALUE: a declared parameter's value (repeatable; colour 255,160,60 or #ffa03c, point 0.3,0.7, "
     "bool true/false/1/0, choice by value)",
     wxCMD_LINE_VAL_STRING, 0},
    {wxCMD_LINE_OPTION, nullptr, "preset", "the values of a preset kept beside the script (NAME.params.json)",
     wxCMD_LINE_VAL_STRING, 0},
    {wxCMD_LINE_OPTION, nullptr, "params", "a parameter file: its last values, and its presets for --preset",
     wxCMD_LINE_VAL_STRING, 0},
    {wxCMD_LINE_SWITCH, nullptr, "list-params",
     "list the script's parameters (name, type, default, limits, step, label) and exit; --list-params=json "
     "for programs",
     wxCMD_LINE_VAL_NONE, 0},
    {wxCMD_LINE_OPTION, nullptr, "trace",
     "X,Y: write no image; print, step by step, how the script computes pixel (X, Y) of this render (lines run, "
     "locals changed, host calls, print output, the values returned and their bytes)",
     wxCMD_LINE_VAL_STRING, 0},
    {wxCMD_LINE_OPTION, nullptr, "trace-json", "X,Y: as --trace, as JSON for programs", wxCMD_LINE_VAL_STRING, 0},
    {wxCMD_LINE_PARAM, nullptr, nullptr, "SCRIPT (\"-\" reads standard input)", wxCMD_LINE_VAL_STRING,
     wxCMD_LINE_PARAM_OPTIONAL},
    {wxCMD_LINE_NONE, nullptr, nullptr, nullptr, wxCMD_LINE_VAL_NONE, 0},
};

// Reads a whole-number option into a 32-bit field. An absent option counts as success and leaves
// value as it was, which is how the defaults survive; on false, value is unchanged too and message
// is set.
bool ReadInt32(const wxCmdLineParser& parser, const char* name, int32_t& value, wxString& message)
{
    long number = 0;
    if (!parser.Found(name, &number))
        return true;
    // Tested while still a long, because the cast would hide the excess: where long has 64 bits,
    // 4294967312 would turn into 16 and pass as a valid width.
    if (number < std::numeric_limits<int32_t>::min() || number > std::numeric_limits<int32_t>::max())
    {
        message = wxString::Format("--%s: %ld is outside the 32-bit range", name, number);
        return false;
    }
    value = static_cast<int32_t>(number);
    return true;
}

// "FIRST:END", two whole numbers; anything else is refused.
bool ParseFrames(const wxString& text, int32_t& first, int32_t& end)
{
    // Splits at the first colon, so "1:2:3" gives "1" and "2:3", and the second part then fails as
    // a number. Negative numbers are accepted here: "-5:5" gives -5 and 5. Whether FIRST lies
    // below END is left to the caller.
    const int colon = text.Find(':');
    if (colon == wxNOT_FOUND)
        return false;
    long long numbers[2] = {0, 0};
    // Blanks around either number are dropped, so "3 : 7" reads as 3 and 7.
    const wxString parts[2] = {text.Left(colon).Strip(wxString::both), text.Mid(colon + 1).Strip(wxString::both)};
    for (int i = 0; i < 2; ++i)
    {
        // An empty part, as in ":7" or "3:", is refused and not taken as 0. The numbers are parsed
        // as long long so that one beyond 32 bits can be recognised before it is narrowed.
        if (parts[i].empty() || !parts[i].ToLongLong(&numbers[i]) || numbers[i] < std::numeric_limits<int32_t>::min()
            || numbers[i] > std::numeric_limits<int32_t>::max())
            return false;
    }
    // Written after both parts have passed, so a refused text leaves first and end untouched.
    first = static_cast<int32_t>(numbers[0]);
    end = static_cast<int32_t>(numbers[1]);
    return true;
}

// Each step below reads one group of options into options and says whether
// they are acceptable; on false, message says why. They run in this order,
// so the first problem on a command line is the one reported.

// Paths and switches: nothing here can be refused.
void ReadInputs(const wxCmdLineParser& parser, RenderOptions& options)
{
    if (parser.GetParamCount() > 0)
        options.scriptPath = parser.GetParam(0);
    // The flag tells an output that was named from the default left in options.output; CheckOutput
    // needs the difference, as the default is accepted only in some folders.
    options.outputGiven = parser.Found("output", &options.output);
    // Found() leaves the string alone when the option is absent, so it is the default that goes
    // through DataPath here. A path the user typed is kept exactly as given. The same holds for
    // image B and the table.
    if (!parser.Found("image-a", &options.imageA))
        options.imageA = DataPath(options.imageA);
    if (!parser.Found("image-b", &options.imageB))
        options.imageB = DataPath(options.imageB);
    if (!parser.Found("table", &options.table))
        options.table = DataPath(options.table);
    // A plain assignment, so it has to come before the later steps: --frames, --animation, --task
    // and --resume each raise sequence to true and would be overwritten if this ran after them.
    options.sequence = parser.Found("sequence");
    options.sandbox = parser.Found("sandbox");
    options.verbose = parser.Found("verbose");
    options.quiet = parser.Found("quiet");
}

// A size outside the limits is brought inside them, and said.
int32_t ClampedSide(const char* name, int32_t value, RenderOptions& options)
{
    // With the bounds named in the help, 16 to 16384, --width 20000 becomes 16384 and the warning
    // reads "--width 20000 is more than 16384; using 16384". A value already inside the bounds
    // passes without a warning.
    const int32_t side = std::clamp(value, kMinImageSide, kMaxImageSide);
    if (side != value)
        options.warnings.push_back(wxString::Format("--%s %d is %s than %d; using %d", name, value,
                                                    value > side ? "more" : "less", side, side));
    return side;
}

// Size, index and the min..max range, then --frames, which must lie inside
// that range. Sizes out of bounds are brought inside, not refused.
bool ReadSizeAndRange(const wxCmdLineParser& parser, RenderOptions& options, wxString& message)
{
    // The chain stops at the first value that does not fit, so message describes that option and
    // the ones after it are not read.
    if (!ReadInt32(parser, "width", options.width, message) || !ReadInt32(parser, "height", options.height, message)
        || !ReadInt32(parser, "index", options.index, message) || !ReadInt32(parser, "min", options.minIndex, message)
        || !ReadInt32(parser, "max", options.maxIndex, message))
        return false;
    wxString frames;
    if (parser.Found("frames", &frames))
    {
        if (!ParseFrames(frames, options.firstFrame, options.endFrame))
        {
            message = "--frames must be FIRST:END, two whole numbers (END is not rendered), not \"" + frames + "\"";
            return false;
        }
        // END is not rendered, so it may equal --max. With --min 0 and --max 100, 90:100 is
        // accepted, while 90:101 and 5:5 are refused. Passing this test also proves that min lies
        // below max, which ReadTaskAndMissing relies on.
        if (options.firstFrame >= options.endFrame || options.firstFrame < options.minIndex
            || options.endFrame > options.maxIndex)
        {
            message = wxString::Format("--frames %d:%d must lie inside --min %d to --max %d, with FIRST below END",
                                       options.firstFrame, options.endFrame, options.minIndex, options.maxIndex);
            return false;
        }
        // From here on firstFrame and endFrame hold the frames to render; without this flag the
        // range is minIndex to maxIndex.
        options.framesGiven = true;
        options.sequence = true;
    }
    // The range checks above can still fail, so clamping comes last and adds warnings only for a
    // step that succeeds. The clamped sizes are the ones ReadTrace compares its pixel with.
    options.width = ClampedSide("width", options.width, options);
    options.height = ClampedSide("height", options.height, options);
    return true;
}

// What a frame may spend (time, memory) and how hard PNGs are squeezed.
bool ReadLimits(const wxCmdLineParser& parser, RenderOptions& options, wxString& message)
{
    double seconds = 0;
    if (parser.Found("time-limit", &seconds))
    {
        // NaN fails this too.
        if (!(seconds > 0))
        {
            message = "--time-limit must be a positive number of seconds";
            return false;
        }
        // A stored 0 stands for no limit, so a huge value or inf ends up as 0. A typed 0 never
        // gets this far, since the test above refuses it.
        options.timeLimitSeconds = seconds > kLongestTimeLimit ? 0 : seconds;
    }
    long mebibytes = 0;
    if (parser.Found("memory-limit", &mebibytes))
    {
        // The bound is the largest count that can be shifted left by 20 bits without losing any in
        // size_t. The sign is tested first, because a negative number cast to unsigned long would
        // become a huge one.
        if (mebibytes <= 0 || static_cast<unsigned long>(mebibytes) > (std::numeric_limits<size_t>::max() >> 20))
        {
            message = "--memory-limit must be a positive number of MiB";
            return false;
        }
        // Shifting by 20 multiplies by 1048576, so --memory-limit 512 stores 536870912 bytes.
        options.memoryLimitBytes = static_cast<size_t>(mebibytes) << 20;
    }
    long threads = 0;
    if (parser.Found("threads", &threads))
    {
        // Checked as a long before the cast to 32 bits, as the other numbers in this step are, so
        // an oversized value cannot wrap into the accepted range.
        if (threads < 1 || threads > kMaxRenderThreads)
        {
            message = wxString::Format("--threads must be a whole number from 1 to %d", kMaxRenderThreads);
            return false;
        }
        options.threads = static_cast<int32_t>(threads);
    }
    wxString engine;
    if (parser.Found("engine", &engine))
    {
        // The comparison is case-sensitive, unlike the one for --format: "Fast" is refused.
        if (engine != "lua" && engine != "fast")
        {
            message = "--engine must be lua or fast";
            return false;
        }
        options.fastEngine = engine == "fast";
    }
    long level = 0;
    if (parser.Found("png-level", &level))
    {
        // Level 0 is a valid choice here, so the lower bound differs from that of --threads and
        // --quality.
        if (level < 0 || level > 9)
        {
            message = "--png-level must be a whole number from 0 to 9";
            return false;
        }
        options.pngLevel = static_cast<int>(level);
    }
    long quality = 0;
    if (parser.Found("quality", &quality))
    {
        if (quality < 1 || quality > 100)
        {
            message = "--quality must be a whole number from 1 to 100";
            return false;
        }
        // NoteOutput takes a jpegQuality of 0 or more to mean that --quality was given. Values
        // stored here are at least 1, so they cannot be mistaken for the unset state.
        options.jpegQuality = static_cast<int>(quality);
    }
    return true;
}

// --format, --animation and --fps together: a format names either an image
// or an animation type, and each must fit the kind of output asked for.
bool ReadFormatAndAnimation(const wxCmdLineParser& parser, RenderOptions& options, wxString& message)
{
    long fps = 0;
    const bool fpsGiven = parser.Found("fps", &fps);
    // The range is checked before it is known whether there is an animation. So --fps 0 alone is
    // reported as out of range, while --fps 24 alone gets as far as the message that it needs
    // --animation.
    if (fpsGiven && (fps < kMinAnimationFps || fps > kMaxAnimationFps))
    {
        message = wxString::Format("--fps must be a whole number from %d to %d", kMinAnimationFps, kMaxAnimationFps);
        return false;
    }
    if (fpsGiven)
        options.fps = static_cast<int>(fps);
    wxString format;
    bool imageFormat = false;
    if (parser.Found("format", &format))
    {
        const wxString name = format.Lower();
        // Assumed to be an image format until the animation branch below takes it back; the
        // --animation check then uses this flag to refuse a pair such as --format png with
        // --animation.
        imageFormat = true;
        // Image names are compared first. Anything else is put behind "animation." to make up a
        // file name, so that AnimationFormatForPath, which also judges real output names, decides
        // which animation formats exist. A format added there is then accepted by --format as
        // well.
        if (name == "png")
            options.imageType = ImageFormat::Png;
        else if (name == "jpeg" || name == "jpg")
            options.imageType = ImageFormat::Jpeg;
        else if (name == "bmp")
            options.imageType = ImageFormat::Bmp;
        else if (AnimationFormatForPath("animation." + name, options.animationFormat))
        {
            imageFormat = false;
            options.animationFormatGiven = true;
        }
        else
        {
            message = "--format must be png, jpeg, bmp, gif, mp4 or webm, not \"" + format + "\"";
            return false;
        }
    }
    if (parser.Found("animation", &options.animation))
    {
        if (imageFormat)
        {
            message = "--format " + format + " is an image format; an --animation is gif, mp4 or webm";
            return false;
        }
        // Standard output has no extension to choose by, so the format is marked as given. This
        // skips the check of the name below, which "-" could not pass by an extension.
        if (options.animation == "-" && !options.animationFormatGiven)
            options.animationFormatGiven = true;  // GIF
        // byName serves only this test and is then dropped: options.animationFormat is not set
        // from the file name. When animationFormatGiven stays false, the name is what determines
        // the format.
        AnimationFormat byName = AnimationFormat::Gif;
        if (!options.animationFormatGiven && !AnimationFormatForPath(options.animation, byName))
        {
            message = "--animation must name a .gif, .mp4 or .webm file, not \"" + options.animation
                      + "\"; or say which with --format";
            return false;
        }
        // An animation goes over the whole range or the chosen frames, so the checks for sequences
        // apply to it, and --watch and --trace refuse it.
        options.sequence = true;
    }
    else if (fpsGiven)
    {
        message = "--fps only applies to --animation";
        return false;
    }
    else if (options.animationFormatGiven)
    {
        // Reached when the format names an animation type but no --animation was given; images
        // cannot be written in it.
        message = "--format " + format + " needs --animation; images (-o) are png, jpeg or bmp";
        return false;
    }
    return true;
}

// One rule for everything that goes over min..max: it must hold a frame.
bool CheckRange(const char* option, const RenderOptions& options, wxString& message)
{
    // The end index is not rendered, so equal values hold nothing: --min 5 --max 5 fails, while
    // --min 5 --max 6 holds the single frame 5.
    if (options.minIndex < options.maxIndex)
        return true;
    message = wxString::Format("%s needs --min below --max; --min %d to --max %d holds no frames", option,
                               options.minIndex, options.maxIndex);
    return false;
}

// --task turns into the frames of its chunk; --missing needs numbered
// images to look for. Runs after the range and the kind of output are read.
bool ReadTaskAndMissing(const wxCmdLineParser& parser, RenderOptions& options, wxString& message)
{
    options.missing = parser.Found("missing");
    wxString task;
    if (parser.Found("task", &task))
    {
        // ParseTaskChunk receives message as well, so a malformed K/N is returned without adding a
        // text here.
        if (!ParseTaskChunk(task, options.taskIndex, options.taskCount, message))
            return false;
        // At this point framesGiven can come only from --frames. The test must stay above the
        // assignments below, which set the same flag for the chunk.
        if (options.framesGiven)
        {
            message = "--task and --frames both choose the frames to render; give one of them";
            return false;
        }
        if (!options.animation.empty())
        {
            message = "--task splits numbered images among processes; an --animation is one file, give it --frames";
            return false;
        }
        if (!CheckRange("--task", options, message))
            return false;
        // The chunk is cut from the full min..max, which has been proved not empty just above. Ten
        // indices over three tasks give chunks of 3, 3 and 4 in some order, since sizes differ by
        // at most one. With more tasks than indices some chunks are empty, so firstFrame may equal
        // endFrame here although --frames refuses that.
        const FrameSpan span = ChunkOfRange(options.minIndex, options.maxIndex, options.taskIndex, options.taskCount);
        // Spares the general range check at the end of this function, as the range has been
        // checked under the name --task.
        options.taskGiven = true;
        options.firstFrame = span.first;
        options.endFrame = span.end;
        options.framesGiven = true;
        options.sequence = true;
    }
    if (options.missing)
    {
        // The search needs one file name per index. An animation is a single file and standard
        // output has no files to look for.
        if (!options.animation.empty() || options.output == "-")
        {
            message = "--missing looks for numbered image files (-o TEMPLATE), not an animation or standard output";
            return false;
        }
        if (!CheckRange("--missing", options, message))
            return false;
    }
    options.resume = parser.Found("resume");
    options.watch = parser.Found("watch");
    if (options.resume)
    {
        // With all three switches given, the message names --missing, as that is tested first.
        if (options.missing || options.watch)
        {
            message = wxString("--resume renders the frames that --missing would list; give one of ")
                      + (options.missing ? "--missing" : "--watch") + " and --resume";
            return false;
        }
        if (!options.animation.empty() || options.output == "-")
        {
            message = "--resume looks for numbered image files (-o TEMPLATE), not an animation or standard output";
            return false;
        }
        // Set before the --watch test and the final range check, so that resuming is held to the
        // rules of a sequence.
        options.sequence = true;
    }
    if (options.watch)
    {
        // By now sequence is true for --sequence, --frames, --task and --animation alike, so one
        // flag covers them all; this is why --watch is judged after those are read. A script from
        // standard input is refused because it is no file whose changes could be noticed.
        if (options.sequence || options.missing || options.output == "-" || options.scriptPath == "-")
        {
            message = "--watch renders one image to a file, again and again: not with a sequence, --missing, "
                      "or standard input or output";
            return false;
        }
    }
    // --missing renders nothing and so is the one mode let through without a script. Listing
    // parameters and tracing need one too.
    if (!options.missing && options.scriptPath.empty())
    {
        message = "no SCRIPT to render given (see tintlathe-render --help)";
        return false;
    }
    // --frames lies inside min..max already; --task and --missing were checked above.
    if (options.sequence && !options.missing && !options.taskGiven
        && !CheckRange(options.animation.empty() ? "--sequence" : "--animation", options, message))
        return false;
    return true;
}

// Last, once the kind of output is settled: standard output takes one image
// (or one animation stream), and an output needs a name.
bool CheckOutput(const RenderOptions& options, wxString& message)
{
    if (options.output == "-" && options.animation.empty() && options.sequence)
    {
        // Widened to 64 bits because the difference can exceed 32: from -2147483648 to 2147483647
        // there are 4294967295 frames.
        const int64_t first = options.framesGiven ? options.firstFrame : options.minIndex;
        const int64_t end = options.framesGiven ? options.endFrame : options.maxIndex;
        // A sequence of one frame is still one image, so -o - with --frames 5:6 is accepted. An
        // empty task chunk, with a difference of 0, passes as well.
        if (end - first > 1)
        {
            message = wxString::Format("-o - writes one image to standard output, not a sequence of %lld; name a "
                                       "file template, or write one stream with --animation -",
                                       static_cast<long long>(end - first));
            return false;
        }
    }
    if (options.output.empty())
    {
        message = "--output must name a file";
        return false;
    }
    // The default name is accepted without -o only in the source tree. An animation has its own
    // name and --missing writes no image, so neither needs -o. The disk is looked at last, when
    // the other conditions have not settled the answer.
    if (!options.outputGiven && options.animation.empty() && !options.missing && !IsSourceTree(wxGetCwd()))
    {
        message = "no output given: name the image file with -o FILE (a render writes Samples/output0000.png "
                  "by default only in the program's source tree)";
        return false;
    }
    return true;
}

// What is said about the output once it is accepted: a name whose
// extension no format claims still gets PNG data, and --quality only
// changes JPEGs.
void NoteOutput(RenderOptions& options)
{
    // An animation does not go to options.output, so the remarks about that name below would be
    // misleading; the step ends here.
    if (!options.animation.empty())
    {
        if (options.jpegQuality >= 0)
            options.notes.push_back("--quality has no effect on an animation");
        return;
    }
    const bool toStdout = options.output == "-";
    // With --format the type is settled whatever the name, and standard output has no name to
    // judge, so the warning is limited to the case where the extension has to choose.
    if (options.imageType == ImageFormat::Any && !toStdout)
    {
        wxString extension;
        wxFileName::SplitPath(options.output, nullptr, nullptr, &extension);
        // Lower case is used for the comparison alone, so "A.PNG" gives no warning, while the text
        // for "a.TIF" shows the extension as typed.
        const wxString lower = extension.Lower();
        if (lower != "png" && lower != "jpg" && lower != "jpeg" && lower != "bmp")
            options.warnings.push_back("writing PNG data to " + options.output
                                       + (extension.empty() ? wxString(" (no extension: png, jpg or bmp choose)")
                                                            : " (." + extension
                                                                  + " is not png, jpg or bmp; --format chooses)"));
    }
    // The order of precedence is --format, then PNG for standard output, then the file name. So
    // --quality 90 with -o a.png draws the note, but not with --format jpeg added.
    const ImageFormat type = options.imageType != ImageFormat::Any ? options.imageType
                             : toStdout                            ? ImageFormat::Png
                                                                   : ImageFormatForPath(options.output);
    if (options.jpegQuality >= 0 && type != ImageFormat::Jpeg)
        options.notes.push_back(wxString::Format("--quality %d has no effect: the output is not a JPEG",
                                                 options.jpegQuality));
}

// --trace X,Y and --trace-json X,Y: one pixel of the image, no sequence.
bool ReadTrace(const wxCmdLineParser& parser, RenderOptions& options, wxString& message)
{
    wxString texts[2];
    // Both are looked up before either is tested, so that giving the two together can be noticed
    // and both texts are filled.
    const bool given[2] = {parser.Found("trace", &texts[0]), parser.Found("trace-json", &texts[1])};
    if (!given[0] && !given[1])
        return true;
    if (given[0] && given[1])
    {
        message = "--trace and --trace-json both trace a pixel; give one of them";
        return false;
    }
    const char* const option = given[0] ? "--trace" : "--trace-json";
    const wxString& text = texts[given[0] ? 0 : 1];
    options.trace = given[0] ? RenderOptions::Trace::Text : RenderOptions::Trace::Json;
    // Without a comma BeforeFirst returns the whole text and AfterFirst an empty one; the test
    // below looks for the comma itself. In "3,4,5" the second part is "4,5", which is not a
    // number, so it is refused.
    const wxString xText = text.BeforeFirst(',').Strip(wxString::both);
    const wxString yText = text.AfterFirst(',').Strip(wxString::both);
    long x = 0;
    long y = 0;
    if (text.Find(',') == wxNOT_FOUND || !xText.ToLong(&x) || !yText.ToLong(&y))
    {
        message = wxString::Format("%s must be X,Y, two whole numbers, not \"", option) + text + "\"";
        return false;
    }
    // Compared as long, before the casts below, and against the clamped size. On a 256 x 256 image
    // 255,0 is the last pixel of the first row and 256,0 is refused.
    if (x < 0 || y < 0 || x >= options.width || y >= options.height)
    {
        message = wxString::Format("%s %ld,%ld lies outside the %d x %d image (X 0..%d, Y 0..%d)", option, x, y,
                                   options.width, options.height, options.width - 1, options.height - 1);
        return false;
    }
    // sequence already covers --frames and --task. The problem map is read by ParseRenderOptions
    // before the steps run, which is what makes it visible here.
    if (options.sequence || !options.animation.empty() || options.missing || options.watch || options.resume
        || !options.problemMap.empty())
    {
        message = wxString::Format("%s traces one pixel of one image (--index); not with --sequence, --frames, "
                                   "--task, --animation, --missing, --resume, --watch or --problem-map",
                                   option);
        return false;
    }
    options.traceX = static_cast<int32_t>(x);
    options.traceY = static_cast<int32_t>(y);
    return true;
}

}  // namespace

// Returns Run when options are ready to use. Error means message is set and options may be partly
// filled, so they should not be rendered from. Help and Version have already printed their text to
// standard output and need nothing more from the caller.
ParseOutcome ParseRenderOptions(int argc, char** argv, RenderOptions& options, wxString& message)
{
    // A copy of the pointers: taking arguments out must not touch the caller's.
    std::vector<char*> args(argv, argv + argc);
    // Keeps the list ended by a null pointer, as argv is.
    args.push_back(nullptr);
    int count = argc;
    // This has to come before wx sees the arguments, since --set may be repeated. From here on
    // count, not argc, goes with the shortened list.
    if (!TakeParamArguments(count, args.data(), options.params, message))
        return ParseOutcome::Error;
    wxCmdLineParser parser(kOptions, count, args.data());
    parser.SetLogo("tintlathe-render: renders a Tintlathe script to image files without a window.\n"
                   "Exit status: 0 written; 1 a script error was reported (the image is still written);\n"
                   "2 usage error, unreadable script or unwritable output; 3 cancelled.\n"
                   "With --missing: 0 every frame complete, 1 some listed.");
    // wx says what is wrong through its message output: caught here, it is
    // said as the program's other messages are.
    struct Collected : wxMessageOutput
    {
        wxString text;
        void Output(const wxString& said) override { text += said; }
    } collected;
    // Set() hands back the former target, which is restored right after parsing. Left in place, wx
    // would keep a pointer to collected after this function returns.
    wxMessageOutput* const previous = wxMessageOutput::Set(&collected);
    // With false, wx does not print the usage text itself. It returns -1 when help was asked for,
    // 0 on success and a positive number for a syntax error.
    const int parsed = parser.Parse(false);
    wxMessageOutput::Set(previous);
    switch (parsed)
    {
    case -1:
        // To standard output, as GNU tools do: wx's Usage() writes to standard error.
        std::fputs(static_cast<const char*>(parser.GetUsageString().utf8_str()), stdout);
        std::fflush(stdout);
        return ParseOutcome::Help;
    case 0:
        break;
    default:
        // Joins the lines wx wrote into one: "A.\nB.\n" is trimmed to "A.\nB.", then becomes "A;
        // B." and at last "A; B". Trimming first avoids a trailing "; ", and ".\n" must be
        // replaced before "\n" or the full stop would stay in front of the semicolon.
        collected.text.Trim();
        collected.text.Replace(".\n", "; ");
        collected.text.Replace("\n", "; ");
        if (collected.text.EndsWith("."))
            collected.text.RemoveLast();
        message = (collected.text.empty() ? wxString("invalid command line") : collected.text)
                  + " (see tintlathe-render --help)";
        return ParseOutcome::Error;
    }

    // Answered before any of the steps below, so --version works without a SCRIPT and beside
    // values that they would refuse.
    if (parser.Found("version"))
    {
        std::printf("tintlathe-render %s\n"
                    "Copyright 2026 the Tintlathe developers. Free software under the Expat (MIT) licence;\n"
                    "there is NO WARRANTY, to the extent permitted by law.\n",
                    TINTLATHE_VERSION);
        std::fflush(stdout);
        return ParseOutcome::Version;
    }
    ReadInputs(parser, options);
    if (options.quiet && options.verbose)
    {
        message = "--quiet and --verbose ask for opposite things; give one of them";
        return ParseOutcome::Error;
    }
    // Found() fills problemMap before the other conditions are evaluated, so they judge the text
    // just read. An absent option skips them and is no error.
    if (parser.Found("problem-map", &options.problemMap) && (options.problemMap.empty() || options.problemMap == "-"))
    {
        message = "--problem-map must name a PNG file; standard output is for the image";
        return ParseOutcome::Error;
    }
    // The results are not needed: if either option is absent, its string stays as it was.
    parser.Found("preset", &options.params.preset);
    parser.Found("params", &options.params.paramsFile);
    // The order matters beyond which problem is reported first. ReadTaskAndMissing needs the range
    // and the animation name from the steps before it, and ReadTrace needs the final size and
    // every flag that sets sequence.
    if (!ReadSizeAndRange(parser, options, message) || !ReadLimits(parser, options, message)
        || !ReadFormatAndAnimation(parser, options, message) || !ReadTaskAndMissing(parser, options, message)
        || !ReadTrace(parser, options, message))
        return ParseOutcome::Error;
    // A listing or a trace writes no image: where one would go does not matter.
    const bool listing = options.params.list != ParamOptions::Listing::No || options.trace != RenderOptions::Trace::No;
    // --missing is still checked, because its template tells which files to look for.
    if (!listing && !CheckOutput(options, message))
        return ParseOutcome::Error;
    // --missing writes no image data, so remarks on the format or the JPEG quality would not
    // apply.
    if (!listing && !options.missing)
        NoteOutput(options);
    return ParseOutcome::Run;
}

// Looks on disk at the folder passed in and not at its parents. CheckOutput passes the current
// folder, so a render started from a subfolder such as src does not count as being in the source
// tree and has to name its output.
bool IsSourceTree(const wxString& folder)
{
    // Both: a Samples folder alone is what any user may have.
    return wxFileName::FileExists(folder + wxFILE_SEP_PATH + "src" + wxFILE_SEP_PATH + "core" + wxFILE_SEP_PATH
                                  + "Version.h.in")
           && wxFileName::DirExists(folder + wxFILE_SEP_PATH + "Samples");
}
