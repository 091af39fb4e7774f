#include "core/files/TableData.h"

#include "core/files/TextDecoding.h"

#include <cerrno>
#include <cmath>
#include <cwchar>
#include <limits>
#include <string>

namespace
{

static_assert(std::numeric_limits<float>::is_iec559,
              "table values rely on IEEE rounding from double to float");

// Reads the leading number of a field as wcstod does under the current
// locale; false when there is none or it lies outside the range of a double.
bool ReadNumber(const std::wstring& field, double& number)
{
    const wchar_t* start = field.c_str();
    wchar_t* end = nullptr;
    errno = 0;
    const double value = std::wcstod(start, &end);
    if (end == start)
    {
        return false;
    }
    if (errno == ERANGE && (value == HUGE_VAL || value == -HUGE_VAL))
    {
        return false;
    }
    number = value;
    return true;
}

bool IsSeparator(wchar_t c)
{
    return c == L' ' || c == L'\t' || c == L'\r' || c == L'\n';
}

} // namespace

bool TableData::LoadTable(const wxString& name)
{
    // Taken before the read: a write that lands during it reads again next time.
    const FileStamp stamp = StampOf(name);
    if (name == lastName && stamp == lastStamp)
    {
        return true;
    }
    keys.clear();
    values.clear();
    // Forget the old name as well: the table no longer holds that file, and
    // asking for it again must read it again.
    lastName.clear();
    std::string bytes;
    if (!ReadFileBytes(name, bytes))
    {
        return false;
    }
    ParseText(DecodeTextBytes(bytes));
    lastName = name;
    lastStamp = stamp;
    return true;
}

void TableData::ParseText(const wxString& text)
{
    keys.clear();
    values.clear();
    const wxArrayString lines = SplitLines(text);
    keys.reserve(lines.size());
    values.reserve(lines.size());
    double key = 0.0;
    double value = 0.0;
    std::wstring field;
    for (const wxString& line : lines)
    {
        const std::wstring wide = line.ToStdWstring();
        size_t i = 0;
        for (int column = 0; column < 2; ++column)
        {
            while (i < wide.size() && IsSeparator(wide[i]))
            {
                ++i;
            }
            if (i >= wide.size())
            {
                break;
            }
            const size_t start = i;
            while (i < wide.size() && !IsSeparator(wide[i]))
            {
                ++i;
            }
            field.assign(wide, start, i - start);
            ReadNumber(field, column == 0 ? key : value);
        }
        keys.push_back(static_cast<float>(key));
        values.push_back(static_cast<float>(value));
    }
}
