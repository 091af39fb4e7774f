#pragma once
// The values kept beside a script: "shader.txt" -> "shader.txt.params.json".
//
//   {
//     "version": 1,
//     "last": { "radius": 0.3, "tint": [255, 100, 0] },
//     "presets": {
//       "Warm": { "tint": [255, 120, 40], "mode": "rings" },
//       "Small": { "radius": 0.05 }
//     }
//   }
//
// "version" is 1 (a file without one is read as 1; a later version is
// refused, not half understood). "last" holds the values of the last
// session, "presets" the named presets, each an object keyed by parameter
// name holding only the values that differ from the declared defaults:
// number and int as JSON numbers, bool as true/false, choice as its value
// string, color as [r, g, b], point as [nx, ny]. Values under names the
// script no longer declares, and members this version does not know, are
// kept as they are and written back unchanged.
//
// A file that cannot be read or does not follow this schema is reported
// and never written over in that session (ParamFile refuses to Save).

#include "core/params/ParamDeclarations.h"
#include "core/params/ParamJson.h"
#include "core/params/ParamValues.h"

#include <wx/string.h>

#include <string>
#include <utility>
#include <vector>

struct ParamFileData
{
    JsonObject last;
    // In file order.
    ParamPresetList presets;
    // Top-level members other than version, last and presets.
    JsonObject other;

    const JsonObject* FindPreset(const std::string& name) const;
    // Names of the presets, in file order.
    std::vector<std::string> PresetNames() const;
};

// script path + ".params.json".
wxString ParamFilePathFor(const wxString& scriptPath);

// The file's text (WriteJson's layout, version 1 first).
std::string ParamFileText(const ParamFileData& data);
// false with error (where and what) for text that is not JSON or not of
// the schema above.
bool ParseParamFileText(const std::string& text, ParamFileData& data, std::string& error);

// Stores values into target (a "last" or a preset object): the values that
// differ from their defaults are set, declared names at their default are
// removed, and so are the `was` names the values were taken over from;
// names not declared stay as they are.
void StoreParamValues(const ParamDeclarations& declarations, const ParamSet& values, JsonObject& target);

// The saved names (in "last" and every preset) that no declaration takes,
// neither by name nor through `was`: kept in the file, shown as unused.
// Sorted, each once.
std::vector<std::string> UnusedParamNames(const ParamDeclarations& declarations, const ParamFileData& data);

// One parameter file on disk, for the window (open, edit, save) and the
// renderer (read only).
class ParamFile
{
public:
    enum class LoadResult
    {
        // No file: data is empty, and saving makes one.
        Missing,
        Loaded,
        // Unreadable or not of the schema: error says why, data is empty,
        // and Save refuses so that the file stays as it is.
        Failed
    };

    explicit ParamFile(wxString path) : path(std::move(path)) {}

    LoadResult Load(wxString& error);
    // Writes data by replace-on-rename. Refuses (false, why) after a failed
    // Load.
    bool Save(wxString& why) const;

    const wxString& Path() const { return path; }
    bool Writable() const { return !loadFailed; }

    ParamFileData data;

private:
    wxString path;
    bool loadFailed = false;
};

// A file larger than this is not a parameter file.
constexpr size_t kMaxParamFileBytes = size_t(16) << 20;
