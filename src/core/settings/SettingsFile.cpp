#include "core/settings/SettingsFile.h"

#include "core/files/TextDecoding.h"

#include <wx/file.h>
#include <wx/filefn.h>
#include <wx/log.h>
#include <wx/strconv.h>
#include <wx/utils.h>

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

// Creates a file next to path that did not exist before; normal
// permissions, so the user's file-creation mask applies.
bool CreateSiblingFile(const wxString& path, wxFile& file, wxString& createdPath)
{
    const unsigned long pid = wxGetProcessId();
    for (int attempt = 0; attempt < 100; ++attempt)
    {
        const wxString candidate = path + wxString::Format(".%lu-%d.tmp", pid, attempt);
        if (file.Create(candidate, false, wxS_DEFAULT))
        {
            createdPath = candidate;
            return true;
        }
        // Only a name already taken is worth another try.
        if (!wxFileExists(candidate))
        {
            return false;
        }
    }
    return false;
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
    wxLogNull noLog;
    wxFile file;
    wxString tempPath;
    if (!CreateSiblingFile(path, file, tempPath))
    {
        return false;
    }
    const bool written = file.Write(bytes.data(), bytes.size()) == bytes.size();
    const bool flushed = written && file.Flush();
    const bool closed = file.Close();
    if (!written || !flushed || !closed || !wxRenameFile(tempPath, path, true))
    {
        wxRemoveFile(tempPath);
        return false;
    }
    return true;
}
