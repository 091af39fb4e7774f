/*
 * Turns a number written in a Lua script into a declared parameter by editing the text.
 * NumberLiteralAt finds the numeral at a position, with its range, value and step, and
 * NewParamNameProblem checks the name chosen for it. MakeParameterEditFor then joins a new
 * --@param line and the "P." replacement into one edit, which ApplyMakeParameterEdit carries out
 * on a copy. Nothing is remembered between the calls: positions are character offsets, so the
 * steps have to be given the same unchanged text.
 */
#include "core/editor/MakeParameter.h"

#include "core/editor/LuaHighlight.h"
#include "core/params/ParamDeclarations.h"
#include "core/params/ParamValue.h"

#include <wx/intl.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace
{

bool IsSpace(wxUniChar c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

bool IsNameChar(wxUniChar c)
{
    // The ASCII test keeps out accented letters, which wxIsalnum may accept but Lua's names do
    // not.
    return c.IsAscii() && (wxIsalnum(c) || c == '_');
}

int HexDigit(wxUniChar c)
{
    if (c >= '0' && c <= '9')
        return int(c.GetValue() - '0');
    if (c >= 'a' && c <= 'f')
        return int(c.GetValue() - 'a') + 10;
    if (c >= 'A' && c <= 'F')
        return int(c.GetValue() - 'A') + 10;
    return -1;
}

// Lua's hexadecimal numeral: "0x1F", "0x.8", "0x1.8p3". False for anything
// else.
bool ReadHexLiteral(const wxString& text, double& value, double& step)
{
    // Starts behind the "0x", which the caller has already checked.
    size_t i = 2;
    double mantissa = 0;
    int fraction = 0;
    bool digits = false;
    bool point = false;
    for (; i < text.size(); ++i)
    {
        const int digit = HexDigit(text[i]);
        if (digit >= 0)
        {
            mantissa = mantissa * 16 + digit;
            fraction += point ? 1 : 0;
            digits = true;
        }
        else if (text[i] == '.' && !point)
            point = true;
        else
            break;
    }
    if (!digits)
        return false;
    long exponent = 0;
    if (i < text.size() && (text[i] == 'p' || text[i] == 'P'))
    {
        double power = 0;
        // The exponent has to be whole, and its bound keeps the casts to long and int in range. A
        // value too large for a double is refused by the isfinite test at the end.
        if (!ReadNumber(text.Mid(i + 1).ToStdString(), power) || power != std::floor(power) || std::abs(power) > 2000)
            return false;
        exponent = long(power);
        i = text.size();
    }
    if (i != text.size())
        return false;
    // Each hexadecimal place after the point is worth four bits. "0x1.8p3" gives mantissa 24,
    // fraction 1 and exponent 3, so scale is -1, the value 12 and the step 0.5.
    const long scale = exponent - 4 * fraction;
    value = std::ldexp(mantissa, int(scale));
    step = scale >= 0 ? 1 : std::ldexp(1.0, int(scale));
    return std::isfinite(value);
}

// A decimal numeral; the step is a one in its last written place.
bool ReadDecimalLiteral(const wxString& text, double& value, double& step)
{
    if (!ReadNumber(text.ToStdString(), value))
        return false;
    // When there is no exponent, npos narrowed to int is -1, which equals wxNOT_FOUND.
    const int e = text.find_first_of("eE");
    const wxString mantissa = e == wxNOT_FOUND ? text : text.Left(e);
    long exponent = 0;
    if (e != wxNOT_FOUND)
    {
        double power = 0;
        if (!ReadNumber(text.Mid(e + 1).ToStdString(), power) || std::abs(power) > 400)
            return false;
        exponent = long(power);
    }
    const int point = mantissa.Find('.');
    const long decimals = point == wxNOT_FOUND ? 0 : long(mantissa.size()) - point - 1;
    // "2.50" has two decimals, so place is -2 and the step 0.01. "1.5e3" has place 2 and gets step
    // 1, as whole numbers do.
    const long place = exponent - decimals;
    // The step is read from a numeral such as "1e-2". A place so low that this comes out as zero
    // leaves no usable step, and the literal is refused.
    if (place >= 0)
        step = 1;
    else if (!ReadNumber("1e" + std::to_string(place), step) || step == 0)
        return false;
    return true;
}

// Whether the code before `at` (skipping blanks) ends a value, so that a
// minus at `at` subtracts from it.
bool EndsValue(const wxString& text, const std::vector<LuaToken>& tokens, long at)
{
    // In "x - 5" the x ends a value and the minus subtracts; in "return -5" the keyword ends none,
    // so the minus is a sign. At the start of the text there is nothing to subtract from.
    long i = at - 1;
    while (i >= 0 && IsSpace(text[i]))
        --i;
    if (i < 0)
        return false;
    for (const LuaToken& token : tokens)
    {
        if (i < token.start || i >= token.end)
            continue;
        if (token.kind == LuaTokenKind::Keyword)
        {
            const wxString word = text.Mid(token.start, token.end - token.start);
            return word == "end" || word == "nil" || word == "true" || word == "false";
        }
        return token.kind != LuaTokenKind::Comment;
    }
    // Names and brackets have no token of their own, so they are told by their last character.
    const wxUniChar c = text[i];
    return IsNameChar(c) || c == ')' || c == ']' || c == '}' || c == '.';
}

// Where a line after the script's last declaration begins; 0 without one.
long AfterLastDeclaration(const wxString& text, bool& needsBreak)
{
    needsBreak = false;
    long after = 0;
    long lineStart = 0;
    // The <= lets in the empty line behind a final line break, and an empty text; both end through
    // last.
    while (lineStart <= long(text.size()))
    {
        long lineEnd = text.find('\n', lineStart);
        const bool last = lineEnd == long(wxString::npos);
        if (last)
            lineEnd = long(text.size());
        long i = lineStart;
        while (i < lineEnd && (text[i] == ' ' || text[i] == '\t'))
            ++i;
        // Blanks may stand before the mark, but a name character right behind it makes another
        // word: "--@params" does not count.
        if (text.compare(i, 8, "--@param") == 0 && !(i + 8 < lineEnd && IsNameChar(text[i + 8])))
        {
            // A declaration on a last line without a line break leaves only the text's end to
            // insert at, and the caller then has to supply the break.
            after = last ? lineEnd : lineEnd + 1;
            needsBreak = last;
        }
        if (last)
            break;
        lineStart = lineEnd + 1;
    }
    return after;
}

}  // namespace

// Digits inside strings and comments are not found, existing --@param lines included, since the
// lexer makes no Number token of them. A numeral that cannot be read gives nullopt, just as
// finding none does.
std::optional<NumberLiteral> NumberLiteralAt(const wxString& text, long position)
{
    const std::vector<LuaToken> tokens = LexLua(text);
    for (const LuaToken& token : tokens)
    {
        // A position equal to token.end still counts, so a caret right behind the numeral finds
        // it.
        if (token.kind != LuaTokenKind::Number || position < token.start || position > token.end)
            continue;
        const wxString numeral = text.Mid(token.start, token.end - token.start);
        NumberLiteral literal;
        literal.start = token.start;
        literal.end = token.end;
        const bool hex = numeral.size() > 1 && numeral[0] == '0' && (numeral[1] == 'x' || numeral[1] == 'X');
        if (!(hex ? ReadHexLiteral(numeral, literal.value, literal.step)
                  : ReadDecimalLiteral(numeral, literal.value, literal.step)))
            return std::nullopt;
        long before = token.start - 1;
        while (before >= 0 && IsSpace(text[before]))
            --before;
        long after = token.end;
        while (after < long(text.size()) && IsSpace(text[after]))
            ++after;
        // In Lua ^ binds tighter than a leading minus: -2^2 is -4. Taking the minus into the
        // parameter would make it (-2)^2, which is 4, so here only the digits are replaced.
        const bool powered = after < long(text.size()) && text[after] == '^';
        if (before >= 0 && text[before] == '-' && !powered && !EndsValue(text, tokens, before))
        {
            // The range now starts at the minus and takes in any blanks between it and the digits.
            literal.start = before;
            literal.value = -literal.value;
        }
        return literal;
    }
    return std::nullopt;
}

// An empty result means the name can be used. A keyword is told from a malformed name by trying it
// with "_" added: "end_" is a valid name, "a-b_" is still none.
wxString NewParamNameProblem(const wxString& text, const wxString& name)
{
    const std::string bytes = name.utf8_string();
    if (!IsLuaIdentifier(bytes))
    {
        // The shape of a name, yet refused: one of Lua's own words.
        const bool keyword = !bytes.empty() && IsLuaIdentifier(bytes + "_") && !wxIsdigit(name[0]);
        return keyword ? wxString::Format(_("\"%s\" is one of Lua's own words; choose another name."), name)
                       : wxString::Format(_("\"%s\" is not a Lua name: use letters, digits and _, not starting with "
                                            "a digit."),
                                          name);
    }
    const ParamDeclarations declarations = ReadParamDeclarations(text.utf8_string());
    if (declarations.Find(bytes) != nullptr)
        return wxString::Format(_("A parameter named \"%s\" is declared already."), name);
    return wxString();
}

// The range is made to hold the value with room around it: 3 gets 0 to 6, and -2 gets -4 to 4.
// Zero gives no scale, so it gets 0 to 1, and a step of 1 or more becomes 0.01, as it would
// otherwise reach only the two ends.
wxString MakeParamDeclaration(const NumberLiteral& literal, const wxString& name)
{
    const double v = literal.value;
    double min = 0;
    double max = 1;
    double step = literal.step;
    if (v > 0)
        max = 2 * v;
    else if (v < 0)
    {
        min = 2 * v;
        max = -2 * v;
    }
    else if (step >= 1)
        step = 0.01;
    return wxString::FromUTF8("--@param { \"" + name.utf8_string() + "\", " + FormatNumber(v) + ", min = "
                              + FormatNumber(min) + ", max = " + FormatNumber(max) + ", step = " + FormatNumber(step)
                              + " }");
}

MakeParameterEdit MakeParameterEditFor(const wxString& text, const NumberLiteral& literal, const wxString& name)
{
    MakeParameterEdit edit;
    edit.literalStart = literal.start;
    edit.literalEnd = literal.end;
    edit.replacement = "P." + name;
    bool needsBreak = false;
    edit.insertAt = AfterLastDeclaration(text, needsBreak);
    // One line break is added either way: before the declaration when the last line lacks one,
    // otherwise behind it. Without earlier declarations insertAt is 0 and this becomes the
    // script's first line.
    edit.inserted = (needsBreak ? "\n" : "") + MakeParamDeclaration(literal, name) + (needsBreak ? "" : "\n");
    return edit;
}

// The insertion can fall on either side of the literal, since a declaration may stand further down
// than the number being replaced.
wxString ApplyMakeParameterEdit(const wxString& text, const MakeParameterEdit& edit)
{
    wxString result = text;
    // The later change first, so the earlier one's position still holds.
    if (edit.insertAt >= edit.literalEnd)
    {
        result.insert(edit.insertAt, edit.inserted);
        result.replace(edit.literalStart, edit.literalEnd - edit.literalStart, edit.replacement);
    }
    else
    {
        result.replace(edit.literalStart, edit.literalEnd - edit.literalStart, edit.replacement);
        result.insert(edit.insertAt, edit.inserted);
    }
    return result;
}
