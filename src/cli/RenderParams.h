#pragma once
// The renderer's parameter options: --set NAME=VALUE (repeatable),
// --preset NAME, --params FILE.json and --list-params[=json]. Values are
// read by type, never as Lua; the declared defaults come first, then
// FILE.json's last values, then the preset, then the --set items in order.

#include "core/params/ParamValues.h"

#include <wx/string.h>

#include <memory>
#include <string>
#include <vector>

struct ParamOptions
{
    enum class Listing
    {
        No,
        Text,
        Json,
    };
    std::vector<std::string> setItems;
    wxString preset;
    // The file the values and presets come from; empty: the one beside the
    // script, for presets only.
    wxString paramsFile;
    Listing list = Listing::No;
};

// Takes --set and --list-params out of argv (wx's parser knows neither a
// repeated option nor an optional value) and leaves the rest for it. False,
// with message, for --set without a value or an unknown listing kind.
bool TakeParamArguments(int& argc, char** argv, ParamOptions& options, wxString& message);

// What the run does after reading the parameters.
struct ParamOutcome
{
    // -1: render with values; otherwise exit with this status (0 after a
    // listing, 2 for a bad declaration, value, preset or file).
    int exitStatus = -1;
    std::shared_ptr<const ParamSet> values;
};

// Reads the declarations of script and merges the values; says what is
// wrong on stderr. scriptPath "-" (standard input) has no file beside it.
ParamOutcome ResolveRenderParams(const ParamOptions& options, const wxString& script, const wxString& scriptPath);
