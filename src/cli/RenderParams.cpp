/*
 * Settles a script's parameters before a render. TakeParamArguments strips --set and --list-params
 * from argv, so that what is left can go to the ordinary option parser. ResolveRenderParams then
 * reads the script's declarations and either prints them or merges them with the parameter file,
 * the preset and the --set items. The two share a ParamOptions, whose preset and paramsFile have
 * to be filled in between them. Messages go to stderr, which leaves stdout to the listing.
 */
#include "cli/RenderParams.h"

#include "core/engine/LuaState.h"
#include "core/params/ParamDeclarations.h"
#include "core/params/ParamFile.h"
#include "core/params/ParamListing.h"

#include <wx/filefn.h>

#include <cstdio>
#include <cstring>

namespace
{

constexpr int kUsageStatus = 2;

void Say(const std::string& text)
{
    std::fprintf(stderr, "tintlathe-render: %s\n", text.c_str());
}

void Say(const wxString& text)
{
    Say(std::string(text.utf8_str()));
}

// Without this overload a string literal would convert equally well to std::string and to
// wxString, and the call would be ambiguous.
void Say(const char* text)
{
    Say(std::string(text));
}

// The file the presets (and with --params the last values) come from; false,
// said, when it is needed and cannot be read.
bool LoadParamFile(const ParamOptions& options, const wxString& scriptPath, ParamFileData& data, bool& loaded)
{
    // Stays false on the successful returns where no file was read, so the caller has to look at
    // loaded as well as at the result.
    loaded = false;
    const bool given = !options.paramsFile.empty();
    if (!given && options.preset.empty())
        return true;  // nothing comes from a file
    if (!given && scriptPath == "-")
    {
        Say("--preset needs a script file, beside which its presets are kept, or --params FILE.json");
        return false;
    }
    ParamFile file(given ? options.paramsFile : ParamFilePathFor(scriptPath));
    wxString error;
    switch (file.Load(error))
    {
    case ParamFile::LoadResult::Loaded:
        data = file.data;
        loaded = true;
        return true;
    case ParamFile::LoadResult::Missing:
        // A file named with --params has to exist; the one beside the script may be absent.
        if (given)
        {
            Say("cannot read the parameter file \"" + options.paramsFile + "\"");
            return false;
        }
        return true;  // no presets: --preset then says the name is unknown
    case ParamFile::LoadResult::Failed:
        Say(error);
        return false;
    }
    return false;
}

}  // namespace

bool TakeParamArguments(int& argc, char** argv, ParamOptions& options, wxString& message)
{
    // Compacts argv in place: kept is the next slot to write and never passes i, so no unread
    // argument is overwritten. For "prog --set a=1 x.lua" kept ends at 2, with x.lua in argv[1].
    int kept = 1;
    bool optionsEnd = false;
    for (int i = 1; i < argc; ++i)
    {
        const char* arg = argv[i];
        if (optionsEnd || std::strcmp(arg, "--") == 0)
        {
            // The "--" itself is kept too, as the next parser needs it to treat what follows as
            // plain arguments.
            optionsEnd = true;
            argv[kept++] = argv[i];
            continue;
        }
        if (std::strcmp(arg, "--set") == 0)
        {
            if (i + 1 >= argc)
            {
                message = "--set needs NAME=VALUE";
                return false;
            }
            // Takes the next argument whatever it looks like; whether it reads NAME=VALUE is not
            // checked here.
            options.setItems.emplace_back(argv[++i]);
        }
        else if (std::strncmp(arg, "--set=", 6) == 0)
            options.setItems.emplace_back(arg + 6);
        else if (std::strcmp(arg, "--list-params") == 0 || std::strcmp(arg, "--list-params=text") == 0)
            options.list = ParamOptions::Listing::Text;
        else if (std::strcmp(arg, "--list-params=json") == 0)
            options.list = ParamOptions::Listing::Json;
        else if (std::strncmp(arg, "--list-params=", 14) == 0)
        {
            message = wxString::Format("--list-params takes no value or =json, not \"%s\"", arg + 14);
            return false;
        }
        else
            argv[kept++] = argv[i];
    }
    // The early false returns skip this and leave argv partly compacted under the old argc, so
    // argv is not to be parsed after a failure.
    argc = kept;
    argv[argc] = nullptr;
    return true;
}

ParamOutcome ResolveRenderParams(const ParamOptions& options, const wxString& script, const wxString& scriptPath)
{
    ParamOutcome outcome;
    const ParamDeclarations declared = ReadParamDeclarations(ToScriptBytes(script));
    const wxString name = scriptPath == "-" ? wxString("stdin") : scriptPath;
    if (!declared.Ok())
    {
        for (const ParamMessage& error : declared.errors)
            Say(wxString::Format("%s:%d: ", name, error.line) + MessageFromBytes(error.text));
        outcome.exitStatus = kUsageStatus;
        return outcome;
    }
    // A listing shows the declarations alone: it returns before the parameter file is read, and
    // --preset and --set play no part in it.
    if (options.list != ParamOptions::Listing::No)
    {
        const std::string text =
            options.list == ParamOptions::Listing::Json ? ListParamsJson(declared) : ListParamsText(declared);
        std::fputs(text.c_str(), stdout);
        if (!text.empty() && text.back() != '\n')
            std::fputc('\n', stdout);
        // Buffered output may fail only when flushed, so a failure here becomes the exit status.
        outcome.exitStatus = std::fflush(stdout) == 0 ? 0 : kUsageStatus;
        return outcome;
    }
    ParamFileData file;
    bool loaded = false;
    if (!LoadParamFile(options, scriptPath, file, loaded))
    {
        outcome.exitStatus = kUsageStatus;
        return outcome;
    }
    ParamSources sources;
    // The last values count only from a file named with --params. This pointer and the presets one
    // refer to the local file, which has to outlive the merge.
    sources.saved = loaded && !options.paramsFile.empty() ? &file.last : nullptr;
    sources.presets = &file.presets;
    sources.presetName = std::string(options.preset.utf8_str());
    sources.presetFileName =
        std::string((options.paramsFile.empty() ? ParamFilePathFor(scriptPath) : options.paramsFile).utf8_str());
    sources.setItems = options.setItems;
    sources.strict = true;
    ParamSet values;
    std::vector<std::string> errors;
    std::vector<std::string> notes;
    const bool merged = MergeParamValues(declared, sources, values, errors, notes);
    // Notes are said even when the merge failed, ahead of its errors.
    for (const std::string& note : notes)
        Say(note);
    if (!merged)
    {
        for (const std::string& error : errors)
            Say(error);
        outcome.exitStatus = kUsageStatus;
        return outcome;
    }
    outcome.values = std::make_shared<const ParamSet>(std::move(values));
    return outcome;
}
