/*
 * Formats a script's parameter declarations as an aligned text table or as a JSON document. Both
 * forms walk the declarations in their given order and only read them. The table is built in two
 * passes, since a column's width is known only once every cell exists; the JSON is built as a tree
 * and handed to WriteJson. Fields that were not declared are left blank in the table and mostly
 * left out of the JSON.
 */
#include "core/params/ParamListing.h"

#include "core/params/ParamJson.h"
#include "core/params/ParamValues.h"

#include <algorithm>
#include <array>
#include <vector>

namespace
{

// Gives the LIMITS cell. A bound that is missing leaves its side blank, so a minimum of 0 alone
// reads "0 .. ". Without either bound the cell is empty, and a log scale is then not mentioned.
std::string Limits(const ParamDeclaration& declaration)
{
    switch (declaration.type)
    {
    case ParamType::Number:
    case ParamType::Int:
    {
        if (!declaration.min && !declaration.max)
            return "";
        std::string text = (declaration.min ? FormatNumber(*declaration.min) : "") + " .. "
                           + (declaration.max ? FormatNumber(*declaration.max) : "");
        if (declaration.logScale)
            text += " log";
        return text;
    }
    case ParamType::Choice:
    {
        std::string text;
        for (const std::string& value : declaration.values)
            text += (text.empty() ? "" : "|") + value;
        return text;
    }
    case ParamType::Color: return "0 .. 255";
    case ParamType::Point: return "0 .. 1";
    case ParamType::Bool: return "";
    }
    // Reached only if type holds none of the listed values; every case above returns.
    return "";
}

JsonValue StringList(const std::vector<std::string>& list)
{
    std::vector<JsonValue> items;
    for (const std::string& item : list)
        items.push_back(JsonValue::String(item));
    return JsonValue::Array(std::move(items));
}

}  // namespace

std::string ListParamsText(const ParamDeclarations& declarations)
{
    if (declarations.list.empty())
        return "no parameters\n";
    // All cells are made before any is printed. Each row must follow the order of the header row,
    // as columns are matched by index alone.
    std::vector<std::array<std::string, 6>> rows;
    rows.push_back({"NAME", "TYPE", "DEFAULT", "LIMITS", "STEP", "LABEL"});
    for (const ParamDeclaration& declaration : declarations.list)
        rows.push_back({declaration.name, ParamTypeName(declaration.type), FormatParamValue(declaration.defaultValue),
                        Limits(declaration), declaration.step ? FormatNumber(*declaration.step) : "",
                        declaration.label});
    // The braces set the widths to zero, which the std::max below needs as its start.
    std::array<size_t, 6> widths{};
    for (const auto& row : rows)
    {
        for (size_t i = 0; i < row.size(); ++i)
            widths[i] = std::max(widths[i], row[i].size());
    }
    std::string text;
    for (const auto& row : rows)
    {
        std::string line;
        for (size_t i = 0; i < row.size(); ++i)
        {
            line += row[i];
            // Two blanks separate the widest entry from the next column: with "radius" as the
            // widest name, "mode" gets 6 - 4 + 2 = 4. The last column is not padded.
            if (i + 1 < row.size())
                line += std::string(widths[i] - row[i].size() + 2, ' ');
        }
        // Needed for rows with an empty label, where the padding of the columns before it would
        // end the line.
        while (!line.empty() && line.back() == ' ')
            line.pop_back();
        text += line + "\n";
    }
    return text;
}

// Members appear in the order they are added here. emplace_back does not look for an existing key,
// so each name must be added once only: ParseJson refuses an object that repeats one.
std::string ListParamsJson(const ParamDeclarations& declarations)
{
    std::vector<JsonValue> params;
    for (const ParamDeclaration& declaration : declarations.list)
    {
        JsonObject object;
        object.emplace_back("name", JsonValue::String(declaration.name));
        object.emplace_back("type", JsonValue::String(ParamTypeName(declaration.type)));
        object.emplace_back("default", ParamValueToJson(declaration.defaultValue));
        // Points at the optionals inside declaration, so nothing is copied. In the loop **value
        // goes through the pointer first and the optional second.
        const std::pair<const char*, const std::optional<double>*> numbers[] = {
            {"min", &declaration.min},         {"max", &declaration.max}, {"soft_min", &declaration.softMin},
            {"soft_max", &declaration.softMax}, {"step", &declaration.step}};
        for (const auto& [name, value] : numbers)
        {
            if (value->has_value())
                object.emplace_back(name, JsonValue::Number(**value));
        }
        // Tests whether digits was given, not its value, so a declared 0 is still written.
        if (declaration.digits)
            object.emplace_back("digits", JsonValue::Integer(*declaration.digits));
        if (declaration.logScale)
            object.emplace_back("scale", JsonValue::String("log"));
        if (declaration.type == ParamType::Choice)
        {
            object.emplace_back("values", StringList(declaration.values));
            if (!declaration.labels.empty())
                object.emplace_back("labels", StringList(declaration.labels));
        }
        object.emplace_back("label", JsonValue::String(declaration.ShownLabel()));
        if (!declaration.help.empty())
            object.emplace_back("help", JsonValue::String(declaration.help));
        if (!declaration.group.empty())
            object.emplace_back("group", JsonValue::String(declaration.group));
        // Written even when false, unlike the optional fields, so a script reading the list needs
        // no default for them.
        object.emplace_back("live", JsonValue::Bool(declaration.live));
        object.emplace_back("random", JsonValue::Bool(declaration.random));
        if (!declaration.was.empty())
            object.emplace_back("was", StringList(declaration.was));
        object.emplace_back("line", JsonValue::Integer(declaration.line));
        params.push_back(JsonValue::Object(std::move(object)));
    }
    // With no declarations this still gives a valid document with an empty "params" array, where
    // the text form prints a sentence.
    return WriteJson(JsonValue::Object({{"params", JsonValue::Array(std::move(params))}}));
}
