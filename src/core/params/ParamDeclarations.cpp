/*
 * Turns the --@param lines of a script into checked parameter declarations, with an error or notes
 * for what is wrong or was adjusted. ReadParamDeclarations goes through the text line by line and
 * gives the rest of a marked line to ReadDeclaration, which finds where the table constructor
 * ends, lets Evaluate run it in a small Lua state with an empty environment and limits on memory
 * and instructions, and passes the result to Checker. RawDeclaration carries copies between the
 * two, so no Lua value is needed once Evaluate has returned. Checker stops at the first fault, and
 * its steps build on one another in a fixed order. A faulty line costs only its own declaration;
 * reading goes on with the next line.
 */
#include "core/params/ParamDeclarations.h"

#include "core/engine/LuaState.h"

#include <cmath>
#include <map>
#include <memory>

namespace
{

const char kMarker[] = "--@param";
// A constructor of constants needs a few kilobytes; this leaves room for a
// long choice list and stops a literal that builds big strings.
constexpr size_t kDeclarationMemory = size_t(1) << 20;
// The leading = makes Lua use the rest of the name as it stands in its messages, so they begin
// with --@param:1: and WithoutChunkPosition can recognise and cut that.
const char kChunkName[] = "=--@param";

// Evaluate refuses a key that is not in this list before Checker sees it, so a field that Checker
// is taught to read must be added here too. The order is the one in which the error for an unknown
// field lists them.
const char* const kKnownFields[] = {"default", "type", "min", "max", "soft_min", "soft_max", "step", "digits",
                                    "scale", "label", "help", "group", "live", "random", "was", "values",
                                    "labels"};

std::string KnownFieldList()
{
    std::string list;
    for (const char* field : kKnownFields)
        list += (list.empty() ? "" : ", ") + std::string(field);
    return list;
}

bool IsKnownField(const std::string& name)
{
    for (const char* field : kKnownFields)
    {
        if (name == field)
            return true;
    }
    return false;
}

// One Lua value, copied out of the interpreter so that checking it needs no
// Lua calls (which might raise outside a protected call).
struct LuaScalar
{
    // Only the member that belongs to type is filled in; the others keep their initial values, so
    // type has to be checked before number, boolean or text is used.
    int type = LUA_TNIL;
    double number = 0;
    bool boolean = false;
    std::string text;
};

struct LuaField
{
    // For a table this holds no value but still has type LUA_TTABLE, so the checks that look only
    // at scalar.type refuse a table and can name it in their message.
    LuaScalar scalar;
    bool isTable = false;
    // t[1] .. t[#t]; nested tables appear as scalars of type table.
    std::vector<LuaScalar> items;
    // Whether the table holds nothing but those items.
    bool sequence = true;
};

// Reading only: lua_next, lua_rawgeti and lua_tolstring on strings neither
// allocate nor raise, and the stack stays within the slots Lua guarantees.
LuaScalar ReadScalar(lua_State* L, int index)
{
    LuaScalar scalar;
    scalar.type = lua_type(L, index);
    // The type is tested first because lua_tolstring turns a number into a string in place, and
    // doing that to a key would confuse a lua_next traversal.
    if (scalar.type == LUA_TNUMBER)
        scalar.number = lua_tonumber(L, index);
    else if (scalar.type == LUA_TBOOLEAN)
        scalar.boolean = lua_toboolean(L, index) != 0;
    else if (scalar.type == LUA_TSTRING)
    {
        size_t length = 0;
        const char* text = lua_tolstring(L, index, &length);
        scalar.text.assign(text, length);
    }
    return scalar;
}

// Copies the value at index, one level deep. A table's items are read by position first, then all
// its entries are counted; the two counts agree only for a plain list. For {"a", "b", x = 1} the
// length is 2 but there are 3 entries, so sequence becomes false.
LuaField ReadField(lua_State* L, int index)
{
    LuaField field;
    // The pushes below would shift what a negative index refers to, and Evaluate passes -1, so the
    // index is made absolute first.
    index = lua_absindex(L, index);
    if (!lua_istable(L, index))
    {
        field.scalar = ReadScalar(L, index);
        return field;
    }
    field.isTable = true;
    field.scalar.type = LUA_TTABLE;
    const size_t length = lua_rawlen(L, index);
    // More items than any real declaration; the rest counts as "not a list".
    const size_t kept = std::min<size_t>(length, 4096);
    for (size_t i = 1; i <= kept; ++i)
    {
        lua_rawgeti(L, index, static_cast<int>(i));
        field.items.push_back(ReadScalar(L, -1));
        lua_pop(L, 1);
    }
    size_t entries = 0;
    lua_pushnil(L);
    while (lua_next(L, index) != 0)
    {
        ++entries;
        // Only the value is popped; the key stays on the stack because the next lua_next call
        // continues from it.
        lua_pop(L, 1);
    }
    // The second comparison catches a table cut off at the cap: with 5000 items kept is 4096, so
    // the field does not count as a list even though its first items were copied.
    field.sequence = entries == kept && kept == length;
    return field;
}

// The words carry their article because they are put straight into sentences such as "must be a
// number, not a string".
const char* LuaTypeWord(int type)
{
    switch (type)
    {
    case LUA_TNIL: return "nil";
    case LUA_TBOOLEAN: return "a boolean";
    case LUA_TNUMBER: return "a number";
    case LUA_TSTRING: return "a string";
    case LUA_TTABLE: return "a table";
    case LUA_TFUNCTION: return "a function";
    default: return "a value of another kind";
    }
}

std::string Quote(const std::string& text)
{
    return "'" + text + "'";
}

// Infinity equals its own floor, so it has to be ruled out separately; NaN fails both tests.
bool IsWhole(double value)
{
    return std::isfinite(value) && std::floor(value) == value;
}

// Called by Lua once the instruction count set in Evaluate is used up. The error it raises unwinds
// to the lua_pcall there, which reports it as a declaration that cannot be evaluated.
void BudgetHook(lua_State* L, lua_Debug*)
{
    // Every instruction from now on, so that a pcall in the constructor
    // cannot swallow the stop.
    lua_sethook(L, BudgetHook, LUA_MASKCOUNT, 1);
    luaL_error(L, "it runs too long: a declaration holds constants only");
}

bool IsNameCharacter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// Where the table constructor that starts at text[0] ('{') ends, skipping
// strings and long brackets; npos when it does not close on this line.
// hasFunction tells whether the keyword `function` appears in code before
// that: with no function literal and nothing in the environment, nothing
// in a declaration can be called.
size_t ConstructorEnd(const std::string& text, bool& hasFunction)
{
    hasFunction = false;
    // Counts open braces, so that nested lists such as values = {"a", "b"} do not end the
    // constructor: the depth goes 1, 2, 1, 0, and the position of the brace that brings it to 0 is
    // returned.
    int depth = 0;
    size_t i = 0;
    // Tells whether a long bracket opens at the given position and how many = signs it has, since
    // only a closing bracket with the same number ends it. An index such as ["min"] is not one,
    // because a quote follows the first bracket.
    const auto longBracket = [&text](size_t at, int& level) {
        // "[", then "=" * level, then "[".
        if (at >= text.size() || text[at] != '[')
            return false;
        size_t j = at + 1;
        level = 0;
        while (j < text.size() && text[j] == '=')
        {
            ++level;
            ++j;
        }
        return j < text.size() && text[j] == '[';
    };
    while (i < text.size())
    {
        const char c = text[i];
        if (c == '"' || c == '\'')
        {
            ++i;
            // A backslash takes the next character with it, so \" does not end the string. An
            // unclosed string runs i to the end of the text or just past it, which ends the outer
            // loop and gives npos.
            while (i < text.size() && text[i] != c)
                i += text[i] == '\\' ? 2 : 1;
            ++i;
            continue;
        }
        int level = 0;
        // A comment may itself be a long one, as in --[[ ... ]], after which code goes on; so the
        // bracket is looked for behind the two dashes before the comment is taken to fill the rest
        // of the line.
        const bool comment = c == '-' && i + 1 < text.size() && text[i + 1] == '-';
        const size_t bracketAt = comment ? i + 2 : i;
        if (longBracket(bracketAt, level))
        {
            const std::string close = "]" + std::string(size_t(level), '=') + "]";
            // The search starts behind the opening bracket, which is level + 2 characters long:
            // for [==[ the level is 2 and the length 4.
            const size_t end = text.find(close, bracketAt + size_t(level) + 2);
            if (end == std::string::npos)
                return std::string::npos;
            i = end + close.size();
            continue;
        }
        if (comment)
            return std::string::npos;  // the rest of the line is a comment
        if (IsNameCharacter(c))
        {
            // A whole word is taken at once so that only the exact keyword counts: functions or
            // my_function does not set hasFunction. Strings and long brackets were skipped above,
            // so a help text may contain the word.
            const size_t start = i;
            while (i < text.size() && IsNameCharacter(text[i]))
                ++i;
            hasFunction = hasFunction || text.compare(start, i - start, "function") == 0;
            continue;
        }
        if (c == '{')
            ++depth;
        else if (c == '}' && --depth == 0)
            return i;
        ++i;
    }
    return std::string::npos;
}

// The part of Lua's message after "--@param:1: ".
std::string WithoutChunkPosition(const std::string& message)
{
    // The + 1 drops the = that Lua does not show. In "--@param:1: unexpected symbol" the search
    // for a colon and a space starts behind the first colon, so it stops after the line number and
    // leaves "unexpected symbol". A message without that prefix is returned whole.
    const std::string prefix = std::string(kChunkName + 1) + ":";
    if (message.compare(0, prefix.size(), prefix) != 0)
        return message;
    const size_t colon = message.find(": ", prefix.size());
    return colon == std::string::npos ? message : message.substr(colon + 2);
}

struct RawDeclaration
{
    // Entry 1 of the table, the name, is at index 0 and entry 2, the default, at index 1. The
    // flags below tell whether an entry was there at all, which the fields alone would show only
    // by a nil type.
    LuaField positional[2];
    bool hasPositional[2] = {false, false};
    std::map<std::string, LuaField> fields;
};

// Evaluates the constructor; on success raw holds its entries.
bool Evaluate(const std::string& constructor, RawDeclaration& raw, std::string& error)
{
    // Each declaration gets its own state, so nothing carries over from one line to another and
    // the memory limit applies to each of them anew.
    LuaState lua(kDeclarationMemory, nullptr);
    if (!lua)
    {
        error = "not enough memory to read it";
        return false;
    }
    lua_State* L = lua.get();
    const std::string chunk = "return " + constructor;
    // Mode "t" accepts source text only; precompiled Lua code is refused.
    if (luaL_loadbufferx(L, chunk.data(), chunk.size(), kChunkName, "t") != LUA_OK)
    {
        error = "it does not parse: " + WithoutChunkPosition(LuaErrorMessage(L));
        return false;
    }
    // The chunk's only upvalue is its environment: an empty table, so that
    // no name leads anywhere.
    lua_newtable(L);
    // The environment table is on top and the chunk just below it, at -2. The call takes the table
    // off the stack, leaving the chunk on top for lua_pcall.
    lua_setupvalue(L, -2, 1);
    // The hook is set after loading, so the instruction limit covers running the constructor, not
    // compiling it.
    lua_sethook(L, BudgetHook, LUA_MASKCOUNT, kParamDeclarationInstructions);
    if (lua_pcall(L, 0, LUA_MULTRET, 0) != LUA_OK)
    {
        error = "it cannot be evaluated: " + WithoutChunkPosition(LuaErrorMessage(L));
        return false;
    }
    lua_sethook(L, nullptr, 0, 0);
    // lua_pcall has removed the chunk, so the stack height is the number of results, and index 1
    // is the table that the loop below walks through.
    if (lua_gettop(L) != 1 || !lua_istable(L, 1))
    {
        error = "it is not one table constructor { ... }";
        return false;
    }
    lua_pushnil(L);
    while (lua_next(L, 1) != 0)
    {
        // [table, key, value]
        const int keyType = lua_type(L, -2);
        if (keyType == LUA_TNUMBER)
        {
            const double position = lua_tonumber(L, -2);
            // Compared as a double before the cast below, so a key such as [1.5] is refused and
            // not cut down to 1. A third unnamed entry ends here as well, reported as [3].
            if (position != 1 && position != 2)
            {
                error = "unexpected entry [" + FormatNumber(position)
                        + "]: a declaration holds a name, a default and named fields";
                return false;
            }
            const int at = static_cast<int>(position) - 1;
            raw.positional[at] = ReadField(L, -1);
            raw.hasPositional[at] = true;
        }
        else if (keyType == LUA_TSTRING)
        {
            size_t length = 0;
            // Safe for the traversal because the key is already known to be a string, so nothing
            // is converted. The length is passed along so that a key with an embedded zero byte is
            // compared in full and not taken for a known field.
            const char* text = lua_tolstring(L, -2, &length);
            const std::string key(text, length);
            if (!IsKnownField(key))
            {
                error = "unknown field " + Quote(key) + "; known fields: " + KnownFieldList();
                return false;
            }
            raw.fields[key] = ReadField(L, -1);
        }
        else
        {
            error = std::string("unexpected key (") + LuaTypeWord(keyType) + "): fields are named";
            return false;
        }
        lua_pop(L, 1);
    }
    return true;
}

// Moves the entries of a RawDeclaration into a ParamDeclaration, checking them on the way. Faults
// end the check through Fail; values that can be brought into range are changed and reported
// through Note. It keeps references to all three arguments, so they must outlive it. After a
// failed Check the declaration and the notes may be partly filled and are to be dropped.
class Checker
{
public:
    Checker(RawDeclaration& raw, ParamDeclaration& declaration, std::vector<std::string>& notes)
        : raw(raw), out(declaration), notes(notes)
    {
    }

