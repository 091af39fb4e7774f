// tintlathe-render: the engine of the desktop program without its window,
// for batch work, servers and CI. Same inputs, same bytes.

#include "core/engine/ScriptDiagnostics.h"
#include "core/files/DataFolders.h"
#include "core/files/NoFile.h"
#include "core/files/TextDecoding.h"
#include "cli/MissingFrames.h"
#include "cli/RenderGuard.h"
#include "cli/RenderOptions.h"
#include "core/files/NumberedFileName.h"
#include "imageio/ProblemMapImage.h"
#include "imageio/SaveImage.h"
#include "core/sequence/SequenceRange.h"
#include "core/platform/Platform.h"
#include "core/platform/OutputFile.h"
#include "core/platform/ProcessPipe.h"
#include "core/platform/StopSignals.h"
#include "core/platform/FileChangeWait.h"
#include "imageio/FrameCheck.h"
#include "core/trace/PixelTrace.h"
#include "imageio/AnimationOutput.h"
#include "imageio/GenerationInputs.h"

#include <wx/init.h>
#include <wx/log.h>
#include <wx/arrstr.h>
#include <wx/stdpaths.h>

#include <atomic>
#include <chrono>
#include <clocale>
#include <cstdlib>
#include <cstdio>
#include <set>
#include <string>
#include <utility>

namespace
{

enum ExitStatus
{
    kWritten = 0,
    kScriptError = 1,
    kFailed = 2,
    kCancelled = 3,
};

// Every line the program says on standard error starts with its name, as
// GNU tools do; a script's own error lines ("file.txt:4: ...") too.
void PrintError(const wxString& text)
{
    wxString lines = text;
    if (lines.EndsWith("\n"))
        lines.RemoveLast();
    wxString said;
    for (const wxString& line : wxSplit(lines, '\n', '\0'))
        said += "tintlathe-render: " + line + "\n";
    std::fputs(static_cast<const char*>(said.utf8_str()), stderr);
}

bool ReadScript(const wxString& path, wxString& text)
{
    std::string bytes;
    const bool read = path == "-" ? ReadStdinBytes(bytes) : ReadFileBytes(path, bytes);
    if (read)
        text = ScriptTextFromBytes(bytes);
    return read;
}

// Where "-" writes: standard output, taken over before the first frame so
// that what a script prints goes to standard error instead.
struct StandardOutput
{
    wxString name;  // empty while standard output is not written to
};

// Reports a finished save that failed; true when all is well.
bool CheckSaved(ImageSaver& saver, const StandardOutput& out)
{
    saver.WaitUntilReady();
    const SaveOutcome& outcome = saver.GetLastOutcome();
    if (!outcome.succeeded)
        PrintError((outcome.path == out.name && !out.name.empty()
                        ? wxString("cannot write the image to standard output")
                        : "cannot write the image file \"" + outcome.path + "\"")
                   + (outcome.reason.empty() ? wxString() : ": " + outcome.reason));
    return outcome.succeeded;
}

// Takes standard output for "-"; false, said, when it is a terminal or
// cannot be taken.
bool TakeStandardOutputFor(const RenderOptions& options, StandardOutput& out)
{
    if (options.animation.empty() ? options.output != "-" : options.animation != "-")
        return true;
    if (IsTerminal(stdout))
    {
        PrintError("standard output is a terminal: redirect it to a file or a program, or name a file");
        return false;
    }
    out.name = TakeStandardOutput();
    if (out.name.empty())
        PrintError("cannot write to standard output here; name a file");
    return !out.name.empty();
}

// Step one: the script's text, and what error lines call it (as the window
// does for a saved script). False, said, when it cannot be read.
bool ReadScriptFor(const RenderOptions& options, wxString& script, wxString& scriptName)
{
    if (!ReadScript(options.scriptPath, script))
    {
        PrintError(options.scriptPath == "-" ? wxString("cannot read the script from standard input")
                                             : "cannot read the script file \"" + options.scriptPath + "\"");
        return false;
    }
    scriptName = options.scriptPath == "-" ? wxString("stdin") : ScriptNameForMessages(options.scriptPath);
    return true;
}

// What the frames of one run share. Made only once the script is read and
// standard output taken, so stop signals are watched from here on; the
// members are made in this order and ended in the reverse one (the
// animation first, the saver after the guard that looks at it).
struct RenderRun
{
    RenderRun(const RenderOptions& runOptions, wxString scriptText, wxString name, StandardOutput out)
        : options(runOptions),
          script(std::move(scriptText)),
          scriptName(std::move(name)),
          standardOutput(std::move(out)),
          outputName(options.output),
          problemMapName(options.problemMap),
          imageNames{NumberedFileName(options.imageA), NumberedFileName(options.imageB)},
          tableName(options.table),
          inputs(std::make_unique<GenerationInputs>()),
          guard(cancelRequested, saver, kCancelled),
          changes(options.watch ? FileChangeWait::Create() : nullptr),
          // Ctrl+C, SIGTERM and SIGHUP all cancel, and end a script that does not stop.
          stopSignals([this](const char* signalName) {
              stopRequested.store(true);
              guard.Stop(signalName);
              if (changes)
                  changes->Interrupt();
          }),
          progress(options.sequence && !options.quiet && IsTerminal(stderr)),
          first(options.framesGiven ? options.firstFrame : options.minIndex),
          end(options.framesGiven ? options.endFrame : options.maxIndex),
          // A sequence needs min < max (the options refuse it otherwise); one frame at the least.
          frames(options.sequence ? std::max<int64_t>(1, int64_t(end) - first) : 1)
    {
        // Read only by saves, and none has started yet.
        saver.SetPngLevel(options.pngLevel);
    }

