#include "core/params/ParamJson.h"

#include "core/params/ParamValue.h"

#include <charconv>
#include <cmath>
#include <system_error>

namespace
{

// Deep enough for any file of ours, shallow enough for the reader's stack.
constexpr int kMaxDepth = 64;

// Keeps a reference to the text, not a copy, so the string must outlive the reader. The position
// is not rewound between calls, so each document needs a reader of its own.
class Reader
{
public:
    explicit Reader(const std::string& text) : text(text) {}

    bool ReadDocument(JsonValue& value, std::string& error)
    {
        // compare() shortens the range at the end of the text, so a text of fewer than three bytes
        // simply does not match.
        if (text.compare(0, 3, "\xEF\xBB\xBF") == 0)
            position = 3;
        SkipBlanks();
        if (!ReadValue(value, 0))
        {
            // Where() works from the position as the failing method left it, so nothing may move
            // it between the failure and this line.
            error = Where() + message;
            return false;
        }
        // A value ends right after its last character. Without this skip the newline that
        // WriteJson puts at the end would count as unexpected text.
        SkipBlanks();
        if (position != text.size())
        {
            error = Where() + "unexpected text after the value";
            return false;
        }
        return true;
    }

private:
    const std::string& text;
    // Never larger than text.size(). Hex4 subtracts it from the size, which would wrap round
    // otherwise, and the compare() calls would throw std::out_of_range.
    size_t position = 0;
    std::string message;

    std::string Where() const
    {
        size_t line = 1;
        size_t column = 1;
        for (size_t i = 0; i < position && i < text.size(); ++i)
        {
            if (text[i] == '\n')
            {
                ++line;
                column = 1;
            }
            else
                ++column;
        }
        return "line " + std::to_string(line) + ", column " + std::to_string(column) + ": ";
    }

    // Returns false so that callers can write "return Fail(...)". It leaves the position alone:
    // wherever that stands now is the place the user is shown.
    bool Fail(const std::string& what)
    {
        message = what;
        return false;
    }

    void SkipBlanks()
    {
        while (position < text.size()
               && (text[position] == ' ' || text[position] == '\t' || text[position] == '\n' || text[position] == '\r'))
            ++position;
    }

    // Does not look at what follows the word. In "truex" the literal succeeds and the caller then
    // rejects the x, where it expects a comma, a bracket or the end.
    bool Literal(const char* word)
    {
        const std::string expected(word);
        if (text.compare(position, expected.size(), expected) != 0)
            return Fail("unexpected text");
        position += expected.size();
        return true;
    }

    // The position must already be on the value's first character, since blanks are not skipped
    // here. value must be freshly made: the string and number cases set only kind and text, and
    // operator== compares the other fields too. On failure it may be half filled.
    bool ReadValue(JsonValue& value, int depth)
    {
        // The outermost value has depth 0 and each array or object adds 1, so 65 nested arrays are
        // accepted and the 66th, at depth 64 + 1, is refused.
        if (depth > kMaxDepth)
            return Fail("nested too deeply");
        if (position >= text.size())
            return Fail("unexpected end of the text");
        switch (text[position])
        {
        case '{': return ReadObject(value, depth);
        case '[': return ReadArray(value, depth);
        case '"':
            value.kind = JsonValue::Kind::String;
            return ReadString(value.text);
        case 't':
            value = JsonValue::Bool(true);
            return Literal("true");
        case 'f':
            value = JsonValue::Bool(false);
            return Literal("false");
        case 'n':
            value = JsonValue::Null();
            return Literal("null");
        default: return ReadNumber(value);
        }
    }

    bool Digits()
    {
        const size_t start = position;
        while (position < text.size() && text[position] >= '0' && text[position] <= '9')
            ++position;
        return position > start;
    }

