#pragma once
// The values in force for a render: one for each declared parameter, in
// script order. Built from the declared defaults, then saved values (the
// window's last values, or the renderer's --params file), then a preset,
// then --set NAME=VALUE items; each later layer wins.
//
// Value text is read by type, never through the locale or Lua:
//   number  "0.25", "-1e-3", ".5" (no hex, no "inf"/"nan", no decimal comma)
//   int     a whole number, also written "8.0" or "1e3"; at most 2^53 in size
//   bool    true/false (any case), 1/0
//   color   "255,160,60" (blanks allowed around the commas), "#ffa03c", "#fa3"
//   point   "0.3,0.7", each from 0 to 1
//   choice  one of the values, exactly as declared
// Only the hard limits (min, max) restrict; soft limits are the slider's.

#include "core/params/ParamDeclarations.h"
#include "core/params/ParamJson.h"
#include "core/params/ParamValue.h"

#include <string>
#include <utility>
#include <vector>

// Named sets of saved values, in file order (see ParamFile.h).
using ParamPresetList = std::vector<std::pair<std::string, JsonObject>>;

struct ParamSetEntry
{
    std::string name;
    ParamValue value;
};

class ParamSet
{
public:
    std::vector<ParamSetEntry> entries;

    const ParamValue* Find(const std::string& name) const;
    ParamValue* Find(const std::string& name);
    bool operator==(const ParamSet& other) const;
};

// Every declaration at its default.
ParamSet DefaultParamSet(const ParamDeclarations& declarations);

// Whether value fits declaration: its type, hard limits, a choice among the
// values, colour components 0..255 and point coordinates 0..1. error names
// the parameter and what it allows.
bool CheckParamValue(const ParamDeclaration& declaration, const ParamValue& value, std::string& error);

// Reads text as a value of declaration's type (see above) and checks it.
bool ParseParamValue(const ParamDeclaration& declaration, const std::string& text, ParamValue& value,
                     std::string& error);

// What a parameter takes, in words: "a number from 0 to 1",
// "one of: waves, rings", ...
std::string DescribeAllowed(const ParamDeclaration& declaration);

// Converts a saved JSON value for declaration (number, int: JSON numbers;
// bool: true/false; choice: a string; color: [r, g, b]; point: [nx, ny]).
bool ParamValueFromJson(const ParamDeclaration& declaration, const JsonValue& json, ParamValue& value,
                        std::string& error);
JsonValue ParamValueToJson(const ParamValue& value);

// Where a layer of saved values keeps the value for declaration: its name,
// or else the first of its `was` names present; null when none is.
const JsonValue* SavedValueFor(const ParamDeclaration& declaration, const JsonObject& saved);

struct ParamSources
{
    // Saved values applied after the defaults (may be null).
    const JsonObject* saved = nullptr;
    // Where presetName is looked up; with presetName empty, no preset.
    const ParamPresetList* presets = nullptr;
    std::string presetName;
    // For messages about the preset: the file's name as the user knows it.
    std::string presetFileName;
    // "NAME=VALUE" items in command-line order.
    std::vector<std::string> setItems;
    // true (the renderer): a saved or preset value that no longer fits its
    // declaration is an error. false (the window): it is skipped with a note,
    // the default (or the earlier layer) staying in force.
    bool strict = true;
};

// values gets the merged set. Returns false, with every fault in errors,
// for an unknown name in a --set item, a value of the wrong type or outside
// the hard limits, a missing '=', an unknown preset. Names saved in a file
// but not declared are neither errors nor notes here (see ParamFile.h).
bool MergeParamValues(const ParamDeclarations& declarations, const ParamSources& sources, ParamSet& values,
                      std::vector<std::string>& errors, std::vector<std::string>& notes);

// The values to keep when the declarations are edited to `after`: a value
// of `values` (the set in force for the old declarations) moves to the new
// declaration of the same name, or else to one naming it in `was`, when the
// type is the same and the value still fits (limits, choice values); every
// other parameter gets its new default.
ParamSet KeepValuesAcrossEdit(const ParamSet& values, const ParamDeclarations& after);