    // false with error set at the first fault.
    bool Check(std::string& errorText)
    {
        const bool ok = CheckAll();
        // The parameter can be named only once CheckName has accepted the name; a fault in the
        // name itself is reported without the prefix.
        if (!ok)
            errorText = (out.name.empty() ? std::string() : "parameter " + Quote(out.name) + ": ") + error;
        return ok;
    }

private:
    RawDeclaration& raw;
    ParamDeclaration& out;
    std::vector<std::string>& notes;
    std::string error;

    bool Fail(const std::string& text)
    {
        error = text;
        return false;
    }

    // Unlike Fail this does not stop the check. It quotes out.name, so it may be used only after
    // CheckName.
    void Note(const std::string& text) { notes.push_back("parameter " + Quote(out.name) + ": " + text); }

    const LuaField* Field(const char* name) const
    {
        const auto it = raw.fields.find(name);
        return it == raw.fields.end() ? nullptr : &it->second;
    }

    bool WrongKind(const char* name, const char* wanted, const LuaField& field)
    {
        return Fail("field " + Quote(name) + " must be " + wanted + ", not " + LuaTypeWord(field.scalar.type));
    }

    // Like the other Get methods it returns true for a missing field and leaves value as it was,
    // so what ParamDeclaration starts with stands as the default. False means that Fail has
    // already set the error.
    bool GetNumber(const char* name, std::optional<double>& value)
    {
        const LuaField* field = Field(name);
        if (field == nullptr)
            return true;
        if (field->scalar.type != LUA_TNUMBER)
            return WrongKind(name, "a number", *field);
        if (!std::isfinite(field->scalar.number))
            return Fail("field " + Quote(name) + " must be a finite number");
        value = field->scalar.number;
        return true;
    }

