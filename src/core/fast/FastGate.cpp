#include "core/fast/FastGate.h"

#include <cctype>
#include <cstdlib>
#include <set>
#include <vector>

namespace
{

enum class Tok
{
    Name,
    Number,
    String,
    Op,
};

struct Token
{
    Tok kind;
    std::string text;
    size_t begin = 0;  // byte offsets in the body
    size_t end = 0;
    int line = 1;
};

// The level of a long bracket opening at s[i] ("[[", "[==["), or -1.
int LongBracketLevel(const std::string& s, size_t i)
{
    if (i >= s.size() || s[i] != '[')
        return -1;
    size_t j = i + 1;
    while (j < s.size() && s[j] == '=')
        ++j;
    return j < s.size() && s[j] == '[' ? static_cast<int>(j - i - 1) : -1;
}

// Index just past the long bracket closing at the given level, or npos.
size_t SkipLong(const std::string& s, size_t i, int level)
{
    const std::string close = "]" + std::string(level, '=') + "]";
    const size_t at = s.find(close, i + level + 2);
    return at == std::string::npos ? at : at + close.size();
}

int LinesIn(const std::string& s, size_t from, size_t to)
{
    int n = 0;
    for (size_t k = from; k < to && k < s.size(); ++k)
        n += s[k] == '\n';
    return n;
}

// False on anything the 5.2 compiler would have refused (it never gets here).
bool Tokenize(const std::string& s, std::vector<Token>& out)
{
    static const char* const kOps[] = {"...", "..", "==", "~=", "<=", ">=", "::"};
    size_t i = 0;
    int line = 1;
    while (i < s.size())
    {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        if (c == '\n')
        {
            ++line;
            ++i;
            continue;
        }
        if (std::isspace(c))
        {
            ++i;
            continue;
        }
        if (s.compare(i, 2, "--") == 0)
        {
            const int level = LongBracketLevel(s, i + 2);
            size_t end = level >= 0 ? SkipLong(s, i + 2, level) : s.find('\n', i);
            if (end == std::string::npos)
                end = s.size();
            line += LinesIn(s, i, end);
            i = end;
            continue;
        }
        Token t;
        t.begin = i;
        t.line = line;
        const int level = LongBracketLevel(s, i);
        if (level >= 0)
        {
            const size_t end = SkipLong(s, i, level);
            if (end == std::string::npos)
                return false;
            t.kind = Tok::String;
            t.end = end;
        }
        else if (c == '"' || c == '\'')
        {
            size_t j = i + 1;
            while (j < s.size() && s[j] != static_cast<char>(c))
                j += s[j] == '\\' ? 2 : 1;
            if (j >= s.size())
                return false;
            t.kind = Tok::String;
            t.end = j + 1;
        }
        else if (std::isalpha(c) || c == '_')
        {
            size_t j = i;
            while (j < s.size() && (std::isalnum(static_cast<unsigned char>(s[j])) || s[j] == '_'))
                ++j;
            t.kind = Tok::Name;
            t.end = j;
        }
        else if (std::isdigit(c) || (c == '.' && i + 1 < s.size() && std::isdigit(static_cast<unsigned char>(s[i + 1]))))
        {
            size_t j = i;
            const bool hex = s.compare(i, 2, "0x") == 0 || s.compare(i, 2, "0X") == 0;
            while (j < s.size())
            {
                const char d = s[j];
                if (std::isalnum(static_cast<unsigned char>(d)) || d == '.')
                    ++j;
                else if ((d == '+' || d == '-') && j > i
                         && (hex ? (s[j - 1] == 'p' || s[j - 1] == 'P') : (s[j - 1] == 'e' || s[j - 1] == 'E')))
                    ++j;
                else
                    break;
            }
            t.kind = Tok::Number;
            t.end = j;
        }
        else
        {
            t.kind = Tok::Op;
            t.end = i + 1;
            for (const char* op : kOps)
                if (s.compare(i, std::char_traits<char>::length(op), op) == 0)
                {
                    t.end = i + std::char_traits<char>::length(op);
                    break;
                }
        }
        t.text = s.substr(t.begin, t.end - t.begin);
        line += LinesIn(s, t.begin, t.end);
        i = t.end;
        out.push_back(std::move(t));
    }
    return true;
}

// Globals and library tables whose behaviour differs in LuaJIT, or that
// reach what the check cannot see through (metatables, environments, code
// loaded at run time, the process).
const std::set<std::string>& DeniedNames()
{
    static const std::set<std::string> names = {
        "_ENV", "_G", "getmetatable", "setmetatable", "rawlen", "rawequal", "rawget", "rawset",
        "load", "loadstring", "loadfile", "dofile", "require", "module", "package", "io", "os",
        "debug", "coroutine", "collectgarbage", "pairs", "next", "unpack", "tostring", "tonumber",
        "print", "pcall", "xpcall", "string", "table", "bit32", "bit", "jit", "ffi", "setfenv",
        "getfenv", "newproxy", "gcinfo", "P", "type", "_VERSION",
    };
    return names;
}

// The math functions whose results LuaJIT computes as Lua 5.2 does (the same
// C library calls or exact operations), or that the worker replaces with
// 5.2's own (random, randomseed, max, min, log).
const std::set<std::string>& AllowedMath()
{
    static const std::set<std::string> names = {
        "abs", "ceil", "floor", "sqrt", "sin", "cos", "tan", "asin", "acos", "atan", "atan2",
        "exp", "log", "fmod", "pi", "huge", "random", "randomseed", "max", "min",
    };
    return names;
}

bool IsKeyword(const std::string& name)
{
    static const std::set<std::string> words = {
        "and", "break", "do", "else", "elseif", "end", "false", "for", "function", "goto", "if",
        "in", "local", "nil", "not", "or", "repeat", "return", "then", "true", "until", "while",
    };
    return words.count(name) != 0;
}

std::string At(const Token& t)
{
    return " (line " + std::to_string(t.line) + ")";
}

bool IsOp(const Token& t, const char* op)
{
    return t.kind == Tok::Op && t.text == op;
}

// The token matching the bracket at index i (forward for an opening one,
// backward for a closing one), or -1.
long Match(const std::vector<Token>& t, long i)
{
    const std::string open = "([{", close = ")]}";
    const std::string& here = t[i].text;
    const bool forward = open.find(here) != std::string::npos;
    const int step = forward ? 1 : -1;
    int depth = 0;
    for (long k = i; k >= 0 && k < static_cast<long>(t.size()); k += step)
    {
        if (t[k].kind != Tok::Op || t[k].text.size() != 1)
            continue;
        if ((forward ? open : close).find(t[k].text) != std::string::npos)
            ++depth;
        else if ((forward ? close : open).find(t[k].text) != std::string::npos && --depth == 0)
            return k;
    }
    return -1;
}

// A token a primary expression's suffix ([...], (...), {...}, .name) can
// follow: the end of a name, a call or an index.
bool EndsPrimary(const Token& t)
{
    return (t.kind == Tok::Name && !IsKeyword(t.text)) || IsOp(t, ")") || IsOp(t, "]") || IsOp(t, "}");
}

// The first token of the simple expression that ends at index i, or -1.
long OperandStart(const std::vector<Token>& t, long i)
{
    if (i < 0)
        return -1;
    if (t[i].kind == Tok::Number || (t[i].kind == Tok::Name && (t[i].text == "nil" || t[i].text == "true"
                                                               || t[i].text == "false")))
        return i;
    long k = i;
    while (true)
    {
        if (t[k].kind == Tok::Name)
        {
            if (IsKeyword(t[k].text))
                return -1;
            if (k >= 2 && IsOp(t[k - 1], "."))
            {
                k -= 2;
                continue;
            }
            return k;
        }
        if (IsOp(t[k], ")") || IsOp(t[k], "]") || IsOp(t[k], "}"))
        {
            const long open = Match(t, k);
            if (open < 0)
                return -1;
            const bool suffix = open > 0 && EndsPrimary(t[open - 1])
                                && !(IsOp(t[k], "}") && false);
            if (IsOp(t[k], "]"))
            {
                if (open == 0)
                    return -1;
                k = open - 1;
                continue;
            }
            if (suffix)
            {
                k = open - 1;
                continue;
            }
            return open;
        }
        return -1;
    }
}

// One past the last token of the operand that starts at index i (unary
// operators, then a simple expression), or -1. groupEnd: where a rewritten
// power that starts at a token ends.
long OperandEnd(const std::vector<Token>& t, long i, const std::vector<long>& groupEnd)
{
    const long n = static_cast<long>(t.size());
    while (i < n && (IsOp(t[i], "-") || (t[i].kind == Tok::Name && t[i].text == "not")))
        ++i;
    if (i >= n)
        return -1;
    if (groupEnd[i] >= 0)
        return groupEnd[i];
    if (t[i].kind == Tok::Number || (t[i].kind == Tok::Name && (t[i].text == "nil" || t[i].text == "true"
                                                               || t[i].text == "false")))
        return i + 1;
    long k;
    if (IsOp(t[i], "(") || IsOp(t[i], "{"))
    {
        const long close = Match(t, i);
        if (close < 0)
            return -1;
        if (IsOp(t[i], "{"))
            return close + 1;
        k = close + 1;
    }
    else if (t[i].kind == Tok::Name && !IsKeyword(t[i].text))
        k = i + 1;
    else
        return -1;
    while (k < n)
    {
        if (IsOp(t[k], ".") && k + 1 < n && t[k + 1].kind == Tok::Name)
            k += 2;
        else if (IsOp(t[k], "[") || IsOp(t[k], "(") || IsOp(t[k], "{"))
        {
            const long close = Match(t, k);
            if (close < 0)
                return -1;
            k = close + 1;
        }
        else
            break;
    }
    return k;
}

// A numeric for's step, when given, must be a non-zero number literal: a
// zero step loops differently in LuaJIT.
bool StepIsSafe(const std::vector<Token>& t, size_t forAt)
{
    size_t k = forAt + 2;
    if (k >= t.size() || !IsOp(t[k], "="))
        return true;  // a generic for: its iterators are checked by name
    int depth = 0;
    int commas = 0;
    size_t stepAt = 0;
    for (++k; k < t.size(); ++k)
    {
        if (t[k].kind == Tok::Op && (t[k].text == "(" || t[k].text == "[" || t[k].text == "{"))
            ++depth;
        else if (t[k].kind == Tok::Op && (t[k].text == ")" || t[k].text == "]" || t[k].text == "}"))
            --depth;
        else if (depth == 0 && IsOp(t[k], ","))
        {
            if (++commas == 2)
                stepAt = k + 1;
        }
        else if (depth == 0 && t[k].kind == Tok::Name && t[k].text == "do")
            break;
    }
    if (commas < 2)
        return true;
    size_t s = stepAt;
    if (s < t.size() && IsOp(t[s], "-"))
        ++s;
    if (s + 1 >= t.size() || t[s].kind != Tok::Number || !(t[s + 1].kind == Tok::Name && t[s + 1].text == "do"))
        return false;
    return std::strtod(t[s].text.c_str(), nullptr) != 0.0;
}

// Whether some assignment in the body stores into a table (t[k] = v, t.f = v,
// function t.f() ... end), or the body ends the per-pixel function early and
// runs code of its own outside it.
bool SharesState(const std::vector<Token>& t)
{
    // Names declared local anywhere (local, for variables, parameters): an
    // assignment to any other name writes a global. Scopes are not followed;
    // a global of a local's name is caught by the worker.
    std::set<std::string> locals = {"x", "y", "nx", "ny", "width", "height", "seqIndex", "nt"};
    for (size_t k = 0; k < t.size(); ++k)
    {
        const bool declares = t[k].kind == Tok::Name && (t[k].text == "local" || t[k].text == "for");
        const bool parameters = IsOp(t[k], "(") && k > 0 && (t[k - 1].text == "function"
                                                             || (k > 1 && t[k - 2].text == "function"));
        if (!declares && !parameters)
            continue;
        for (size_t j = k + 1; j < t.size(); ++j)
        {
            if (t[j].kind == Tok::Name && t[j].text == "function")
                continue;
            if (t[j].kind == Tok::Name && !IsKeyword(t[j].text))
                locals.insert(t[j].text);
            else if (!IsOp(t[j], ","))
                break;
        }
    }
    int depth = 0;
    for (size_t k = 0; k < t.size(); ++k)
    {
        const Token& tok = t[k];
        if (tok.kind == Tok::Name)
        {
            if (tok.text == "function" || tok.text == "do" || tok.text == "if" || tok.text == "repeat")
                ++depth;
            else if ((tok.text == "end" || tok.text == "until") && --depth < 0)
                return true;
            // function name() ... end and function t.f() ... end store a value.
            if (tok.text == "function" && k + 1 < t.size() && t[k + 1].kind == Tok::Name
                && !(k > 0 && t[k - 1].text == "local"))
                return true;
            if (tok.text == "random" || tok.text == "randomseed")
                return true;
            continue;
        }
        if (!IsOp(tok, "="))
            continue;
        // Back over the assignment's targets: a "." or "]" outside brackets
        // means a store into a table, a name not declared local a global.
        int nest = 0;
        bool assignment = true;
        std::vector<std::string> targets;
        for (long j = static_cast<long>(k) - 1; j >= 0; --j)
        {
            const Token& b = t[j];
            if (IsOp(b, ")") || IsOp(b, "]") || IsOp(b, "}"))
            {
                if (nest == 0 && IsOp(b, "]"))
                    return true;
                ++nest;
            }
            else if (IsOp(b, "(") || IsOp(b, "[") || IsOp(b, "{"))
            {
                if (nest == 0)
                {
                    assignment = false;  // a constructor's key
                    break;
                }
                --nest;
            }
            else if (nest == 0)
            {
                if (IsOp(b, "."))
                    return true;
                if (!(b.kind == Tok::Name && !IsKeyword(b.text)) && !IsOp(b, ","))
                    break;
                if (b.kind == Tok::Name)
                    targets.push_back(b.text);
            }
        }
        if (assignment)
            for (const std::string& name : targets)
                if (locals.count(name) == 0)
                    return true;
    }
    return false;
}

}  // namespace

