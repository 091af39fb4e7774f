#include "core/settings/ConfItem.h"

#include <string>

namespace
{

const wchar_t backslash = L'\\';

// A line feed becomes backslash n. A run of backslashes in front of an 'n'
// or a line feed is doubled, so that the odd backslash of an encoded line
// feed stays distinguishable; every other backslash is written as it is,
// which keeps ordinary Windows paths unchanged in the file.
wxString EncodeValue(const wxString& value)
{
    const std::wstring in = value.ToStdWstring();
    std::wstring out;
    out.reserve(in.size() + 8);
    size_t i = 0;
    while (i < in.size())
    {
        if (in[i] == backslash)
        {
            size_t end = i;
            while (end < in.size() && in[end] == backslash)
            {
                ++end;
            }
            const size_t run = end - i;
            const bool beforePair = end < in.size() && (in[end] == L'n' || in[end] == L'\n');
            out.append(beforePair ? 2 * run : run, backslash);
            i = end;
        }
        else if (in[i] == L'\n')
        {
            out += L"\\n";
            ++i;
        }
        else
        {
            out += in[i];
            ++i;
        }
    }
    return wxString(out);
}

// The reverse of EncodeValue: k backslashes followed by 'n' read as k/2
// backslashes and a line feed when k is odd, as k/2 backslashes and an 'n'
// when k is even. A single backslash before 'n' is therefore a line feed,
// as it always was.
wxString DecodeValue(const wxString& text)
{
    const std::wstring in = text.ToStdWstring();
    std::wstring out;
    out.reserve(in.size());
    size_t i = 0;
    while (i < in.size())
    {
        if (in[i] == backslash)
        {
            size_t end = i;
            while (end < in.size() && in[end] == backslash)
            {
                ++end;
            }
            const size_t run = end - i;
            if (end < in.size() && in[end] == L'n')
            {
                out.append(run / 2, backslash);
                out += run % 2 == 1 ? L'\n' : L'n';
                i = end + 1;
            }
            else
            {
                out.append(run, backslash);
                i = end;
            }
        }
        else
        {
            out += in[i];
            ++i;
        }
    }
    return wxString(out);
}

} // namespace

void ConfItemSTR_cls::Define(const wxString& newKey, const wxString& newValue)
{
    key = newKey;
    if (!newValue.empty())
    {
        value = newValue;
    }
}

bool ConfItemSTR_cls::ParseLine(const wxString& line)
{
    // Only at the start: a key that merely occurs later in a line (inside
    // another item's path) must not take that line.
    wxString rest;
    if (!line.StartsWith(key, &rest))
    {
        return false;
    }
    value = DecodeValue(rest);
    return true;
}

wxString ConfItemSTR_cls::ToText() const
{
    if (value == "!!SKIP!!")
    {
        return wxString();
    }
    return key + EncodeValue(value) + "\n";
}

wxString ConfItemSTR_cls::GetValue() const
{
    return value;
}

ConfItemList_cls::ConfItemList_cls(const wxString& sectionName, bool useDefaults)
    : name(sectionName), applyDefaults(useDefaults)
{
}

void ConfItemList_cls::Register(ConfItem_cls* item, const wxString& itemKey, const wxString& defaultValue)
{
    item->Define(itemKey, applyDefaults ? defaultValue : wxString());
    items.push_back(item);
}

wxString ConfItemList_cls::ToText() const
{
    wxString text = "-BeginConfItem" + name + "\n";
    for (const ConfItem_cls* item : items)
    {
        text += item->ToText();
    }
    text += "-EndConfItem\n";
    return text;
}

bool ConfItemList_cls::ReadBlock(const wxArrayString& lines, size_t& index)
{
    if (index >= lines.size() || lines[index] != "-BeginConfItem" + name)
    {
        return false;
    }
    while (index + 1 < lines.size())
    {
        ++index;
        if (lines[index] == "-EndConfItem")
        {
            break;
        }
        ParseLine(lines[index]);
    }
    return true;
}

bool ConfItemList_cls::ParseLine(const wxString& line)
{
    bool taken = false;
    for (ConfItem_cls* item : items)
    {
        if (item->ParseLine(line))
        {
            taken = true;
        }
    }
    return taken;
}