    bool GetString(const char* name, std::string& value)
    {
        const LuaField* field = Field(name);
        if (field == nullptr)
            return true;
        if (field->scalar.type != LUA_TSTRING)
            return WrongKind(name, "a string", *field);
        value = field->scalar.text;
        return true;
    }

    bool GetBool(const char* name, bool& value)
    {
        const LuaField* field = Field(name);
        if (field == nullptr)
            return true;
        if (field->scalar.type != LUA_TBOOLEAN)
            return WrongKind(name, "true or false", *field);
        value = field->scalar.boolean;
        return true;
    }

    // Adds to list without emptying it, so the caller must pass an empty one. A table with named
    // entries or gaps is refused before its items are looked at, as is one longer than ReadField
    // copies.
    bool GetStringList(const char* name, std::vector<std::string>& list)
    {
        const LuaField* field = Field(name);
        if (field == nullptr)
            return true;
        if (!field->isTable || !field->sequence)
            return Fail("field " + Quote(name) + " must be a list of strings {\"a\", \"b\"}");
        for (const LuaScalar& item : field->items)
        {
            if (item.type != LUA_TSTRING)
                return Fail("field " + Quote(name) + " must be a list of strings, but holds "
                            + LuaTypeWord(item.type));
            list.push_back(item.text);
        }
        return true;
    }

