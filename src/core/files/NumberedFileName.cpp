#include "core/files/NumberedFileName.h"

#include <wx/filename.h>

#include <string>

namespace
{

// Longer numbers would not fit a 64-bit offset plus any 32-bit index.
const size_t maxDigits = 18;

bool IsDigit(wchar_t c)
{
    return c >= L'0' && c <= L'9';
}

// Finds the first "%0Wd" at or after start with W from 1 to 18, written
// without a leading zero. Returns its position and sets length and width;
// npos when there is none.
size_t FindConversion(const std::wstring& s, size_t start, size_t& length, int& width)
{
    for (size_t pos = s.find(L"%0", start); pos != std::wstring::npos; pos = s.find(L"%0", pos + 1))
    {
        size_t i = pos + 2;
        if (i >= s.size() || s[i] < L'1' || s[i] > L'9')
        {
            continue;
        }
        int w = s[i] - L'0';
        ++i;
        if (i < s.size() && IsDigit(s[i]))
        {
            w = w * 10 + (s[i] - L'0');
            ++i;
        }
        if (i < s.size() && s[i] == L'd' && w <= static_cast<int>(maxDigits))
        {
            length = i + 1 - pos;
            width = w;
            return pos;
        }
    }
    return std::wstring::npos;
}

// printf's %0Wd: the sign counts towards the width.
std::wstring FormatPadded(int64_t value, int width)
{
    const bool negative = value < 0;
    uint64_t magnitude = negative ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
    std::wstring digits;
    do
    {
        digits.insert(digits.begin(), static_cast<wchar_t>(L'0' + magnitude % 10));
        magnitude /= 10;
    } while (magnitude != 0);
    const size_t used = digits.size() + (negative ? 1 : 0);
    std::wstring out;
    if (negative)
    {
        out += L'-';
    }
    if (used < static_cast<size_t>(width))
    {
        out.append(static_cast<size_t>(width) - used, L'0');
    }
    out += digits;
    return out;
}

} // namespace

void NumberedFileName::SetTemplate(const wxString& name)
{
    templateName = name;
    if (name.empty())
    {
        return;
    }

    wxString ext;
    bool hasExt = false;
    wxFileName::SplitPath(name, nullptr, nullptr, nullptr, &ext, &hasExt, wxPATH_NATIVE);

    for (int n = 1; n <= 5; ++n)
    {
        const wxString wanted = wxString::Format("%%0%dd", n);
        const size_t pos = name.find(wanted);
        if (pos != wxString::npos)
        {
            digits = n;
            offset = 0;
            conversionStart = pos;
            prefix = name.substr(0, pos + 1);
            pattern = name;
            extension = ext;
            return;
        }
    }

    // The stem keeps the folder exactly as typed; only the extension goes.
    wxString stem = name;
    if (hasExt)
    {
        stem.Truncate(name.length() - ext.length() - 1);
    }
    size_t runStart = stem.length();
    while (runStart > 0 && IsDigit(stem[runStart - 1]) && stem.length() - runStart < maxDigits)
    {
        --runStart;
    }
    extension = ext;
    if (runStart == stem.length())
    {
        digits = -1;
        offset = 0;
        conversionStart = 0;
        prefix = stem;
        pattern = name;
        return;
    }
    prefix = stem.substr(0, runStart);
    // A percent sign in the prefix ("%07d_0001.png") stays literal: the
    // number is the trailing one.
    conversionStart = prefix.length();
    digits = static_cast<int32_t>(stem.length() - runStart);
    offset = 0;
    for (size_t i = runStart; i < stem.length(); ++i)
    {
        offset = offset * 10 + (stem[i].GetValue() - '0');
    }
    pattern = prefix + wxString::Format("%%0%dd", static_cast<int>(digits));
    if (hasExt)
    {
        pattern += "." + ext;
    }
}

wxString NumberedFileName::NameFor(int32_t index) const
{
    const std::wstring p = pattern.ToStdWstring();
    size_t length = 0;
    int width = 0;
    const size_t pos = FindConversion(p, conversionStart, length, width);
    if (pos == std::wstring::npos)
    {
        return pattern;
    }
    std::wstring out = p.substr(0, pos);
    out += FormatPadded(static_cast<int64_t>(index) + offset, width);
    out += p.substr(pos + length);
    return wxString(out);
}
