/*
 * Turns layers of parameter settings into one checked set of values. MergeParamValues starts a set
 * from the declared defaults, then lays saved values, a preset and --set items over it. Saved JSON
 * is read by ParamValueFromJson and --set text by ParseParamValue; both settle only whether the
 * input has the right form, then pass the result to CheckParamValue, which applies the limits. A
 * value that fails is never stored, so the earlier layer's value stays. Sets begin as
 * DefaultParamSet, which gives each declaration an entry, and later code dereferences Find on the
 * strength of that.
 */
#include "core/params/ParamValues.h"

#include <cmath>

namespace
{

std::string Quote(const std::string& text)
{
    return "'" + text + "'";
}

// Removes blanks and tabs only, from both ends; a line break stays and counts as part of the text.
// Text made up of blanks gives an empty string.
std::string Trim(const std::string& text)
{
    size_t begin = 0;
    size_t end = text.size();
    while (begin < end && (text[begin] == ' ' || text[begin] == '\t'))
        ++begin;
    while (end > begin && (text[end - 1] == ' ' || text[end - 1] == '\t'))
        --end;
    return text.substr(begin, end - begin);
}

// Keeps empty pieces, so callers can judge the form by the count: "1,,2" gives three parts with an
// empty middle one, "1,2," ends in an empty part, and empty text gives one empty part, not none.
std::vector<std::string> SplitCommas(const std::string& text)
{
    std::vector<std::string> parts;
    size_t start = 0;
    while (true)
    {
        const size_t comma = text.find(',', start);
        parts.push_back(Trim(text.substr(start, comma == std::string::npos ? std::string::npos : comma - start)));
        if (comma == std::string::npos)
            return parts;
        start = comma + 1;
    }
}

// The finite test is needed because floor leaves infinity unchanged, which would otherwise pass as
// whole.
bool IsWhole(double value)
{
    return std::isfinite(value) && std::floor(value) == value;
}

// Returns -1 for anything that is not a hex digit, so callers must test for that before doing
// arithmetic with the result.
int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Changes ASCII letters only and leaves other bytes alone, so the result does not depend on the
// locale.
std::string Lower(std::string text)
{
    for (char& c : text)
    {
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    }
    return text;
}

// Starts with a blank so that it can follow "a number" directly, and is empty when neither limit
// is declared. With only a minimum of 2 it gives " of at least 2".
std::string Range(const ParamDeclaration& declaration)
{
    if (declaration.min && declaration.max)
        return " from " + FormatNumber(*declaration.min) + " to " + FormatNumber(*declaration.max);
    if (declaration.min)
        return " of at least " + FormatNumber(*declaration.min);
    if (declaration.max)
        return " of at most " + FormatNumber(*declaration.max);
    return "";
}

std::string Prefix(const ParamDeclaration& declaration)
{
    return "parameter " + Quote(declaration.name) + " ";
}

// Both limits are inclusive, and a limit that is not declared does not restrict. NaN would pass,
// since its comparisons are false; that is why the Number case in CheckParamValue tests for a
// finite value first.
bool WithinLimits(const ParamDeclaration& declaration, double value)
{
    return !(declaration.min && value < *declaration.min) && !(declaration.max && value > *declaration.max);
}

}  // namespace

// Searches in order and returns the first match, or null. The pointer leads into entries, so
// adding or removing entries can leave it dangling.
const ParamValue* ParamSet::Find(const std::string& name) const
{
    for (const ParamSetEntry& entry : entries)
    {
        if (entry.name == name)
            return &entry.value;
    }
    return nullptr;
}

ParamValue* ParamSet::Find(const std::string& name)
{
    for (ParamSetEntry& entry : entries)
    {
        if (entry.name == name)
            return &entry.value;
    }
    return nullptr;
}

// Order counts: two sets with the same names and values in a different order are not equal.
bool ParamSet::operator==(const ParamSet& other) const
{
    if (entries.size() != other.entries.size())
        return false;
    for (size_t i = 0; i < entries.size(); ++i)
    {
        if (entries[i].name != other.entries[i].name || !(entries[i].value == other.entries[i].value))
            return false;
    }
    return true;
}