    bool CheckName()
    {
        if (!raw.hasPositional[0])
            return Fail("the first entry must be the parameter's name, as in { \"radius\", 0.5 }");
        const LuaField& name = raw.positional[0];
        if (name.scalar.type != LUA_TSTRING)
            return Fail(std::string("the first entry must be the parameter's name in quotes, not ")
                        + LuaTypeWord(name.scalar.type));
        if (!IsLuaIdentifier(name.scalar.text))
            return Fail("the name " + Quote(name.scalar.text)
                        + " is not a Lua name: use letters, digits and _, not starting with a digit, and no keyword");
        out.name = name.scalar.text;
        return true;
    }

    // The second entry goes before default =. Giving both is an error, but CheckDefault finds it
    // only later; until then the type is derived from the second entry.
    const LuaField* DefaultField()
    {
        if (raw.hasPositional[1])
            return &raw.positional[1];
        return Field("default");
    }

    // An explicit type wins over anything the default suggests. Without one, a number gives Number
    // even when it is whole, so { "n", 3 } is not an int. The default is looked at before values:
    // { "n", 1, values = {"a"} } becomes a number, and CheckApplicable then refuses the values
    // field.
    bool CheckType()
    {
        const LuaField* typeField = Field("type");
        const LuaField* given = DefaultField();
        if (typeField != nullptr)
        {
            if (typeField->scalar.type != LUA_TSTRING)
                return WrongKind("type", "a string", *typeField);
            if (!ParamTypeFromName(typeField->scalar.text, out.type))
                return Fail("unknown type " + Quote(typeField->scalar.text)
                            + "; known types: number, int, bool, choice, color, point");
            return true;
        }
        if (given != nullptr && given->scalar.type == LUA_TNUMBER)
            out.type = ParamType::Number;
        else if (given != nullptr && given->scalar.type == LUA_TBOOLEAN)
            out.type = ParamType::Bool;
        else if (Field("values") != nullptr)
            out.type = ParamType::Choice;
        else if (given == nullptr)
            return Fail("give a default or a type, as in { \"radius\", 0.5 } or type = \"color\"");
        else if (given->isTable)
            return Fail("a table default needs type = \"color\" or type = \"point\"");
        else
            return Fail(std::string("cannot tell the type from a default that is ") + LuaTypeWord(given->scalar.type)
                        + "; give type = ...");
        return true;
    }

