#pragma once
// The parameters a script declares: lines that start with "--@param",
// each holding one Lua table constructor, for example
//
//   --@param { "radius", 0.25, min = 0, max = 1, step = 0.01, label = "Radius" }
//
// Only spaces and tabs may stand before "--@param"; a declaration inside an
// indented function body is still found, while "---@param" (the LuaDoc
// annotation) and any other comment are not declarations. A line starting
// "--@params" or "--@paramX" is an error rather than silently ignored: it is
// almost always a typing slip in a declaration.
//
// Each constructor is evaluated in an interpreter of its own kind: no
// libraries, an empty environment, text only (no precompiled chunks), a
// small memory cap and an instruction budget. A declaration can therefore
// compute nothing and call nothing: a call fails because there is nothing
// to call, and the keyword `function` is refused before evaluation, so no
// callable can be made either. The budget is the backstop for anything
// that gets past that.
//
// Text is kept as the bytes given (pass UTF-8 for labels in other scripts).

#include "core/params/ParamValue.h"

#include <optional>
#include <string>
#include <vector>

struct ParamDeclaration
{
    // 1-based line of the declaration in the script text.
    int line = 0;
    std::string name;
    ParamType type = ParamType::Number;
    // Already inside the limits (clamped, with a note, when it was not).
    ParamValue defaultValue;
    // Number and int only. Hard limits: no value outside them is accepted.
    std::optional<double> min;
    std::optional<double> max;
    // The slider's ends, within the hard limits; typed values may pass them.
    std::optional<double> softMin;
    std::optional<double> softMax;
    std::optional<double> step;
    std::optional<int> digits;
    bool logScale = false;
    // Choice only: values (at least one, no two alike) and labels (none, or
    // one for each value).
    std::vector<std::string> values;
    std::vector<std::string> labels;
    std::string label;
    std::string help;
    std::string group;
    // false: render on release only.
    bool live = true;
    // false: Randomize leaves it alone.
    bool random = true;
    // Names a saved value may have been kept under before a rename.
    std::vector<std::string> was;

    // The label, or the name when none was given.
    const std::string& ShownLabel() const { return label.empty() ? name : label; }
};

struct ParamMessage
{
    int line = 0;
    std::string text;
};

struct ParamDeclarations
{
    // In script order; a declaration with an error is left out.
    std::vector<ParamDeclaration> list;
    // Any error means the script must not render until it is mended.
    std::vector<ParamMessage> errors;
    // Things changed on the script's behalf (a default clamped into its
    // limits): worth telling, not worth stopping for.
    std::vector<ParamMessage> notes;

    const ParamDeclaration* Find(const std::string& name) const;
    bool Ok() const { return errors.empty(); }
};

// The instruction budget of one declaration; far more than any constructor
// of constants needs.
constexpr int kParamDeclarationInstructions = 10000;

ParamDeclarations ReadParamDeclarations(const std::string& scriptText);

// "line 3: parameter 'radius': min (2) is greater than max (1)".
std::string FormatParamMessage(const ParamMessage& message);
