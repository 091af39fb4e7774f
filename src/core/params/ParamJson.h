#pragma once
// A small JSON reader and writer for the parameter files and --list-params.
// Numbers keep the text they were read with, so a value this program does
// not interpret (a parameter no longer declared, a key of a later version)
// is written back exactly as it was. Numbers this program makes use the
// shortest text that reads back as the same double. Objects keep their
// members in order; a key given twice is an error, not a silent choice.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

struct JsonValue;
using JsonMember = std::pair<std::string, JsonValue>;
using JsonObject = std::vector<JsonMember>;

struct JsonValue
{
    enum class Kind
    {
        Null,
        Bool,
        Number,
        String,
        Array,
        Object
    };
    Kind kind = Kind::Null;
    bool boolean = false;
    // A number's text as read or made, or a string's bytes (UTF-8).
    std::string text;
    std::vector<JsonValue> items;
    JsonObject members;

    static JsonValue Null() { return JsonValue(); }
    static JsonValue Bool(bool flag);
    static JsonValue Number(double number);
    static JsonValue Integer(int64_t number);
    static JsonValue String(std::string text);
    static JsonValue Array(std::vector<JsonValue> items);
    static JsonValue Object(JsonObject members);

    // The number as a double; false for a number outside the double range
    // (1e400) or a value of another kind.
    bool ToDouble(double& number) const;

    bool operator==(const JsonValue& other) const;
    bool operator!=(const JsonValue& other) const { return !(*this == other); }
};

// The member named key, or null when there is none.
const JsonValue* FindMember(const JsonObject& object, const std::string& key);
JsonValue* FindMember(JsonObject& object, const std::string& key);
// Replaces the member's value, or adds it at the end.
void SetMember(JsonObject& object, const std::string& key, JsonValue value);
void RemoveMember(JsonObject& object, const std::string& key);

// The whole text must be one JSON value (RFC 8259; a leading UTF-8 byte
// order mark is skipped). On failure, error says what and where
// ("line 3, column 7: expected ':'").
bool ParseJson(const std::string& text, JsonValue& value, std::string& error);

// Two spaces per level, one member per line; arrays of plain values stay
// on one line ([255, 160, 60]). Ends with a newline.
std::string WriteJson(const JsonValue& value);