    // Refuses fields that the type would not use, so that a limit on a bool, say, is reported and
    // not silently ignored. It needs the type from CheckType; the later steps can then read these
    // fields without asking whether they apply.
    bool CheckApplicable()
    {
        const bool numeric = out.type == ParamType::Number || out.type == ParamType::Int;
        for (const char* name : {"min", "max", "soft_min", "soft_max", "step", "scale"})
        {
            if (!numeric && Field(name) != nullptr)
                return Fail("field " + Quote(name) + " is for number and int parameters, not " + ParamTypeName(out.type));
        }
        if (out.type != ParamType::Number && Field("digits") != nullptr)
            return Fail(std::string("field 'digits' is for number parameters, not ") + ParamTypeName(out.type));
        for (const char* name : {"values", "labels"})
        {
            if (out.type != ParamType::Choice && Field(name) != nullptr)
                return Fail("field " + Quote(name) + " is for choice parameters, not " + ParamTypeName(out.type));
        }
        return true;
    }

    bool CheckText()
    {
        if (!GetString("label", out.label) || !GetString("help", out.help) || !GetString("group", out.group)
            || !GetBool("live", out.live) || !GetBool("random", out.random))
            return false;
        // Accepts a single string or a list of strings. Each name has to be a Lua identifier, the
        // same rule that CheckName applies to the current name.
        if (const LuaField* was = Field("was"))
        {
            if (was->scalar.type == LUA_TSTRING)
                out.was.push_back(was->scalar.text);
            else if (!GetStringList("was", out.was))
                return false;
            for (const std::string& old : out.was)
            {
                if (!IsLuaIdentifier(old))
                    return Fail("'was' holds " + Quote(old) + ", which is not a Lua name");
            }
        }
        return true;
    }

