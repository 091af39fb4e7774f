// Table files: arbitrary bytes through the file reader and the parser.

#include "FuzzCommon.h"

#include "core/files/TextDecoding.h"
#include "core/files/TableData.h"

#include <cerrno>
#include <cmath>
#include <cstring>
#include <cwchar>
#include <string>
#include <vector>

namespace
{

// Bit for bit, so that NaN rows compare equal to themselves.
bool SameFloats(const std::vector<float>& a, const std::vector<float>& b)
{
    return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(float)) == 0);
}

// The table as the file format describes it, written apart from the parser
// so that a mistake in one shows against the other: lines end at LF, CR LF
// or CR; fields are runs of anything but space, tab, CR and LF; a field's
// leading number is what wcstod reads, unless it lies outside the range of
// a double; a column without a number repeats the row above (0 at first).
struct ExpectedTable
{
    std::vector<float> keys;
    std::vector<float> values;
};

bool LeadingNumber(const std::wstring& field, double& number)
{
    if (field.empty())
    {
        return false;
    }
    wchar_t* end = nullptr;
    errno = 0;
    const double read = std::wcstod(field.c_str(), &end);
    if (end == field.c_str() || (errno == ERANGE && std::isinf(read)))
    {
        return false;
    }
    number = read;
    return true;
}

void ReadRow(const std::wstring& line, double& key, double& value, ExpectedTable& table)
{
    static const wchar_t* const separators = L" \t\r\n";
    std::vector<std::wstring> fields;
    size_t at = line.find_first_not_of(separators);
    while (at != std::wstring::npos && fields.size() < 2)
    {
        const size_t after = line.find_first_of(separators, at);
        fields.push_back(line.substr(at, after == std::wstring::npos ? std::wstring::npos : after - at));
        at = after == std::wstring::npos ? after : line.find_first_not_of(separators, after);
    }
    if (fields.size() > 0)
    {
        LeadingNumber(fields[0], key);
    }
    if (fields.size() > 1)
    {
        LeadingNumber(fields[1], value);
    }
    table.keys.push_back(static_cast<float>(key));
    table.values.push_back(static_cast<float>(value));
}

ExpectedTable ReadIndependently(const std::wstring& text)
{
    ExpectedTable table;
    double key = 0.0;
    double value = 0.0;
    std::wstring line;
    for (size_t i = 0; i < text.size(); ++i)
    {
        const wchar_t c = text[i];
        if (c != L'\r' && c != L'\n')
        {
            line += c;
            continue;
        }
        ReadRow(line, key, value, table);
        line.clear();
        if (c == L'\r' && i + 1 < text.size() && text[i + 1] == L'\n')
        {
            ++i;
        }
    }
    // The last line needs no line end.
    if (!line.empty())
    {
        ReadRow(line, key, value, table);
    }
    return table;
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

    // Row for row, bit for bit, as an independent reading of the format.
    const ExpectedTable expected = ReadIndependently(text.ToStdWstring());
    if (parsed.GetKeys().size() != expected.keys.size() || parsed.GetValues().size() != expected.values.size())
    {
        fuzz::Fail("row count differs from line count");
    }
    if (!SameFloats(parsed.GetKeys(), expected.keys) || !SameFloats(parsed.GetValues(), expected.values))
    {
        fuzz::Fail("ParseText disagrees with the format's own reading");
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
