// Table files: arbitrary bytes through the file reader and the parser.

#include "FuzzCommon.h"

#include "core/files/TextDecoding.h"
#include "core/files/TableData.h"

#include <cstring>
#include <string>
#include <vector>

namespace
{

// Bit for bit, so that NaN rows compare equal to themselves.
bool SameFloats(const std::vector<float>& a, const std::vector<float>& b)
{
    return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(float)) == 0);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::Initialise(true);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::filesystem::path path = fuzz::WorkFile("table.txt");
    fuzz::WriteBytes(path, data, size);
    const wxString name = fuzz::ToWx(path);

    TableData loaded;
    if (!loaded.LoadTable(name))
    {
        fuzz::Fail("LoadTable failed on a readable file");
    }
    if (loaded.GetLastName() != name)
    {
        fuzz::Fail("LoadTable did not remember the name");
    }

    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const wxString text = DecodeTextBytes(bytes);
    TableData parsed;
    parsed.ParseText(text);

    // One row per line, in both columns, whichever way the text arrived.
    const size_t lines = SplitLines(text).size();
    if (parsed.GetKeys().size() != lines || parsed.GetValues().size() != lines)
    {
        fuzz::Fail("row count differs from line count");
    }
    if (!SameFloats(loaded.GetKeys(), parsed.GetKeys()) || !SameFloats(loaded.GetValues(), parsed.GetValues()))
    {
        fuzz::Fail("LoadTable and ParseText(DecodeTextBytes) disagree");
    }

    // The same name again is served without reading.
    if (!loaded.LoadTable(name) || !SameFloats(loaded.GetKeys(), parsed.GetKeys()))
    {
        fuzz::Fail("reloading the same name changed the table");
    }
    return 0;
}