    // Reads the limits, then compares them with each other, then adjusts the soft ones.
    // CheckDefault relies on the result: min is not above max, and the limits of an int are whole.
    bool CheckLimits()
    {
        if (!GetNumber("min", out.min) || !GetNumber("max", out.max) || !GetNumber("soft_min", out.softMin)
            || !GetNumber("soft_max", out.softMax) || !GetNumber("step", out.step))
            return false;
        if (out.type == ParamType::Int)
        {
            const std::pair<const char*, std::optional<double>*> limits[] = {
                {"min", &out.min}, {"max", &out.max}, {"soft_min", &out.softMin}, {"soft_max", &out.softMax},
                {"step", &out.step}};
            for (const auto& [name, value] : limits)
            {
                if (value->has_value() && (!IsWhole(**value) || std::fabs(**value) > double(kMaxParamInt)))
                    return Fail("field " + Quote(name) + " of an int parameter must be a whole number, not "
                                + FormatNumber(**value));
            }
        }
        if (out.min && out.max && *out.min > *out.max)
            return Fail("min (" + FormatNumber(*out.min) + ") is greater than max (" + FormatNumber(*out.max) + ")");
        if (out.softMin && out.softMax && *out.softMin > *out.softMax)
            return Fail("soft_min (" + FormatNumber(*out.softMin) + ") is greater than soft_max ("
                        + FormatNumber(*out.softMax) + ")");
        if (out.step && !(*out.step > 0))
            return Fail("step must be greater than 0, not " + FormatNumber(*out.step));
        if (const LuaField* digits = Field("digits"))
        {
            if (digits->scalar.type != LUA_TNUMBER)
                return WrongKind("digits", "a number", *digits);
            // Taken from the field directly and not through GetNumber, so IsWhole is what keeps
            // out infinity and NaN before the cast to int.
            const double value = digits->scalar.number;
            if (!IsWhole(value) || value < 0 || value > 17)
                return Fail("digits must be a whole number from 0 to 17, not " + FormatNumber(value));
            out.digits = static_cast<int>(value);
        }
        std::string scale;
        if (!GetString("scale", scale))
            return false;
        if (!scale.empty() && scale != "log" && scale != "linear")
            return Fail("unknown scale " + Quote(scale) + "; known scales: linear, log");
        out.logScale = scale == "log";
        // A logarithm exists only for positive numbers, so a log scale needs a lower limit above
        // 0; a missing min is refused like one of 0 or less.
        if (out.logScale && !(out.min && *out.min > 0))
            return Fail("scale = \"log\" needs min greater than 0"
                        + (out.min ? " (min is " + FormatNumber(*out.min) + ")" : std::string()));
        // The slider's ends stay within the hard limits.
        for (auto* soft : {&out.softMin, &out.softMax})
        {
            if (!soft->has_value())
                continue;
            const char* name = soft == &out.softMin ? "soft_min" : "soft_max";
            // With min 0 and max 10, a soft_max of 20 becomes 10 and a note says so. Moving both
            // soft limits into the same range cannot reverse their order, so the earlier
            // comparison of the two still holds.
            if (out.min && **soft < *out.min)
            {
                Note(std::string(name) + " " + FormatNumber(**soft) + " is below min; it is " + FormatNumber(*out.min)
                     + " now");
                *soft = *out.min;
            }
            if (out.max && **soft > *out.max)
            {
                Note(std::string(name) + " " + FormatNumber(**soft) + " is above max; it is " + FormatNumber(*out.max)
                     + " now");
                *soft = *out.max;
            }
        }
        return true;
    }

    // Guarantees at least one value, no value twice, and labels that are either empty or match the
    // values one to one. CheckDefault takes the first value without checking again.
    bool CheckChoices()
    {
        if (out.type != ParamType::Choice)
            return true;
        if (Field("values") == nullptr)
            return Fail("a choice needs values = {\"a\", \"b\", ...}");
        if (!GetStringList("values", out.values) || !GetStringList("labels", out.labels))
            return false;
        if (out.values.empty())
            return Fail("a choice needs at least one value");
        for (size_t i = 0; i < out.values.size(); ++i)
        {
            for (size_t j = 0; j < i; ++j)
            {
                if (out.values[i] == out.values[j])
                    return Fail("the value " + Quote(out.values[i]) + " is given twice");
            }
        }
        if (!out.labels.empty() && out.labels.size() != out.values.size())
            return Fail("labels has " + std::to_string(out.labels.size()) + " entries for "
                        + std::to_string(out.values.size()) + " values; give one label for each value");
        return true;
    }

    // Brings value into low .. high and leaves a note when it had to change; what names the value
    // in that note. It expects low not above high and a value that is not NaN, which would pass
    // both comparisons unchanged.
    double ClampNumber(double value, double low, double high, const char* what)
    {
        if (value < low)
        {
            Note(std::string(what) + " " + FormatNumber(value) + " is below " + FormatNumber(low) + "; it is "
                 + FormatNumber(low) + " now");
            return low;
        }
        if (value > high)
        {
            Note(std::string(what) + " " + FormatNumber(value) + " is above " + FormatNumber(high) + "; it is "
                 + FormatNumber(high) + " now");
            return high;
        }
        return value;
    }

