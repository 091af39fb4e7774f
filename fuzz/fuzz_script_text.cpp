// Script files: arbitrary bytes decoded as the program opens a script, then
// narrowed to the 8-bit text the interpreter is given.

#include "FuzzCommon.h"

#include "core/files/TextDecoding.h"
#include "core/engine/LuaState.h"

#include <string>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::Initialise(true);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Built with an explicit length, so zero bytes inside the input stay part of the script.
    const std::string bytes(reinterpret_cast<const char*>(data), size);

    const wxString decoded = DecodeTextBytes(bytes);
    // The longest byte-order mark, that of UTF-32, takes four bytes; from five bytes on, some text
    // must come out.
    if (size > 4 && decoded.empty())
    {
        // Only a bare byte-order mark decodes to nothing.
        fuzz::Fail("non-empty bytes beyond a mark decoded to nothing");
    }

    const wxString text = ScriptTextFromBytes(bytes);
    // Empty input must give a line feed too. The empty test stands first because Last() needs at
    // least one character.
    if (text.empty() || text.Last() != '\n')
    {
        fuzz::Fail("script text does not end with a line feed");
    }
    if (text.Find('\r') != wxNOT_FOUND)
    {
        fuzz::Fail("a carriage return survived line splitting");
    }
    // A lone "\n" has nothing before it and passes; "a\n\n" fails, since the character before the
    // last is itself a line feed.
    if (text.length() >= 2)
    {
        const wxUniChar before = text[text.length() - 2];
        if (before == ' ' || before == '\t' || before == '\n' || before == '\v' || before == '\f')
        {
            fuzz::Fail("trailing white space before the final line feed");
        }
    }

    const std::string script = ToScriptBytes(text);
    if (script.size() != text.length())
    {
        fuzz::Fail("the 8-bit text has not one byte per character");
    }
    if (script.empty() || script.back() != '\n')
    {
        fuzz::Fail("the 8-bit text does not end with a line feed");
    }
    for (unsigned char c : script)
    {
        // The loop variable is unsigned: where plain char is signed, a byte such as 0xE9 would be
        // negative and slip past this comparison.
        if (c >= 128)
        {
            fuzz::Fail("the 8-bit text holds a byte above 127");
        }
    }
    return 0;
}