    bool ReadNumber(JsonValue& value)
    {
        const size_t start = position;
        if (position < text.size() && text[position] == '-')
            ++position;
        // A leading zero stands alone. From "01" only the 0 is taken, and the 1 left over makes
        // the caller fail.
        if (position < text.size() && text[position] == '0')
            ++position;
        else if (!Digits())
            return Fail("unexpected text");
        if (position < text.size() && text[position] == '.')
        {
            ++position;
            if (!Digits())
                return Fail("expected digits after the decimal point");
        }
        if (position < text.size() && (text[position] == 'e' || text[position] == 'E'))
        {
            ++position;
            if (position < text.size() && (text[position] == '+' || text[position] == '-'))
                ++position;
            if (!Digits())
                return Fail("expected digits in the exponent");
        }
        value.kind = JsonValue::Kind::Number;
        value.text = text.substr(start, position - start);
        return true;
    }

    bool Hex4(unsigned& code)
    {
        if (text.size() - position < 4)
            return Fail("incomplete \\u escape");
        code = 0;
        for (int i = 0; i < 4; ++i)
        {
            const char c = text[position++];
            code <<= 4;
            if (c >= '0' && c <= '9')
                code |= unsigned(c - '0');
            else if (c >= 'a' && c <= 'f')
                code |= unsigned(c - 'a' + 10);
            else if (c >= 'A' && c <= 'F')
                code |= unsigned(c - 'A' + 10);
            else
                return Fail("bad \\u escape");
        }
        return true;
    }

    // The first byte carries the length mark and the top bits, each later byte six more bits: 0xE9
    // becomes C3 A9, and 0x1F600 becomes F0 9F 98 80. ReadString keeps surrogates out, so they
    // need no test here.
    static void AppendUtf8(std::string& out, unsigned code)
    {
        if (code < 0x80)
            out += char(code);
        else if (code < 0x800)
        {
            out += char(0xC0 | (code >> 6));
            out += char(0x80 | (code & 0x3F));
        }
        else if (code < 0x10000)
        {
            out += char(0xE0 | (code >> 12));
            out += char(0x80 | ((code >> 6) & 0x3F));
            out += char(0x80 | (code & 0x3F));
        }
        else
        {
            out += char(0xF0 | (code >> 18));
            out += char(0x80 | ((code >> 12) & 0x3F));
            out += char(0x80 | ((code >> 6) & 0x3F));
            out += char(0x80 | (code & 0x3F));
        }
    }

    // Expects the position on the opening quote and leaves it just after the closing one. It
    // serves both string values and object keys, so keys are compared with their escapes already
    // decoded.
    bool ReadString(std::string& out)
    {
        ++position;  // the opening quote
        out.clear();
        while (true)
        {
            if (position >= text.size())
                return Fail("unterminated string");
            const char c = text[position];
            if (c == '"')
            {
                ++position;
                return true;
            }
            // The cast matters where char is signed: bytes of UTF-8 characters from 0x80 up would
            // be negative there and be refused as control characters.
            if (static_cast<unsigned char>(c) < 0x20)
                return Fail("control character in a string");
            if (c != '\\')
            {
                out += c;
                ++position;
                continue;
            }
            ++position;
            if (position >= text.size())
                return Fail("unterminated string");
            const char escape = text[position++];
            switch (escape)
            {
            case '"': out += '"'; break;
            case '\\': out += '\\'; break;
            case '/': out += '/'; break;
            case 'b': out += '\b'; break;
            case 'f': out += '\f'; break;
            case 'n': out += '\n'; break;
            case 'r': out += '\r'; break;
            case 't': out += '\t'; break;
            case 'u':
            {
                unsigned code = 0;
                if (!Hex4(code))
                    return false;
                // A low half may only follow a high half, and that pair is consumed together
                // below, so one met here has no partner.
                if (code >= 0xDC00 && code <= 0xDFFF)
                    return Fail("lone surrogate in a \\u escape");
                if (code >= 0xD800 && code <= 0xDBFF)
                {
                    unsigned low = 0;
                    if (text.compare(position, 2, "\\u") != 0)
                        return Fail("lone surrogate in a \\u escape");
                    position += 2;
                    if (!Hex4(low))
                        return false;
                    if (low < 0xDC00 || low > 0xDFFF)
                        return Fail("lone surrogate in a \\u escape");
                    code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
                }
                AppendUtf8(out, code);
                break;
            }
            default: return Fail("unknown escape in a string");
            }
        }
    }