    // Stores a default of the kind that the type asks for, also when the declaration gives none.
    // It has to run last: it uses the type, the limits and the list of values settled by the steps
    // before it.
    bool CheckDefault()
    {
        if (raw.hasPositional[1] && Field("default") != nullptr)
            return Fail("the default is given twice: as the second entry and as default =");
        const LuaField* given = DefaultField();
        // A missing limit becomes an infinite one, so the same clamping serves for none, one or
        // both of them.
        const double low = out.min.value_or(-INFINITY);
        const double high = out.max.value_or(INFINITY);
        switch (out.type)
        {
        case ParamType::Number:
        case ParamType::Int:
        {
            // Without a given default the allowed number nearest to 0 is taken, with no note: min
            // 2 and max 5 give 2, min -5 and max -1 give -1, and no limits give 0.
            double value = std::max(low, std::min(high, 0.0));
            if (given != nullptr)
            {
                if (given->scalar.type != LUA_TNUMBER)
                    return Fail(std::string("the default of a ") + ParamTypeName(out.type) + " parameter must be a number, not "
                                + LuaTypeWord(given->scalar.type));
                value = given->scalar.number;
                if (!std::isfinite(value))
                    return Fail("the default must be a finite number");
                if (out.type == ParamType::Int && (!IsWhole(value) || std::fabs(value) > double(kMaxParamInt)))
                    return Fail("the default of an int parameter must be a whole number, not " + FormatNumber(value));
                // Clamping cannot spoil an int: the value is whole here and CheckLimits made sure
                // that its limits are too, so the cast below drops no fraction.
                value = ClampNumber(value, low, high, "the default");
            }
            if (out.type == ParamType::Number)
                out.defaultValue = value;
            else
                out.defaultValue = static_cast<int64_t>(value);
            return true;
        }
        case ParamType::Bool:
            out.defaultValue = false;
            if (given != nullptr)
            {
                if (given->scalar.type != LUA_TBOOLEAN)
                    return Fail(std::string("the default of a bool parameter must be true or false, not ")
                                + LuaTypeWord(given->scalar.type));
                out.defaultValue = given->scalar.boolean;
            }
            return true;
        case ParamType::Choice:
            out.defaultValue = out.values.front();
            if (given != nullptr)
            {
                if (given->scalar.type != LUA_TSTRING)
                    return Fail(std::string("the default of a choice must be one of its values, not ")
                                + LuaTypeWord(given->scalar.type));
                bool found = false;
                for (const std::string& value : out.values)
                    found = found || value == given->scalar.text;
                if (!found)
                    return Fail("the default " + Quote(given->scalar.text) + " is not one of the values");
                out.defaultValue = given->scalar.text;
            }
            return true;
        case ParamType::Color:
        {
            ParamColor color;
            if (given != nullptr)
            {
                if (!given->isTable || !given->sequence || given->items.size() != 3)
                    return Fail("a color default is {r, g, b}: three whole numbers from 0 to 255");
                int parts[3];
                for (size_t i = 0; i < 3; ++i)
                {
                    const LuaScalar& item = given->items[i];
                    if (item.type != LUA_TNUMBER || !IsWhole(item.number))
                        return Fail("a color default is {r, g, b}: three whole numbers from 0 to 255");
                    static const char* const names[] = {"red", "green", "blue"};
                    // Whole numbers out of range are clamped, not refused: {300, 0, 0} becomes
                    // {255, 0, 0} with a note on red. Fractions have been refused above, so the
                    // cast changes nothing.
                    parts[i] = static_cast<int>(ClampNumber(item.number, 0, 255, names[i]));
                }
                color = {parts[0], parts[1], parts[2]};
            }
            out.defaultValue = color;
            return true;
        }
        case ParamType::Point:
        {
            ParamPoint point;
            if (given != nullptr)
            {
                if (!given->isTable || !given->sequence || given->items.size() != 2)
                    return Fail("a point default is {nx, ny}: two numbers from 0 to 1");
                double parts[2];
                for (size_t i = 0; i < 2; ++i)
                {
                    const LuaScalar& item = given->items[i];
                    if (item.type != LUA_TNUMBER || !std::isfinite(item.number))
                        return Fail("a point default is {nx, ny}: two numbers from 0 to 1");
                    // As with colors, a number out of range is moved to the nearer end with a
                    // note: {1.5, 0.5} becomes {1, 0.5}.
                    parts[i] = ClampNumber(item.number, 0, 1, i == 0 ? "nx" : "ny");
                }
                point = {parts[0], parts[1]};
            }
            out.defaultValue = point;
            return true;
        }
        }
        return true;
    }

    bool CheckAll()
    {
        // The && stops at the first fault, so each step may rely on those before it: messages need
        // the name, CheckApplicable the type, and CheckDefault the limits and the values.
        return CheckName() && CheckType() && CheckApplicable() && CheckText() && CheckLimits() && CheckChoices()
               && CheckDefault();
    }
};

bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}