// Gives one entry per declaration, in declaration order. ApplySaved, MergeParamValues and
// KeepValuesAcrossEdit dereference Find without a null test because they look up declared names in
// a set made here.
ParamSet DefaultParamSet(const ParamDeclarations& declarations)
{
    ParamSet set;
    for (const ParamDeclaration& declaration : declarations.list)
        set.entries.push_back({declaration.name, declaration.defaultValue});
    return set;
}

// The wording fits after "takes " in the error messages, so it begins in lower case and has no
// full stop.
std::string DescribeAllowed(const ParamDeclaration& declaration)
{
    switch (declaration.type)
    {
    case ParamType::Number: return "a number" + Range(declaration);
    case ParamType::Int: return "a whole number" + Range(declaration);
    case ParamType::Bool: return "true or false (or 1 or 0)";
    case ParamType::Color: return "a colour as R,G,B with each from 0 to 255, or #rrggbb";
    case ParamType::Point: return "a point as NX,NY with each from 0 to 1";
    case ParamType::Choice:
    {
        std::string list;
        for (const std::string& value : declaration.values)
            list += (list.empty() ? "" : ", ") + value;
        return "one of: " + list;
    }
    }
    return "";
}

bool CheckParamValue(const ParamDeclaration& declaration, const ParamValue& value, std::string& error)
{
    // The type has to be settled first: the std::get calls below throw when the value holds
    // another alternative.
    if (TypeOf(value) != declaration.type)
    {
        error = Prefix(declaration) + "takes " + DescribeAllowed(declaration) + ", not a " + ParamTypeName(TypeOf(value));
        return false;
    }
    // Starts as true, so a Bool needs no test beyond its type. The other cases narrow it, except
    // Choice, which starts from false and looks for a match.
    bool fits = true;
    switch (declaration.type)
    {
    case ParamType::Number:
    {
        const double number = std::get<double>(value);
        fits = std::isfinite(number) && WithinLimits(declaration, number);
        break;
    }
    case ParamType::Int:
    {
        const int64_t number = std::get<int64_t>(value);
        // The size bound comes before the limits because they are compared as doubles: up to 2^53
        // a whole number converts to double exactly, beyond that it could be rounded across a
        // limit.
        fits = number >= -kMaxParamInt && number <= kMaxParamInt && WithinLimits(declaration, double(number));
        break;
    }
    case ParamType::Bool: break;
    case ParamType::Choice:
    {
        // With no declared values nothing matches, so no choice is accepted. The comparison is
        // exact, including upper and lower case.
        fits = false;
        for (const std::string& allowed : declaration.values)
            fits = fits || allowed == std::get<std::string>(value);
        break;
    }
    case ParamType::Color:
    {
        const ParamColor& color = std::get<ParamColor>(value);
        for (int part : {color.r, color.g, color.b})
            fits = fits && part >= 0 && part <= 255;
        break;
    }
    case ParamType::Point:
    {
        const ParamPoint& point = std::get<ParamPoint>(value);
        // Written as tests that must hold, so a NaN coordinate fails them and is rejected.
        for (double part : {point.x, point.y})
            fits = fits && part >= 0 && part <= 1;
        break;
    }
    }
    // The error text is set only on failure; on success whatever the caller had in it stays.
    if (!fits)
        error = Prefix(declaration) + "takes " + DescribeAllowed(declaration) + ", not "
                + Quote(FormatParamValue(value));
    return fits;
}