    bool ReadArray(JsonValue& value, int depth)
    {
        ++position;
        value = JsonValue::Array({});
        SkipBlanks();
        if (position < text.size() && text[position] == ']')
        {
            ++position;
            return true;
        }
        while (true)
        {
            // Needed after a comma, as ReadValue does not skip blanks. A trailing comma as in
            // "[1,]" fails in ReadValue, which finds ']' where a value must start.
            SkipBlanks();
            JsonValue item;
            if (!ReadValue(item, depth + 1))
                return false;
            value.items.push_back(std::move(item));
            SkipBlanks();
            if (position < text.size() && text[position] == ',')
            {
                ++position;
                continue;
            }
            if (position < text.size() && text[position] == ']')
            {
                ++position;
                return true;
            }
            return Fail("expected ',' or ']'");
        }
    }

    bool ReadObject(JsonValue& value, int depth)
    {
        ++position;
        value = JsonValue::Object({});
        SkipBlanks();
        if (position < text.size() && text[position] == '}')
        {
            ++position;
            return true;
        }
        while (true)
        {
            SkipBlanks();
            if (position >= text.size() || text[position] != '"')
                return Fail("expected a key in quotes");
            std::string key;
            const size_t keyPosition = position;
            if (!ReadString(key))
                return false;
            if (FindMember(value.members, key) != nullptr)
            {
                // Goes back to the key's opening quote, so the message points at the second key
                // and not at the colon after it.
                position = keyPosition;
                return Fail("the key \"" + key + "\" is given twice");
            }
            SkipBlanks();
            if (position >= text.size() || text[position] != ':')
                return Fail("expected ':'");
            ++position;
            SkipBlanks();
            JsonValue member;
            if (!ReadValue(member, depth + 1))
                return false;
            value.members.emplace_back(std::move(key), std::move(member));
            SkipBlanks();
            if (position < text.size() && text[position] == ',')
            {
                ++position;
                continue;
            }
            if (position < text.size() && text[position] == '}')
            {
                ++position;
                return true;
            }
            return Fail("expected ',' or '}'");
        }
    }
};

// Escapes just what JSON requires, plus the short forms for newline, return and tab; other bytes,
// UTF-8 included, pass through unchanged.
void WriteString(const std::string& text, std::string& out)
{
    out += '"';
    for (const char c : text)
    {
        switch (c)
        {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (static_cast<unsigned char>(c) < 0x20)
            {
                static const char hex[] = "0123456789abcdef";
                out += "\\u00";
                out += hex[(c >> 4) & 0xF];
                out += hex[c & 0xF];
            }
            else
                out += c;
        }
    }
    out += '"';
}

bool IsPlain(const JsonValue& value)
{
    return value.kind != JsonValue::Kind::Array && value.kind != JsonValue::Kind::Object;
}

// indent is the column of the line this value starts on, not of the value itself. Opening brackets
// stay on the current line; children go to indent + 2, and the closing bracket returns to indent.
void WriteValue(const JsonValue& value, int indent, std::string& out)
{
    switch (value.kind)
    {
    case JsonValue::Kind::Null: out += "null"; break;
    case JsonValue::Kind::Bool: out += value.boolean ? "true" : "false"; break;
    case JsonValue::Kind::Number: out += value.text; break;
    case JsonValue::Kind::String: WriteString(value.text, out); break;
    case JsonValue::Kind::Array:
    {
        // One array or object among the items, even an empty one, puts every item on a line of its
        // own.
        bool plain = true;
        for (const JsonValue& item : value.items)
            plain = plain && IsPlain(item);
        if (value.items.empty())
        {
            out += "[]";
            break;
        }
        out += '[';
        for (size_t i = 0; i < value.items.size(); ++i)
        {
            // No blank after the comma in the broken form, since a newline follows and the line
            // would end in a space.
            if (i > 0)
                out += plain ? ", " : ",";
            if (!plain)
                out += "\n" + std::string(size_t(indent + 2), ' ');
            WriteValue(value.items[i], indent + 2, out);
        }
        if (!plain)
            out += "\n" + std::string(size_t(indent), ' ');
        out += ']';
        break;
    }
    case JsonValue::Kind::Object:
    {
        if (value.members.empty())
        {
            out += "{}";
            break;
        }
        out += '{';
        for (size_t i = 0; i < value.members.size(); ++i)
        {
            out += i > 0 ? ",\n" : "\n";
            out += std::string(size_t(indent + 2), ' ');
            WriteString(value.members[i].first, out);
            out += ": ";
            WriteValue(value.members[i].second, indent + 2, out);
        }
        out += "\n" + std::string(size_t(indent), ' ') + '}';
        break;
    }
    }
}

}  // namespace

