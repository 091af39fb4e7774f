/*
 * Turns a script's saved parameter values into JSON text and back, and loads or saves that text on
 * disk. Load reads the bytes and ParseParamFileText builds a ParamFileData from them; Save sends
 * the same data through ParamFileText. Between the two, StoreParamValues edits one object of
 * values, and UnusedParamNames finds saved names that no declaration reads. A failed Load sets
 * loadFailed, which Save checks before it writes.
 */
#include "core/params/ParamFile.h"

#include "core/files/ReplaceFile.h"
#include "core/files/TextDecoding.h"

#include <wx/filefn.h>
#include <wx/filename.h>

#include <set>

namespace
{

// Copies the members without checking names or value types against any declaration. On failure out
// is untouched, and what opens the message.
bool ReadValues(const JsonValue& json, const std::string& what, JsonObject& out, std::string& error)
{
    if (json.kind != JsonValue::Kind::Object)
    {
        error = what + " must be an object of values keyed by parameter name";
        return false;
    }
    out = json.members;
    return true;
}

wxString FromBytes(const std::string& text)
{
    const wxString decoded = wxString::FromUTF8(text.data(), text.size());
    // FromUTF8 gives an empty string for invalid UTF-8, so an empty result from non-empty text
    // means the bytes must be read as Latin-1.
    return decoded.empty() && !text.empty() ? TextFromLatin1(text) : decoded;
}

}  // namespace

// Compares names exactly and returns the first match. The pointer points into presets, so adding
// or removing presets can leave it dangling.
const JsonObject* ParamFileData::FindPreset(const std::string& name) const
{
    for (const auto& preset : presets)
    {
        if (preset.first == name)
            return &preset.second;
    }
    return nullptr;
}

std::vector<std::string> ParamFileData::PresetNames() const
{
    std::vector<std::string> names;
    for (const auto& preset : presets)
        names.push_back(preset.first);
    return names;
}

wxString ParamFilePathFor(const wxString& scriptPath)
{
    return scriptPath + ".params.json";
}

std::string ParamFileText(const ParamFileData& data)
{
    JsonObject top;
    top.emplace_back("version", JsonValue::Integer(1));
    top.emplace_back("last", JsonValue::Object(data.last));
    JsonObject presets;
    for (const auto& preset : data.presets)
        presets.emplace_back(preset.first, JsonValue::Object(preset.second));
    top.emplace_back("presets", JsonValue::Object(std::move(presets)));
    // Unknown members go after the three known ones, wherever they stood in the file that was
    // read.
    for (const JsonMember& member : data.other)
        top.push_back(member);
    return WriteJson(JsonValue::Object(std::move(top)));
}

bool ParseParamFileText(const std::string& text, ParamFileData& data, std::string& error)
{
    JsonValue json;
    if (!ParseJson(text, json, error))
        return false;
    if (json.kind != JsonValue::Kind::Object)
    {
        error = "the file must hold one JSON object";
        return false;
    }
    // Everything is gathered here and moved into data only at the end, so a failure halfway leaves
    // the caller's data unchanged.
    ParamFileData read;
    for (const JsonMember& member : json.members)
    {
        if (member.first == "version")
        {
            double version = 0;
            // Compared as a number, so 1.0 passes as well as 1. A file with no version never gets
            // here and is accepted.
            if (!member.second.ToDouble(version) || version != 1)
            {
                error = "\"version\" is " + WriteJson(member.second).substr(0, 40)
                        + "; this program reads version 1";
                // The value may be an object or array that WriteJson spreads over several lines;
                // the message has to stay on one.
                while (error.find('\n') != std::string::npos)
                    error.erase(error.find('\n'), 1);
                return false;
            }
        }
        else if (member.first == "last")
        {
            if (!ReadValues(member.second, "\"last\"", read.last, error))
                return false;
        }
        else if (member.first == "presets")
        {
            if (member.second.kind != JsonValue::Kind::Object)
            {
                error = "\"presets\" must be an object of presets keyed by name";
                return false;
            }
            for (const JsonMember& preset : member.second.members)
            {
                JsonObject values;
                if (!ReadValues(preset.second, "the preset \"" + preset.first + "\"", values, error))
                    return false;
                read.presets.emplace_back(preset.first, std::move(values));
            }
        }
        else
            read.other.push_back(member);
    }
    data = std::move(read);
    return true;
}

void StoreParamValues(const ParamDeclarations& declarations, const ParamSet& values, JsonObject& target)
{
    for (const ParamDeclaration& declaration : declarations.list)
    {
        for (const std::string& old : declaration.was)
        {
            // An old name that is declared again now belongs to that other parameter. If "radius"
            // was "size" and a new "size" is declared, removing "size" here would lose the new
            // one's value.
            if (declarations.Find(old) == nullptr)
                RemoveMember(target, old);
        }
        const ParamValue* value = values.Find(declaration.name);
        // A value equal to its default is not stored, so a default changed later in the script
        // takes effect.
        if (value == nullptr || *value == declaration.defaultValue)
            RemoveMember(target, declaration.name);
        else
            SetMember(target, declaration.name, ParamValueToJson(*value));
    }
}

std::vector<std::string> UnusedParamNames(const ParamDeclarations& declarations, const ParamFileData& data)
{
    // A member is used where a declaration reads it: under its own name, or
    // as the `was` name it takes when its own name is not there.
    std::set<std::string> unused;
    const auto look = [&](const JsonObject& values) {
        for (const JsonMember& member : values)
        {
            bool read = false;
            // Compares addresses, not contents: SavedValueFor must return a pointer into values
            // for a member to count as read. Two members with equal values are thus still told
            // apart.
            for (const ParamDeclaration& declaration : declarations.list)
                read = read || SavedValueFor(declaration, values) == &member.second;
            if (!read)
                unused.insert(member.first);
        }
    };
    look(data.last);
    for (const auto& preset : data.presets)
        look(preset.second);
    return std::vector<std::string>(unused.begin(), unused.end());
}

ParamFile::LoadResult ParamFile::Load(wxString& error)
{
    data = ParamFileData();
    loadFailed = false;
    const wxString shown = wxFileName(path).GetFullName();
    if (!wxFileExists(path))
    {
        // wxFileExists is false for a directory too, so this second test separates a path with
        // nothing there from one taken by something else.
        if (!wxFileName::Exists(path, wxFILE_EXISTS_ANY))
            return LoadResult::Missing;
        error = "\"" + shown + "\" is not a file; its parameter values are not used";
        loadFailed = true;
        return LoadResult::Failed;
    }
    std::string bytes;
    const wxULongLong size = wxFileName::GetSize(path);
    // The size is checked before reading, so an oversized file is never brought into memory.
    if (size == wxInvalidSize || size > wxULongLong(kMaxParamFileBytes))
        error = "\"" + shown + "\" is too large for a parameter file";
    else if (!ReadFileBytes(path, bytes))
        error = "\"" + shown + "\" cannot be read";
    else
    {
        std::string why;
        if (ParseParamFileText(bytes, data, why))
            return LoadResult::Loaded;
        error = "\"" + shown + "\" is not a parameter file this program can read (" + FromBytes(why)
                + "); it is left as it is";
    }
    data = ParamFileData();
    loadFailed = true;
    return LoadResult::Failed;
}

// Call Load first: loadFailed starts false, so saving from a new object would replace an existing
// file with whatever data holds.
bool ParamFile::Save(wxString& why) const
{
    if (loadFailed)
    {
        why = "\"" + wxFileName(path).GetFullName() + "\" could not be read, so it is not written over";
        return false;
    }
    return WriteFileReplacing(path, ParamFileText(data), &why);
}
