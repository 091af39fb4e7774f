/*
 * Converts parameter values and type names to and from text, without the locale. Numbers are
 * written by to_chars and read by from_chars, behind a filter that narrows what from_chars takes.
 * ReadWholeNumber reads plain digits itself and leaves other spellings to ReadNumber. The reading
 * functions change their output argument only when they return true.
 */
#include "core/params/ParamValue.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <system_error>

namespace
{

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

}  // namespace

const char* ParamTypeName(ParamType type)
{
    switch (type)
    {
    case ParamType::Number: return "number";
    case ParamType::Int: return "int";
    case ParamType::Bool: return "bool";
    case ParamType::Choice: return "choice";
    case ParamType::Color: return "color";
    case ParamType::Point: return "point";
    }
    // Reached only by a value outside the enum.
    return "number";
}

bool ParamTypeFromName(const std::string& name, ParamType& type)
{
    // Goes through ParamTypeName, so the words are spelled in one place. A new type must be added
    // to this list too, or its name will not be recognised.
    for (ParamType candidate : {ParamType::Number, ParamType::Int, ParamType::Bool, ParamType::Choice,
                                ParamType::Color, ParamType::Point})
    {
        if (name == ParamTypeName(candidate))
        {
            type = candidate;
            return true;
        }
    }
    return false;
}

std::string FormatNumber(double value)
{
    char text[64];
    const std::to_chars_result result = std::to_chars(text, text + sizeof(text), value);
    // 64 characters are more than the shortest form of any double needs, so this is only a
    // fallback.
    if (result.ec != std::errc())
        return "0";
    return std::string(text, result.ptr);
}

std::string FormatParamValue(const ParamValue& value)
{
    // One overload for each alternative of ParamValue. The exact match keeps a bool from being
    // formatted as a number.
    struct Formatter
    {
        std::string operator()(double number) const { return FormatNumber(number); }
        std::string operator()(int64_t number) const { return std::to_string(number); }
        std::string operator()(bool flag) const { return flag ? "true" : "false"; }
        std::string operator()(const std::string& choice) const { return choice; }
        std::string operator()(const ParamColor& color) const
        {
            return std::to_string(color.r) + "," + std::to_string(color.g) + "," + std::to_string(color.b);
        }
        std::string operator()(const ParamPoint& point) const
        {
            return FormatNumber(point.x) + "," + FormatNumber(point.y);
        }
    };
    return std::visit(Formatter(), value);
}

bool ReadNumber(const std::string& text, double& value)
{
    size_t begin = 0;
    size_t end = text.size();
    while (begin < end && IsBlank(text[begin]))
        ++begin;
    while (end > begin && IsBlank(text[end - 1]))
        --end;
    // from_chars does not accept a leading '+', so one is skipped here.
    if (begin < end && text[begin] == '+')
        ++begin;
    if (begin == end)
        return false;
    // from_chars also takes "inf", "nan" and hex digits after "0x" in some
    // spellings; only digits, a point, an exponent and a sign pass here.
    for (size_t i = begin; i < end; ++i)
    {
        const char c = text[i];
        const bool allowed = (c >= '0' && c <= '9') || c == '.' || c == 'e' || c == 'E' || c == '-' || c == '+';
        if (!allowed)
            return false;
    }
    // A second plus, as in "++5", is refused.
    if (text[begin] == '+')
        return false;
    double parsed = 0;
    const std::from_chars_result result = std::from_chars(text.data() + begin, text.data() + end, parsed);
    // The end pointer must reach the end of the text: "1.2.3" parses as 1.2 and stops at the
    // second point, so it is refused. "1e999" fails with an out-of-range error.
    if (result.ec != std::errc() || result.ptr != text.data() + end || !std::isfinite(parsed))
        return false;
    value = parsed;
    return true;
}

bool ReadWholeNumber(const std::string& text, int64_t& value)
{
    size_t begin = 0;
    size_t end = text.size();
    while (begin < end && IsBlank(text[begin]))
        ++begin;
    while (end > begin && IsBlank(text[end - 1]))
        --end;
    size_t digits = begin;
    if (digits < end && (text[digits] == '-' || text[digits] == '+'))
        ++digits;
    // False for a sign alone or an empty text; both then go to ReadNumber, which refuses them.
    bool onlyDigits = digits < end;
    for (size_t i = digits; i < end; ++i)
        onlyDigits = onlyDigits && text[i] >= '0' && text[i] <= '9';
    if (onlyDigits)
    {
        int64_t parsed = 0;
        const size_t from = text[begin] == '+' ? begin + 1 : begin;
        const std::from_chars_result result = std::from_chars(text.data() + from, text.data() + end, parsed);
        // Must return here and not fall through: ReadNumber would round 9007199254740993 to
        // 9007199254740992, which passes the range check below.
        if (result.ec != std::errc() || result.ptr != text.data() + end || parsed > kMaxParamInt
            || parsed < -kMaxParamInt)
            return false;
        value = parsed;
        return true;
    }
    double number = 0;
    // "8.0" and "1e3" pass as 8 and 1000, while "8.5" differs from its floor and is refused. The
    // range check comes before the cast, so the cast is exact.
    if (!ReadNumber(text, number) || std::floor(number) != number || std::fabs(number) > double(kMaxParamInt))
        return false;
    value = static_cast<int64_t>(number);
    return true;
}

bool IsLuaIdentifier(const std::string& text)
{
    if (text.empty())
        return false;
    for (size_t i = 0; i < text.size(); ++i)
    {
        const char c = text[i];
        // Plain ASCII ranges, so the answer does not depend on the locale and bytes of non-ASCII
        // letters are refused.
        const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
        const bool digit = c >= '0' && c <= '9';
        if (!letter && !(digit && i > 0))
            return false;
    }
    // Compared with case, as Lua does: "end" is refused and "End" is a valid name.
    static const char* const keywords[] = {"and", "break", "do", "else", "elseif", "end", "false", "for",
                                           "function", "goto", "if", "in", "local", "nil", "not", "or",
                                           "repeat", "return", "then", "true", "until", "while"};
    for (const char* keyword : keywords)
    {
        if (text == keyword)
            return false;
    }
    return true;
}
