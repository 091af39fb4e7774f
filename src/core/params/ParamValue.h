#pragma once
// The value of one script parameter, and its text form: the one spelling
// used by --set, "Copy Render Command" and --list-params. Reading and writing
// the text never goes through the locale or through Lua, so "0.5" means the
// same in every locale and the renderer and the window agree to the bit.

#include <cstdint>
#include <string>
#include <variant>

// In the order of ParamValue's alternatives.
enum class ParamType
{
    Number,
    Int,
    Bool,
    Choice,
    Color,
    Point
};

struct ParamColor
{
    int r = 0;
    int g = 0;
    int b = 0;
    bool operator==(const ParamColor& other) const { return r == other.r && g == other.g && b == other.b; }
    bool operator!=(const ParamColor& other) const { return !(*this == other); }
};

// Normalised coordinates, 0..1 across and down the image.
struct ParamPoint
{
    double x = 0.5;
    double y = 0.5;
    bool operator==(const ParamPoint& other) const { return x == other.x && y == other.y; }
    bool operator!=(const ParamPoint& other) const { return !(*this == other); }
};

// An int stays within +-kMaxParamInt, so that it is exact as the Lua number
// the script reads.
using ParamValue = std::variant<double, int64_t, bool, std::string, ParamColor, ParamPoint>;

constexpr int64_t kMaxParamInt = int64_t(1) << 53;

inline ParamType TypeOf(const ParamValue& value)
{
    return static_cast<ParamType>(value.index());
}

// "number", "int", "bool", "choice", "color", "point": the words of `type =`.
const char* ParamTypeName(ParamType type);
// The word back; false for any other text.
bool ParamTypeFromName(const std::string& name, ParamType& type);

// Shortest text that reads back as exactly the same double ("0.1", "1e-300",
// "-0"); never a locale's decimal comma.
std::string FormatNumber(double value);

// "0.25", "8", "true", "waves", "255,160,60", "0.3,0.7".
std::string FormatParamValue(const ParamValue& value);

// A whole decimal number in the C locale's spelling: optional sign, digits,
// optional fraction and exponent ("1e3", ".5", "-2.25"); surrounding blanks
// are allowed, nothing else (no hex, no "inf", no "nan", no decimal comma).
// False unless the whole text is such a number and it is finite.
bool ReadNumber(const std::string& text, double& value);

// A whole number within +-kMaxParamInt, as ReadNumber reads it ("8",
// "8.0", "1e3"); digits alone are read as an integer, so that 2^53 + 1 is
// refused rather than rounded into range.
bool ReadWholeNumber(const std::string& text, int64_t& value);

// Whether text is a Lua name that is not a keyword.
bool IsLuaIdentifier(const std::string& text);
