#include "core/settings/SettingsFile.h"

#include "core/files/ReplaceFile.h"
#include "core/files/TextDecoding.h"

#include <wx/strconv.h>

#include <string>
#include <vector>

namespace
{

// The locale's narrow encoding (what the file is written in); a file that
// is not valid in it, say one written under another locale, still reads
// without losing anything as ISO-8859-1.
wxString DecodeLocaleBytes(const std::string& bytes)
{
    wxString text;
    if (ConvertBytes(wxConvLibc, bytes.data(), bytes.size(), text))
    {
        return text;
    }
    return TextFromLatin1(bytes);
}

// False when a character has no form in the locale's encoding.
bool EncodeLocaleText(const wxString& text, std::string& bytes)
{
    bytes.clear();
    const std::wstring wide = text.ToStdWstring();
    if (wide.empty())
    {
        return true;
    }
    const size_t needed = wxConvLibc.FromWChar(nullptr, 0, wide.data(), wide.size());
    if (needed == wxCONV_FAILED)
    {
        return false;
    }
    std::vector<char> buffer(needed + 1);
    const size_t written = wxConvLibc.FromWChar(buffer.data(), buffer.size(), wide.data(), wide.size());
    if (written == wxCONV_FAILED)
    {
        return false;
    }
    bytes.assign(buffer.data(), written);
    return true;
}

// Lines end at LF alone: a CR before it stays in the line, and a last line
// without LF still counts.
wxArrayString SplitAtLineFeeds(const wxString& text)
{
    wxArrayString lines;
    const std::wstring wide = text.ToStdWstring();
    size_t start = 0;
    for (size_t i = 0; i < wide.size(); ++i)
    {
        if (wide[i] == L'\n')
        {
            lines.Add(wxString(wide.data() + start, i - start));
            start = i + 1;
        }
    }
    if (start < wide.size())
    {
        lines.Add(wxString(wide.data() + start, wide.size() - start));
    }
    return lines;
}

} // namespace

bool LoadSettingsFile(const wxString& path, ConfItemList_cls& section)
{
    std::string bytes;
    if (!ReadFileBytes(path, bytes))
    {
        return false;
    }
    const wxArrayString lines = SplitAtLineFeeds(DecodeLocaleBytes(bytes));
    for (size_t i = 0; i < lines.size(); ++i)
    {
        section.ReadBlock(lines, i);
    }
    return true;
}

bool SaveSettingsFile(const wxString& path, const ConfItemList_cls& section)
{
    std::string bytes;
    if (!EncodeLocaleText(section.ToText(), bytes))
    {
        return false;
    }
    return WriteFileReplacing(path, bytes);
}