// Works in two steps: the switch reads the form of the text into parsed, then CheckParamValue
// applies the limits. A --set of "2" for a number from 0 to 1 passes the first step and fails the
// second. The caller's value is untouched unless both succeed.
bool ParseParamValue(const ParamDeclaration& declaration, const std::string& text, ParamValue& value,
                     std::string& error)
{
    const std::string trimmed = Trim(text);
    bool read = false;
    ParamValue parsed;
    switch (declaration.type)
    {
    case ParamType::Number:
    {
        double number = 0;
        read = ReadNumber(trimmed, number);
        // Assigned even when reading failed; the test of read after the switch returns before
        // parsed is used.
        parsed = number;
        break;
    }
    case ParamType::Int:
    {
        int64_t number = 0;
        read = ReadWholeNumber(trimmed, number);
        parsed = number;
        break;
    }
    case ParamType::Bool:
    {
        const std::string word = Lower(trimmed);
        read = word == "true" || word == "false" || word == "1" || word == "0";
        parsed = word == "true" || word == "1";
        break;
    }
    case ParamType::Choice:
        read = true;
        // Takes the text as given, not trimmed, because a choice must match exactly: " waves" does
        // not match "waves". Reading cannot fail here, so an unknown choice is caught by
        // CheckParamValue.
        parsed = text;
        break;
    case ParamType::Color:
    {
        ParamColor color;
        if (!trimmed.empty() && trimmed[0] == '#')
        {
            const std::string hex = trimmed.substr(1);
            // Both the length and each digit are tested before any conversion, so HexDigit cannot
            // give -1 in the arithmetic below.
            bool digits = hex.size() == 6 || hex.size() == 3;
            for (char c : hex)
                digits = digits && HexDigit(c) >= 0;
            if (digits)
            {
                int parts[3];
                // Six digits are taken in pairs: "ffa03c" gives 15*16+15=255, 10*16+0=160 and
                // 3*16+12=60. Three digits are each doubled, which is the same as times 17: "fa3"
                // gives 255, 170 and 51.
                for (int i = 0; i < 3; ++i)
                    parts[i] = hex.size() == 6 ? HexDigit(hex[2 * i]) * 16 + HexDigit(hex[2 * i + 1])
                                               : HexDigit(hex[i]) * 17;
                color = {parts[0], parts[1], parts[2]};
                read = true;
            }
        }
        else
        {
            const std::vector<std::string> parts = SplitCommas(trimmed);
            double numbers[3] = {0, 0, 0};
            read = parts.size() == 3;
            // Stops at the first part that fails. The bound of 1e9 keeps the conversion to int
            // within range; it is not the colour limit. "300,0,0" is read here and then refused by
            // CheckParamValue.
            for (size_t i = 0; read && i < 3; ++i)
                read = ReadNumber(parts[i], numbers[i]) && IsWhole(numbers[i]) && std::fabs(numbers[i]) < 1e9;
            if (read)
                color = {int(numbers[0]), int(numbers[1]), int(numbers[2])};
        }
        parsed = color;
        break;
    }
    case ParamType::Point:
    {
        const std::vector<std::string> parts = SplitCommas(trimmed);
        double numbers[2] = {0, 0};
        // The count is tested first, which makes the two index accesses valid.
        read = parts.size() == 2 && ReadNumber(parts[0], numbers[0]) && ReadNumber(parts[1], numbers[1]);
        parsed = ParamPoint{numbers[0], numbers[1]};
        break;
    }
    }
    if (!read)
    {
        // Quotes the text as the user gave it, with its blanks, for example: parameter 'speed'
        // takes a number from 0 to 1, not 'fast'.
        error = Prefix(declaration) + "takes " + DescribeAllowed(declaration) + ", not " + Quote(text);
        return false;
    }
    if (!CheckParamValue(declaration, parsed, error))
        return false;
    value = std::move(parsed);
    return true;
}

// Writes the forms ParamValueFromJson accepts, so the two must change together: a colour becomes
// an array of three integers, a point an array of two numbers.
JsonValue ParamValueToJson(const ParamValue& value)
{
    switch (TypeOf(value))
    {
    case ParamType::Number: return JsonValue::Number(std::get<double>(value));
    case ParamType::Int: return JsonValue::Integer(std::get<int64_t>(value));
    case ParamType::Bool: return JsonValue::Bool(std::get<bool>(value));
    case ParamType::Choice: return JsonValue::String(std::get<std::string>(value));
    case ParamType::Color:
    {
        const ParamColor& color = std::get<ParamColor>(value);
        return JsonValue::Array({JsonValue::Integer(color.r), JsonValue::Integer(color.g), JsonValue::Integer(color.b)});
    }
    case ParamType::Point:
    {
        const ParamPoint& point = std::get<ParamPoint>(value);
        return JsonValue::Array({JsonValue::Number(point.x), JsonValue::Number(point.y)});
    }
    }
    return JsonValue();
}

