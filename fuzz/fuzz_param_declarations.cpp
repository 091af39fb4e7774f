// The --@param reader on arbitrary script text, with what must hold for
// every declaration it accepts: its default passes its own check, the text
// form of the default reads back as the same value, and the JSON form does
// too. The same bytes also go to the parameter file reader, whose accepted
// files must come back unchanged from a write and a second read.

#include "FuzzCommon.h"

#include "core/params/ParamDeclarations.h"
#include "core/params/ParamFile.h"
#include "core/params/ParamListing.h"
#include "core/params/ParamValues.h"

#include <string>

namespace
{

void CheckDeclarations(const std::string& text)
{
    const ParamDeclarations read = ReadParamDeclarations(text);
    for (const ParamDeclaration& declaration : read.list)
    {
        std::string error;
        if (!CheckParamValue(declaration, declaration.defaultValue, error))
            fuzz::Fail("a default that fails its own declaration");
        ParamValue again;
        if (!ParseParamValue(declaration, FormatParamValue(declaration.defaultValue), again, error)
            || !(again == declaration.defaultValue))
            fuzz::Fail("a default whose text does not read back");
        ParamValue fromJson;
        if (!ParamValueFromJson(declaration, ParamValueToJson(declaration.defaultValue), fromJson, error)
            || !(fromJson == declaration.defaultValue))
            fuzz::Fail("a default whose JSON does not read back");
        if (!IsLuaIdentifier(declaration.name))
            fuzz::Fail("a declared name that is no Lua name");
    }
    ListParamsText(read);
    JsonValue listing;
    std::string error;
    if (!ParseJson(ListParamsJson(read), listing, error))
        fuzz::Fail("--list-params=json that does not parse");
}

void CheckFile(const std::string& text)
{
    ParamFileData data;
    std::string error;
    if (!ParseParamFileText(text, data, error))
        return;
    const std::string written = ParamFileText(data);
    ParamFileData again;
    if (!ParseParamFileText(written, again, error))
        fuzz::Fail("a written parameter file that does not read back");
    if (again.last != data.last || again.presets != data.presets || again.other != data.other
        || ParamFileText(again) != written)
        fuzz::Fail("a parameter file that changed on a round trip");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::Initialise(true);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    CheckDeclarations(bytes);
    // Most inputs are not declarations at all: the same bytes after the
    // marker reach the constructor checks.
    CheckDeclarations("--@param " + bytes);
    CheckFile(bytes);
    return 0;
}