// The declaration on one line; false with error for a faulty one.
bool ReadDeclaration(const std::string& rest, ParamDeclaration& declaration, std::vector<std::string>& notes,
                     std::string& error)
{
    size_t start = 0;
    while (start < rest.size() && IsBlank(rest[start]))
        ++start;
    if (start == rest.size() || rest[start] != '{')
    {
        error = "expected a table constructor after --@param, as in --@param { \"radius\", 0.5 }";
        return false;
    }
    const std::string constructor = rest.substr(start);
    bool hasFunction = false;
    const size_t end = ConstructorEnd(constructor, hasFunction);
    // Tested before anything is run, and also when the constructor does not close, in which case
    // the flag covers the part that was scanned.
    if (hasFunction)
    {
        error = "a declaration holds constants only: no function";
        return false;
    }
    if (end != std::string::npos)
    {
        size_t after = end + 1;
        while (after < constructor.size() && IsBlank(constructor[after]))
            ++after;
        // After the closing brace only blanks or a comment may follow. A second value or even a
        // semicolon is refused here, where the message can be clearer than one from Lua.
        if (after < constructor.size() && constructor.compare(after, 2, "--") != 0)
        {
            error = "it is not one table constructor { ... }: there is more after its closing }";
            return false;
        }
    }
    // A constructor that does not close is left to the compiler, whose
    // message says what it missed.
    RawDeclaration raw;
    // Only the constructor itself is evaluated; a comment behind it is cut off.
    if (!Evaluate(end == std::string::npos ? constructor : constructor.substr(0, end + 1), raw, error))
        return false;
    Checker checker(raw, declaration, notes);
    return checker.Check(error);
}

}  // namespace

// Searches from the front and returns a pointer into list, or null when no declaration has that
// name. Do not keep the pointer across a change to list.
const ParamDeclaration* ParamDeclarations::Find(const std::string& name) const
{
    for (const ParamDeclaration& declaration : list)
    {
        if (declaration.name == name)
            return &declaration;
    }
    return nullptr;
}

// Works on plain lines and does not follow the script's Lua syntax, so a marked line inside a long
// string or comment counts as well, and a constructor has to close on the line it starts on. Line
// numbers start at 1.
ParamDeclarations ReadParamDeclarations(const std::string& scriptText)
{
    ParamDeclarations result;
    const size_t markerLength = sizeof(kMarker) - 1;
    size_t lineStart = 0;
    int lineNumber = 0;
    while (lineStart < scriptText.size())
    {
        ++lineNumber;
        size_t lineEnd = scriptText.find('\n', lineStart);
        if (lineEnd == std::string::npos)
            lineEnd = scriptText.size();
        size_t at = lineStart;
        while (at < lineEnd && IsBlank(scriptText[at]))
            ++at;
        if (scriptText.compare(at, markerLength, kMarker) == 0 && at + markerLength <= lineEnd)
        {
            size_t contentEnd = lineEnd;
            // Removes the CR of a CR LF line end. The marker does not end in a CR, so contentEnd
            // cannot fall below restStart and the length taken for rest is never negative.
            if (contentEnd > at && scriptText[contentEnd - 1] == '\r')
                --contentEnd;
            const size_t restStart = at + markerLength;
            const std::string rest = scriptText.substr(restStart, contentEnd - restStart);
            // A letter, digit or underscore right behind the marker makes it a different word. For
            // --@params { ... } the loop collects the s, and the error quotes --@params; without
            // this test the message would only ask for a table constructor.
            if (!rest.empty() && IsNameCharacter(rest[0]))
            {
                size_t word = 0;
                while (word < rest.size() && !IsBlank(rest[word]) && rest[word] != '{')
                    ++word;
                result.errors.push_back({lineNumber, "'" + std::string(kMarker) + rest.substr(0, word)
                                                         + "' is not a declaration; write --@param { ... }"});
            }
            else
            {
                ParamDeclaration declaration;
                std::vector<std::string> notes;
                std::string error;
                declaration.line = lineNumber;
                if (!ReadDeclaration(rest, declaration, notes, error))
                    result.errors.push_back({lineNumber, error});
                else if (const ParamDeclaration* earlier = result.Find(declaration.name))
                    result.errors.push_back({lineNumber, "parameter '" + declaration.name
                                                             + "' is declared twice (first at line "
                                                             + std::to_string(earlier->line) + ")"});
                else
                {
                    // Notes are passed on only for a declaration that is accepted; those gathered
                    // before a fault are dropped with it.
                    for (std::string& note : notes)
                        result.notes.push_back({lineNumber, std::move(note)});
                    result.list.push_back(std::move(declaration));
                }
            }
        }
        // When the last line has no line feed, lineEnd is the size of the text, so this goes one
        // past it and ends the loop. A final line feed does not start another line.
        lineStart = lineEnd + 1;
    }
    return result;
}

std::string FormatParamMessage(const ParamMessage& message)
{
    return "line " + std::to_string(message.line) + ": " + message.text;
}