// The JSON counterpart of ParseParamValue, with the same two steps and the same promise that value
// changes only on success. Kinds are not converted into each other: a number saved as a string, or
// a bool saved as 1, is refused.
bool ParamValueFromJson(const ParamDeclaration& declaration, const JsonValue& json, ParamValue& value,
                        std::string& error)
{
    bool read = false;
    ParamValue parsed;
    const auto numberAt = [&json](size_t i, double& number) {
        return i < json.items.size() && json.items[i].ToDouble(number);
    };
    switch (declaration.type)
    {
    case ParamType::Number:
    {
        double number = 0;
        read = json.ToDouble(number);
        parsed = number;
        break;
    }
    case ParamType::Int:
    {
        int64_t number = 0;
        // Reads the number's own text instead of going through a double, so the whole number is
        // not rounded on the way.
        read = json.kind == JsonValue::Kind::Number && ReadWholeNumber(json.text, number);
        parsed = number;
        break;
    }
    case ParamType::Bool:
        read = json.kind == JsonValue::Kind::Bool;
        parsed = json.boolean;
        break;
    case ParamType::Choice:
        read = json.kind == JsonValue::Kind::String;
        parsed = json.text;
        break;
    case ParamType::Color:
    {
        double numbers[3] = {0, 0, 0};
        read = json.kind == JsonValue::Kind::Array && json.items.size() == 3;
        for (size_t i = 0; read && i < 3; ++i)
            read = numberAt(i, numbers[i]) && IsWhole(numbers[i]) && std::fabs(numbers[i]) < 1e9;
        parsed = ParamColor{int(numbers[0]), int(numbers[1]), int(numbers[2])};
        break;
    }
    case ParamType::Point:
    {
        double numbers[2] = {0, 0};
        read = json.kind == JsonValue::Kind::Array && json.items.size() == 2 && numberAt(0, numbers[0])
               && numberAt(1, numbers[1]);
        parsed = ParamPoint{numbers[0], numbers[1]};
        break;
    }
    }
    if (!read)
    {
        // On one line, cut: a saved object may be large.
        std::string saved = WriteJson(json).substr(0, 80);
        // Works after the cut to 80 characters. Line breaks become blanks, and those left at the
        // end are then dropped, so the message does not trail off in blanks.
        for (char& c : saved)
            c = c == '\n' ? ' ' : c;
        while (!saved.empty() && saved.back() == ' ')
            saved.pop_back();
        error = Prefix(declaration) + "takes " + DescribeAllowed(declaration) + ", not the saved " + saved;
        return false;
    }
    if (!CheckParamValue(declaration, parsed, error))
        return false;
    value = std::move(parsed);
    return true;
}

// The current name is tried first, so it wins over an old name saved beside it. Among old names
// the order in `was` decides, not the order in the saved object.
const JsonValue* SavedValueFor(const ParamDeclaration& declaration, const JsonObject& saved)
{
    if (const JsonValue* value = FindMember(saved, declaration.name))
        return value;
    for (const std::string& old : declaration.was)
    {
        if (const JsonValue* value = FindMember(saved, old))
            return value;
    }
    return nullptr;
}

namespace
{

// Lays one layer over values, which must already hold an entry for each declaration. A declaration
// the layer does not mention keeps its value, and so does one whose saved value is refused. The
// strict flag decides only whether the refusal goes to errors, which makes the merge fail, or to
// notes, which does not.
void ApplySaved(const ParamDeclarations& declarations, const JsonObject& saved, const std::string& source,
                bool strict, ParamSet& values, std::vector<std::string>& errors, std::vector<std::string>& notes)
{
    for (const ParamDeclaration& declaration : declarations.list)
    {
        const JsonValue* json = SavedValueFor(declaration, saved);
        if (json == nullptr)
            continue;
        ParamValue value;
        std::string error;
        if (ParamValueFromJson(declaration, *json, value, error))
            *values.Find(declaration.name) = value;
        else if (strict)
            errors.push_back(source + ": " + error);
        else
            notes.push_back(source + ": " + error + "; the value is not used");
    }
}

}  // namespace