    const RenderOptions& options;
    wxString script;  // read again by --watch
    const wxString scriptName;
    const StandardOutput standardOutput;
    const NumberedFileName outputName;
    const NumberedFileName problemMapName;
    const NumberedFileName imageNames[2];
    const NumberedFileName tableName;

    // --watch reads the inputs afresh for every render, through a cache of its own.
    std::unique_ptr<ImageCache> watchCache;
    std::unique_ptr<GenerationInputs> inputs;
    ImageSaver saver;
    std::atomic<bool> cancelRequested{false};
    std::atomic<bool> stopRequested{false};
    RenderGuard guard;
    const std::unique_ptr<FileChangeWait> changes;  // with --watch
    const StopSignalWatcher stopSignals;
    std::set<wxString> warned;
    const bool progress;
    // The part of the sequence this process renders; nt still spans min..max.
    const int32_t first;
    const int32_t end;
    const int64_t frames;
    bool scriptErrors = false;
    bool paramNotesShown = false;
    std::shared_ptr<const ParamSet> params;  // the merged values, for every frame
    std::unique_ptr<AnimationWriter> animation;  // with --animation
};

// Made before the first frame, so a missing ffmpeg is said at once.
bool OpenAnimation(RenderRun& run)
{
    const RenderOptions& options = run.options;
    if (options.animation.empty())
        return true;
    AnimationSettings settings;
    settings.width = options.width;
    settings.height = options.height;
    settings.fps = options.fps;
    wxString error;
    const wxString path = run.standardOutput.name.empty() ? options.animation : run.standardOutput.name;
    run.animation = options.animationFormatGiven ? CreateAnimationWriter(path, options.animationFormat, settings, error)
                                                 : CreateAnimationWriter(path, settings, error);
    if (!run.animation)
    {
        PrintError("cannot write the animation \"" + options.animation + "\": " + error);
        return false;
    }
    return true;
}

// What the engine needs for the frame at index.
GenerationSettings FrameSettings(RenderRun& run, int32_t index)
{
    const RenderOptions& options = run.options;
    GenerationSettings settings;
    settings.request.scriptText = run.script;
    settings.request.scriptName = run.scriptName;
    settings.request.inSequence = options.sequence;
    settings.request.width = options.width;
    settings.request.height = options.height;
    settings.request.seqIndex = index;
    settings.request.nt = NormalizedTime(index, options.minIndex, options.maxIndex);
    settings.baseImageNames[0] = run.imageNames[0].NameFor(index);
    settings.baseImageNames[1] = run.imageNames[1].NameFor(index);
    settings.tableName = run.tableName.NameFor(index);
    settings.request.cancel = &run.cancelRequested;
    settings.request.memoryLimit = options.memoryLimitBytes;
    settings.request.yieldToSave = !run.saver.IsReady();
    settings.request.sandbox = options.sandbox;
    settings.request.params = run.params;
    settings.request.threads = options.threads;
    settings.request.fastEngine = options.fastEngine;
    return settings;
}

// A missing base image or table is said once per file name, not per frame.
void WarnMissingInputs(RenderRun& run, const GenerationSettings& settings)
{
    for (int slot = 0; slot < 2; ++slot)
        if (run.inputs->BaseImageMissing(slot) && run.warned.insert(settings.baseImageNames[slot]).second)
            PrintError(wxString::Format("warning: base image %c \"", slot == 0 ? 'A' : 'B')
                       + settings.baseImageNames[slot] + "\" cannot be read; its samples are magenta");
    if (run.inputs->TableMissing() && !IsNoFile(settings.tableName) && run.warned.insert(settings.tableName).second)
        PrintError("warning: table file \"" + settings.tableName + "\" cannot be read; the table is empty");
}

// -v: how the frame was rendered, in what time, from which inputs.
void SayFrameDetails(const RenderRun& run, const GenerationSettings& settings, const RenderResult& result,
                     int32_t index, double seconds)
{
    if (run.progress)
        std::fputc('\n', stderr);
    wxString line = wxString::Format("frame %d: ", index);
    if (!result.renderPath.empty())
        line += result.renderPath + ", ";
    const ProblemCounts& p = result.problems;
    line += wxString::Format("%.3f s, %llu colour values wrapped into 0..255; NaN %llu, infinite %llu, not a number "
                             "%llu, errors %llu",
                             seconds, static_cast<unsigned long long>(p.wrapped), static_cast<unsigned long long>(p.nan),
                             static_cast<unsigned long long>(p.infinite), static_cast<unsigned long long>(p.notNumber),
                             static_cast<unsigned long long>(p.errors));
    PrintError(line);
    const auto input = [](const wxString& name, bool missing) {
        return IsNoFile(name) ? wxString("None") : "\"" + name + "\"" + (missing ? " (unreadable)" : "");
    };
    PrintError(wxString::Format("frame %d inputs: image A ", index)
               + input(settings.baseImageNames[0], run.inputs->BaseImageMissing(0)) + ", image B "
               + input(settings.baseImageNames[1], run.inputs->BaseImageMissing(1)) + ", table "
               + input(settings.tableName, run.inputs->TableMissing()));
}

// A cancelled frame ends the run: an animation is dropped whole, images
// already saved stay.
int ReportCancelled(RenderRun& run, int32_t index)
{
    if (run.progress)
        std::fputc('\n', stderr);
    PrintError(run.guard.TimedOut() ? wxString::Format("cancelled: the frame at index %d ran longer than %g s", index,
                                                       run.options.timeLimitSeconds)
                                    : wxString::Format("cancelled at index %d", index));
    if (run.animation)
    {
        run.animation->Abort();
        PrintError("the animation \"" + run.options.animation + "\" was not written");
    }
    CheckSaved(run.saver, run.standardOutput);
    return kCancelled;
}

// The frame's pixels go to the animation or to their numbered image; false,
// said, when they cannot.
bool WriteFrame(RenderRun& run, RenderResult& result, int32_t index)
{
    const RenderOptions& options = run.options;
    // The image takes the buffer over and frees it; the saver shares it,
    // so the last reference, whichever goes last, frees the pixels.
    const int32_t width = result.pixels.width;
    const int32_t height = result.pixels.height;
    if (run.animation)
    {
        if (width != options.width || height != options.height || !run.animation->AddFrame(result.pixels.data.get()))
        {
            if (run.progress)
                std::fputc('\n', stderr);
            PrintError("cannot write the animation \"" + options.animation + "\": "
                       + (run.animation->Error().empty() ? wxString("a frame came out at another size")
                                                         : run.animation->Error()));
            run.animation->Abort();
            return false;
        }
    }
    else
    {
        if (!CheckSaved(run.saver, run.standardOutput))
            return false;
        run.saver.SetJpegQuality(options.jpegQuality > 0 ? options.jpegQuality : -1);
        run.saver.SaveImage(RgbImage::Adopt(width, height, result.pixels.data.release()),
                            run.standardOutput.name.empty() ? run.outputName.NameFor(index)
                                                                    : run.standardOutput.name,
                            options.imageType);
    }
    return true;
}

// --problem-map: the frame's map beside its image; false, said, when it
// cannot be written.
bool WriteProblemMap(const RenderRun& run, const RenderResult& result, int32_t index)
{
    const wxString path = run.problemMapName.NameFor(index);
    wxString why;
    if (WriteProblemMapPng(result.problemMap, result.pixels.width, result.pixels.height, path, why))
        return true;
    if (run.progress)
        std::fputc('\n', stderr);
    PrintError("cannot write the problem map \"" + path + "\"" + (why.empty() ? wxString() : ": " + why));
    return false;
}

// One frame, from render to write. True to go on; false when the run ends
// here, with status what the program returns.
bool RenderFrame(RenderRun& run, int32_t index, int64_t frame, int& status)
{
    GenerationSettings settings = FrameSettings(run, index);
    run.guard.FrameStarted(index, run.options.timeLimitSeconds, run.progress ? "\n" : "");
    const auto started = std::chrono::steady_clock::now();
    RenderResult result = run.inputs->Generate(settings);
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - started;
    run.guard.FrameEnded();

    WarnMissingInputs(run, settings);
    if (run.options.verbose)
        SayFrameDetails(run, settings, result, index, took.count());
    if (result.cancelled || run.cancelRequested.load())
    {
        status = ReportCancelled(run, index);
        return false;
    }
    if (!result.pixels.data)
    {
        PrintError(result.messageText);
        status = kFailed;
        return false;
    }
    // Notes on the declarations are the same for every frame: said once.
    const bool notes = !result.paramNotes.empty() && !run.paramNotesShown;
    if (result.scriptError || notes)
    {
        run.scriptErrors = run.scriptErrors || result.scriptError;
        run.paramNotesShown = run.paramNotesShown || notes;
        const wxString text = result.scriptError ? result.messageText : result.paramNotes;
        if (run.progress)
            std::fputc('\n', stderr);
        PrintError(text);
    }
    // Before WriteFrame, which hands the pixels over.
    if (!run.options.problemMap.empty() && !WriteProblemMap(run, result, index))
    {
        status = kFailed;
        return false;
    }
    if (!WriteFrame(run, result, index))
    {
        status = kFailed;
        return false;
    }
    if (run.progress)
        std::fprintf(stderr, "\rframe %lld of %lld", static_cast<long long>(frame), static_cast<long long>(run.frames));
    return true;
}

// After the last frame: the animation is completed and the last save waited
// for; a script error anywhere makes the status 1.
int FinishRun(RenderRun& run)
{
    if (run.progress)
        std::fputc('\n', stderr);
    if (run.animation && !run.animation->Finish())
    {
        PrintError("cannot write the animation \"" + run.options.animation + "\": " + run.animation->Error());
        return kFailed;
    }
    if (!CheckSaved(run.saver, run.standardOutput))
        return kFailed;
    return run.scriptErrors ? kScriptError : kWritten;
}

// --resume: a frame already on disk as a whole image of the size asked for
// stays; one cut short by a killed run, or of another size, is rendered again.
bool FrameAlreadyComplete(const RenderRun& run, int32_t index)
{
    return run.options.resume
           && CheckFrameFile(run.outputName.NameFor(index), run.options.width, run.options.height).state
                  == FrameState::Complete;
}

// --watch: the files whose change calls for a new render.
std::vector<wxString> WatchedFiles(const RenderRun& run)
{
    const int32_t index = run.options.index;
    return {run.options.scriptPath, run.imageNames[0].NameFor(index), run.imageNames[1].NameFor(index),
            run.tableName.NameFor(index)};
}

// --watch: renders, waits for a change, renders again, until a request to
// stop. A script that cannot be read or fails is said, and the watch goes
// on; the output is only ever replaced whole, and the last write is waited
// for before each wait, so a stop leaves no temporary behind.
int WatchAndRender(RenderRun& run)
{
    const RenderOptions& options = run.options;
    constexpr std::chrono::milliseconds kQuiet{200};
    if (!options.quiet)
        PrintError("watching \"" + options.scriptPath + "\" and its inputs; Ctrl+C stops");
    for (bool first = true;; first = false)
    {
        // The watch starts before the files are read, so a change while
        // they are read is not missed.
        run.changes->SetFiles(WatchedFiles(run));
        bool render = first;
        if (!first)
        {
            wxString script;
            wxString scriptName;
            if (ReadScriptFor(options, script, scriptName))
            {
                ParamOutcome params = ResolveRenderParams(options.params, script, options.scriptPath);
                render = params.exitStatus < 0;
                run.script = std::move(script);
                run.params = std::move(params.values);
                run.paramNotesShown = false;
            }
        }
        if (render)
        {
            run.inputs.reset();
            run.watchCache = std::make_unique<ImageCache>();
            run.inputs = std::make_unique<GenerationInputs>(*run.watchCache);
            run.warned.clear();
            run.scriptErrors = false;
            int status = kWritten;
            const bool written = RenderFrame(run, options.index, 1, status) && CheckSaved(run.saver, run.standardOutput);
            if (run.stopRequested.load())
                return status;
            run.cancelRequested.store(false);  // a time limit's cancel ends that render only
            if (written && !options.quiet)
                PrintError("wrote \"" + run.outputName.NameFor(options.index) + "\"" + (run.scriptErrors ? " (with script errors)" : ""));
        }
        if (!run.changes->Wait(kQuiet))
            break;
    }
    return CheckSaved(run.saver, run.standardOutput) ? kWritten : kFailed;
}

// --trace, --trace-json: the record of one pixel on standard output instead
// of the image, from the inputs and limits a render of that frame has. The
// statuses are a render's: 1 when the pixel's call (or the script) failed.
int RunTrace(const RenderOptions& options, wxString script, wxString scriptName,
             std::shared_ptr<const ParamSet> params)
{
    // What the script writes itself (io.write) goes to standard error, as
    // with -o -, so the record stays whole.
    std::FILE* const out = TakeStandardOutputStream();
    RenderRun run(options, std::move(script), std::move(scriptName), StandardOutput());
    run.params = std::move(params);
    const GenerationSettings settings = FrameSettings(run, options.index);
    const RenderRequest request = run.inputs->Prepare(settings);
    run.guard.FrameStarted(options.index, options.timeLimitSeconds, "");
    const PixelTrace trace = TracePixel(request, options.traceX, options.traceY);
    run.guard.FrameEnded();
    WarnMissingInputs(run, settings);

    const std::string record = options.trace == RenderOptions::Trace::Json
                                   ? FormatTraceJson(trace)
                                   : std::string(FormatTraceText(trace).utf8_str());
    bool written = std::fwrite(record.data(), 1, record.size(), out) == record.size() && std::fflush(out) == 0;
    if (out != stdout)
        written = std::fclose(out) == 0 && written;
    if (!written)
    {
        PrintError("cannot write the trace to standard output");
        return kFailed;
    }
    if (trace.cancelled || run.cancelRequested.load())
    {
        PrintError(run.guard.TimedOut()
                       ? wxString::Format("cancelled: the trace ran longer than %g s", options.timeLimitSeconds)
                       : wxString("cancelled"));
        return kCancelled;
    }
    return trace.returns.empty() ? kScriptError : kWritten;
}

int Run(const RenderOptions& options)
{
    if (options.taskGiven && options.firstFrame == options.endFrame)
    {
        if (!options.quiet)
            PrintError(wxString::Format("task %d/%d has no frames to render: %d chunks for %lld frames",
                                    options.taskIndex, options.taskCount, options.taskCount,
                                    static_cast<long long>(int64_t(options.maxIndex) - options.minIndex)));
        return kWritten;
    }
    wxString script;
    wxString scriptName;
    if (!ReadScriptFor(options, script, scriptName))
        return kFailed;
    // Before anything is written: a bad value writes nothing.
    ParamOutcome params = ResolveRenderParams(options.params, script, options.scriptPath);
    if (params.exitStatus >= 0)
        return params.exitStatus;
    if (options.trace != RenderOptions::Trace::No)
        return RunTrace(options, std::move(script), std::move(scriptName), std::move(params.values));
    StandardOutput standardOutput;
    if (!TakeStandardOutputFor(options, standardOutput))
        return kFailed;

    RenderRun run(options, std::move(script), std::move(scriptName), std::move(standardOutput));
    run.params = std::move(params.values);
    if (!OpenAnimation(run))
        return kFailed;
    if (options.watch)
        return WatchAndRender(run);
    int32_t index = options.sequence ? run.first : options.index;
    int64_t kept = 0;
    for (int64_t frame = 1;; ++frame)
    {
        int status = kWritten;
        if (FrameAlreadyComplete(run, index))
            ++kept;
        else if (!RenderFrame(run, index, frame, status))
            return status;
        if (!options.sequence || int64_t(index) + 1 >= run.end)
            break;
        ++index;
    }
    const int status = FinishRun(run);
    if (options.resume && !options.quiet)
        PrintError(wxString::Format("%lld of %lld frames were complete already and were kept",
                                    static_cast<long long>(kept), static_cast<long long>(run.frames)));
    return status;
}

}  // namespace

int main(int argc, char** argv)
{
    wxInitializer initializer(argc, argv);
    if (!initializer.IsOk())
    {
        std::fprintf(stderr, "tintlathe-render: cannot initialise the wxWidgets library\n");
        return kFailed;
    }
    // As in the desktop program: numbers follow the user's regional settings.
    std::setlocale(LC_ALL, "");

    InitDataFolders(wxStandardPaths::Get().GetExecutablePath());
    RenderOptions options;
    wxString message;
    switch (ParseRenderOptions(argc, argv, options, message))
    {
    case ParseOutcome::Help:
    case ParseOutcome::Version:
        return kWritten;
    case ParseOutcome::Error:
        PrintError(message);
        return kFailed;
    case ParseOutcome::Run:
        break;
    }
    for (const wxString& warning : options.warnings)
        PrintError(warning);
    if (!options.quiet)
        for (const wxString& note : options.notes)
            PrintError(note);

    // The library's own messages (a failed image load) would repeat ours.
    wxLog::SetLogLevel(wxLOG_FatalError);
    if (options.missing)
        return ListMissingFrames(options, PrintError);
    return Run(options);
}
