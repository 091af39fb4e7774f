// tintlathe-render: the engine of the desktop program without its window,
// for batch work, servers and CI. Same inputs, same bytes.

#include "core/engine/ScriptDiagnostics.h"
#include "core/files/DataFolders.h"
#include "core/files/TextDecoding.h"
#include "cli/RenderGuard.h"
#include "cli/RenderOptions.h"
#include "imageio/ImageHandlers.h"
#include "core/files/NumberedFileName.h"
#include "imageio/SaveImage.h"
#include "core/sequence/SequenceRange.h"
#include "core/platform/Platform.h"
#include "core/platform/OutputFile.h"
#include "core/platform/ProcessPipe.h"
#include "core/platform/StopSignals.h"
#include "imageio/AnimationOutput.h"
#include "imageio/GenerationInputs.h"

#include <wx/image.h>
#include <wx/init.h>
#include <wx/log.h>
#include <wx/stdpaths.h>

#include <atomic>
#include <clocale>
#include <cstdlib>
#include <cstdio>
#include <set>
#include <string>

namespace
{

enum ExitStatus
{
    kWritten = 0,
    kScriptError = 1,
    kFailed = 2,
    kCancelled = 3,
};

void PrintError(const wxString& text)
{
    std::fprintf(stderr, "%s\n", static_cast<const char*>(text.utf8_str()));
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

int Run(const RenderOptions& options)
{
    wxString script;
    if (!ReadScript(options.scriptPath, script))
    {
        PrintError(options.scriptPath == "-" ? wxString("cannot read the script from standard input")
                                             : "cannot read the script file \"" + options.scriptPath + "\"");
        return kFailed;
    }

    // What error lines call it, as the window does for a saved script.
    const wxString scriptName = options.scriptPath == "-" ? wxString("stdin") : ScriptNameForMessages(options.scriptPath);

    StandardOutput standardOutput;
    if (!TakeStandardOutputFor(options, standardOutput))
        return kFailed;
    const NumberedFileName outputName(options.output);
    const NumberedFileName imageNames[2] = {NumberedFileName(options.imageA), NumberedFileName(options.imageB)};
    const NumberedFileName tableName(options.table);

    GenerationInputs inputs;
    ImageSaver saver;
    saver.SetPngLevel(options.pngLevel);
    std::atomic<bool> cancelRequested{false};
    RenderGuard guard(cancelRequested, saver, kCancelled);
    // Ctrl+C, SIGTERM and SIGHUP all cancel, and end a script that does not stop.
    const StopSignalWatcher stopSignals([&guard](const char* name) { guard.Stop(name); });
    std::set<wxString> warned;
    const bool progress = options.sequence && IsTerminal(stderr);
    // The part of the sequence this process renders; nt still spans min..max.
    const int32_t first = options.framesGiven ? options.firstFrame : options.minIndex;
    const int32_t end = options.framesGiven ? options.endFrame : options.maxIndex;
    // The first frame is always rendered, as in the window, even when max <= min.
    const int64_t frames = options.sequence ? std::max<int64_t>(1, int64_t(end) - first) : 1;
    bool scriptErrors = false;

    // Made before the first frame, so a missing ffmpeg is said at once.
    std::unique_ptr<AnimationWriter> animation;
    if (!options.animation.empty())
    {
        AnimationSettings settings;
        settings.width = options.width;
        settings.height = options.height;
        settings.fps = options.fps;
        wxString error;
        const wxString path = standardOutput.name.empty() ? options.animation : standardOutput.name;
        animation = options.animationFormatGiven
                        ? CreateAnimationWriter(path, options.animationFormat, settings, error)
                        : CreateAnimationWriter(path, settings, error);
        if (!animation)
        {
            PrintError("cannot write the animation \"" + options.animation + "\": " + error);
            return kFailed;
        }
    }

    int32_t index = options.sequence ? first : options.index;
    for (int64_t frame = 1;; ++frame)
    {
        GenerationSettings settings;
        settings.request.scriptText = script;
        settings.request.scriptName = scriptName;
        settings.request.inSequence = options.sequence;
        settings.request.width = options.width;
        settings.request.height = options.height;
        settings.request.seqIndex = index;
        settings.request.nt = NormalizedTime(index, options.minIndex, options.maxIndex);
        settings.baseImageNames[0] = imageNames[0].NameFor(index);
        settings.baseImageNames[1] = imageNames[1].NameFor(index);
        settings.tableName = tableName.NameFor(index);
        settings.request.cancel = &cancelRequested;
        settings.request.memoryLimit = options.memoryLimitBytes;
        settings.request.yieldToSave = !saver.IsReady();
        settings.request.sandbox = options.sandbox;

        guard.FrameStarted(index, options.timeLimitSeconds, progress ? "\n" : "");
        RenderResult result = inputs.Generate(settings);
        guard.FrameEnded();

        for (int slot = 0; slot < 2; ++slot)
            if (inputs.BaseImageMissing(slot) && warned.insert(settings.baseImageNames[slot]).second)
                PrintError(wxString::Format("warning: base image %c \"", slot == 0 ? 'A' : 'B')
                           + settings.baseImageNames[slot] + "\" cannot be read; its samples are magenta");
        if (inputs.TableMissing() && settings.tableName != "None" && warned.insert(settings.tableName).second)
            PrintError("warning: table file \"" + settings.tableName + "\" cannot be read; the table is empty");

        if (result.cancelled || cancelRequested.load())
        {
            if (progress)
                std::fputc('\n', stderr);
            PrintError(guard.TimedOut() ? wxString::Format("cancelled: the frame at index %d ran longer than %g s",
                                                           index, options.timeLimitSeconds)
                                        : wxString::Format("cancelled at index %d", index));
            if (animation)
            {
                animation->Abort();
                PrintError("the animation \"" + options.animation + "\" was not written");
            }
            CheckSaved(saver, standardOutput);
            return kCancelled;
        }
        if (!result.pixels.data)
        {
            PrintError(result.messageText);
            return kFailed;
        }
        if (result.scriptError)
        {
            scriptErrors = true;
            if (progress)
                std::fputc('\n', stderr);
            std::fprintf(stderr, "%s", static_cast<const char*>(result.messageText.utf8_str()));
            if (!result.messageText.EndsWith("\n"))
                std::fputc('\n', stderr);
        }

        // The image takes the buffer over and frees it; the saver shares it,
        // so the last reference, whichever goes last, frees the pixels.
        const int32_t width = result.pixels.width;
        const int32_t height = result.pixels.height;
        if (animation)
        {
            if (width != options.width || height != options.height || !animation->AddFrame(result.pixels.data.get()))
            {
                if (progress)
                    std::fputc('\n', stderr);
                PrintError("cannot write the animation \"" + options.animation + "\": "
                           + (animation->Error().empty() ? wxString("a frame came out at another size")
                                                         : animation->Error()));
                animation->Abort();
                return kFailed;
            }
        }
        else
        {
            if (!CheckSaved(saver, standardOutput))
                return kFailed;
            const wxImage image(width, height, result.pixels.data.release(), false);
            saver.SaveImage(&image, standardOutput.name.empty() ? outputName.NameFor(index) : standardOutput.name,
                            options.imageType);
        }
        if (progress)
            std::fprintf(stderr, "\rframe %lld of %lld", static_cast<long long>(frame), static_cast<long long>(frames));

        if (!options.sequence || int64_t(index) + 1 >= end)
            break;
        ++index;
    }
    if (progress)
        std::fputc('\n', stderr);
    if (animation && !animation->Finish())
    {
        PrintError("cannot write the animation \"" + options.animation + "\": " + animation->Error());
        return kFailed;
    }
    if (!CheckSaved(saver, standardOutput))
        return kFailed;
    return scriptErrors ? kScriptError : kWritten;
}

}  // namespace

int main(int argc, char** argv)
{
    wxInitializer initializer(argc, argv);
    if (!initializer.IsOk())
    {
        std::fprintf(stderr, "cannot initialise the wxWidgets library\n");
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
        return kWritten;
    case ParseOutcome::Error:
        PrintError(message);
        return kFailed;
    case ParseOutcome::Run:
        break;
    }

    // The library's own messages (a failed image load) would repeat ours.
    wxLog::SetLogLevel(wxLOG_FatalError);
    RegisterImageHandlers();
    return Run(options);
}