bool MergeParamValues(const ParamDeclarations& declarations, const ParamSources& sources, ParamSet& values,
                      std::vector<std::string>& errors, std::vector<std::string>& notes)
{
    // The caller's list may already hold errors, so success is judged by whether it grew during
    // this call.
    const size_t errorsBefore = errors.size();
    // Layers are collected in a local set, so values stays as it was when any of them fails.
    ParamSet merged = DefaultParamSet(declarations);
    if (sources.saved != nullptr)
        ApplySaved(declarations, *sources.saved, "saved values", sources.strict, merged, errors, notes);
    if (!sources.presetName.empty())
    {
        const JsonObject* preset = nullptr;
        std::string known;
        if (sources.presets != nullptr)
        {
            // Runs through the whole list even after a match, since known gathers the names for
            // the message below. If a name occurs twice, the last one is used.
            for (const auto& [name, presetValues] : *sources.presets)
            {
                if (name == sources.presetName)
                    preset = &presetValues;
                known += (known.empty() ? "" : ", ") + name;
            }
        }
        if (preset == nullptr)
        {
            const std::string where = sources.presetFileName.empty() ? std::string() : " in " + sources.presetFileName;
            errors.push_back("no preset named " + Quote(sources.presetName) + where
                             + (known.empty() ? "; there are no presets" : "; the presets are: " + known));
        }
        else
            ApplySaved(declarations, *preset, "preset " + Quote(sources.presetName), sources.strict, merged, errors,
                       notes);
    }
    // Items are applied in order, so a later one for the same name replaces an earlier one. A
    // faulty item is reported and skipped, so one run shows the faults of the other items too.
    for (const std::string& item : sources.setItems)
    {
        // Splits at the first '=', so the value itself may contain more of them: "label=a=b" gives
        // the name "label" and the text "a=b".
        const size_t equals = item.find('=');
        if (equals == std::string::npos)
        {
            errors.push_back("--set " + item + ": write NAME=VALUE");
            continue;
        }
        const std::string name = Trim(item.substr(0, equals));
        // Left untrimmed for ParseParamValue, which trims for the types that allow blanks but
        // compares a choice as it stands.
        const std::string text = item.substr(equals + 1);
        const ParamDeclaration* declaration = declarations.Find(name);
        if (declaration == nullptr)
        {
            std::string known;
            for (const ParamDeclaration& candidate : declarations.list)
                known += (known.empty() ? "" : ", ") + candidate.name;
            errors.push_back("--set " + item + ": no parameter named " + Quote(name)
                             + (known.empty() ? "; the script declares no parameters"
                                              : "; the script declares: " + known));
            continue;
        }
        ParamValue value;
        std::string error;
        if (ParseParamValue(*declaration, text, value, error))
            *merged.Find(name) = value;
        else
            errors.push_back("--set " + item + ": " + error);
    }
    // Tested only after the last layer, so that the faults of the different layers are reported
    // together.
    if (errors.size() != errorsBefore)
        return false;
    values = std::move(merged);
    return true;
}

// Starts from the new defaults and copies over the old values that still fit. An int of 12 is kept
// under a new maximum of 20, but falls back to the new default under a maximum of 10.
ParamSet KeepValuesAcrossEdit(const ParamSet& values, const ParamDeclarations& after)
{
    ParamSet kept = DefaultParamSet(after);
    for (const ParamDeclaration& declaration : after.list)
    {
        const ParamValue* old = values.Find(declaration.name);
        // Old names are tried only when the current name is not in values. A value found under the
        // current name that no longer fits does not lead to a second try under an old name.
        for (size_t i = 0; old == nullptr && i < declaration.was.size(); ++i)
            old = values.Find(declaration.was[i]);
        // A value that does not fit is dropped without a message, so the error text goes nowhere.
        std::string ignored;
        if (old != nullptr && CheckParamValue(declaration, *old, ignored))
            *kept.Find(declaration.name) = *old;
    }
    return kept;
}