FastGateVerdict CheckFastGate(const std::string& body)
{
    FastGateVerdict verdict;
    std::vector<Token> t;
    if (!Tokenize(body, t))
    {
        verdict.reason = "the script could not be read";
        return verdict;
    }
    const std::set<std::string>& denied = DeniedNames();
    for (size_t k = 0; k < t.size(); ++k)
    {
        const Token& tok = t[k];
        // A field's name, a constructor's key or an assignment's target is
        // no use of the library value of that name.
        const bool field = (k > 0 && (IsOp(t[k - 1], ".") || IsOp(t[k - 1], ":")))
                           || (k + 1 < t.size() && IsOp(t[k + 1], "=") && tok.text != "_ENV");
        if (tok.kind == Tok::String)
        {
            verdict.reason = "uses a string value" + At(tok);
            return verdict;
        }
        if (tok.kind == Tok::Name && !field)
        {
            if (denied.count(tok.text) != 0 || tok.text.compare(0, 11, "__tintlathe") == 0)
            {
                verdict.reason = "uses " + tok.text + At(tok);
                return verdict;
            }
            if (tok.text == "math")
            {
                if (k + 2 >= t.size() || !IsOp(t[k + 1], ".") || t[k + 2].kind != Tok::Name
                    || AllowedMath().count(t[k + 2].text) == 0)
                {
                    verdict.reason = "uses math"
                                     + (k + 2 < t.size() && IsOp(t[k + 1], ".") ? "." + t[k + 2].text : "")
                                     + At(tok);
                    return verdict;
                }
            }
            if (tok.text == "for" && !StepIsSafe(t, k))
            {
                verdict.reason = "has a for loop whose step is not a non-zero number" + At(tok);
                return verdict;
            }
        }
        if (IsOp(tok, "#"))
        {
            verdict.reason = "uses the length operator #" + At(tok);
            return verdict;
        }
        if (IsOp(tok, ".."))
        {
            verdict.reason = "uses string concatenation (..)" + At(tok);
            return verdict;
        }
        if (IsOp(tok, ":"))
        {
            verdict.reason = "uses a method call (:)" + At(tok);
            return verdict;
        }
    }

    // Every x ^ y into __tintlathe_pow(x, y), the rightmost first, so that a
    // chain (right-associative) nests and an operand may hold a power
    // already rewritten.
    std::vector<std::string> before(t.size()), after(t.size());
    std::vector<long> groupEnd(t.size(), -1);
    std::vector<bool> replaced(t.size(), false);
    for (long k = static_cast<long>(t.size()) - 1; k >= 0; --k)
    {
        if (!IsOp(t[k], "^"))
            continue;
        const long start = OperandStart(t, k - 1);
        const long end = k + 1 < static_cast<long>(t.size()) ? OperandEnd(t, k + 1, groupEnd) : -1;
        if (start < 0 || end < 0)
        {
            verdict.reason = "has a power (^) the fast engine cannot rewrite" + At(t[k]);
            return verdict;
        }
        before[start] = "__tintlathe_pow(" + before[start];
        replaced[k] = true;
        after[end - 1] += ")";
        groupEnd[start] = end;
    }
    std::string out;
    size_t copied = 0;
    for (size_t k = 0; k < t.size(); ++k)
    {
        out.append(body, copied, t[k].begin - copied);
        out += before[k];
        out += replaced[k] ? std::string(",") : t[k].text;
        out += after[k];
        copied = t[k].end;
    }
    out.append(body, copied, std::string::npos);
    verdict.accepted = true;
    verdict.body = std::move(out);
    verdict.independentPixels = !SharesState(t);
    return verdict;
}