JsonValue JsonValue::Bool(bool flag)
{
    JsonValue value;
    value.kind = Kind::Bool;
    value.boolean = flag;
    return value;
}

JsonValue JsonValue::Number(double number)
{
    JsonValue value;
    value.kind = Kind::Number;
    // JSON has no infinities or NaN; callers keep to finite values.
    value.text = std::isfinite(number) ? FormatNumber(number) : "0";
    return value;
}

// Goes straight to decimal digits, not through double, so integers beyond 2^53 such as
// 9007199254740993 keep their last digit.
JsonValue JsonValue::Integer(int64_t number)
{
    JsonValue value;
    value.kind = Kind::Number;
    value.text = std::to_string(number);
    return value;
}

JsonValue JsonValue::String(std::string text)
{
    JsonValue value;
    value.kind = Kind::String;
    value.text = std::move(text);
    return value;
}

JsonValue JsonValue::Array(std::vector<JsonValue> items)
{
    JsonValue value;
    value.kind = Kind::Array;
    value.items = std::move(items);
    return value;
}

JsonValue JsonValue::Object(JsonObject members)
{
    JsonValue value;
    value.kind = Kind::Object;
    value.members = std::move(members);
    return value;
}

// number is written only on success, so a caller can put a default in it first.
bool JsonValue::ToDouble(double& number) const
{
    if (kind != Kind::Number)
        return false;
    double parsed = 0;
    const std::from_chars_result result = std::from_chars(text.data(), text.data() + text.size(), parsed);
    // from_chars stops quietly at the first character it cannot use, so the end pointer must be
    // checked. It also accepts "inf" and "nan", which the finite test turns away.
    if (result.ec != std::errc() || result.ptr != text.data() + text.size() || !std::isfinite(parsed))
        return false;
    number = parsed;
    return true;
}

// Numbers are compared as text, so 1 and 1.0 differ, and objects are equal only with their members
// in the same order.
bool JsonValue::operator==(const JsonValue& other) const
{
    return kind == other.kind && boolean == other.boolean && text == other.text && items == other.items
           && members == other.members;
}

// The pointer leads into the vector: adding or removing members can leave it dangling.
const JsonValue* FindMember(const JsonObject& object, const std::string& key)
{
    for (const JsonMember& member : object)
    {
        if (member.first == key)
            return &member.second;
    }
    return nullptr;
}

JsonValue* FindMember(JsonObject& object, const std::string& key)
{
    for (JsonMember& member : object)
    {
        if (member.first == key)
            return &member.second;
    }
    return nullptr;
}

// An existing member keeps its place, so changing one value does not reorder a file that is
// written back.
void SetMember(JsonObject& object, const std::string& key, JsonValue value)
{
    if (JsonValue* existing = FindMember(object, key))
        *existing = std::move(value);
    else
        object.emplace_back(key, std::move(value));
}

void RemoveMember(JsonObject& object, const std::string& key)
{
    for (auto it = object.begin(); it != object.end(); ++it)
    {
        if (it->first == key)
        {
            // erase() invalidates the iterator, so the loop must end here. A key that is absent
            // leaves the object as it was.
            object.erase(it);
            return;
        }
    }
}

// Parses into a local value first, so on failure the caller's value keeps what it held; error is
// touched only on failure.
bool ParseJson(const std::string& text, JsonValue& value, std::string& error)
{
    Reader reader(text);
    JsonValue parsed;
    if (!reader.ReadDocument(parsed, error))
        return false;
    value = std::move(parsed);
    return true;
}

std::string WriteJson(const JsonValue& value)
{
    std::string out;
    WriteValue(value, 0, out);
    out += '\n';
    return out;
}
