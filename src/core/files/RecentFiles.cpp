/*
 * Holds a newest-first path list in memory and mirrors it to a text file. The constructor fills
 * the list through Parse, while Add and Remove edit it and then rewrite the whole file through
 * Write and Format. The load state becomes Read only after a successful parse or a successful
 * write.
 */
#include "core/files/RecentFiles.h"

#include "core/files/ReplaceFile.h"
#include "core/files/TextDecoding.h"

#include <wx/filename.h>

#include <algorithm>

namespace
{

// Ten paths are a few kilobytes; anything much larger is not our list.
constexpr size_t kMaxListBytes = 64 * 1024;

wxString Absolute(const wxString& path)
{
    wxFileName name(path);
    name.MakeAbsolute();
    name.Normalize(wxPATH_NORM_DOTS);
    return name.GetFullPath();
}

}  // namespace

RecentFiles::RecentFiles(const wxString& path) : listPath(path)
{
    if (listPath.empty() || !wxFileName::Exists(listPath))
        return;
    std::string bytes;
    // The size is tested first, so an oversized file is never read into memory. A size that cannot
    // be determined comes back as a huge value and also counts as broken.
    if (wxFileName::GetSize(listPath).GetValue() > kMaxListBytes || !ReadFileBytes(listPath, bytes) || !Parse(bytes, entries))
    {
        entries.clear();
        state = LoadState::Broken;
        return;
    }
    state = LoadState::Read;
}

bool RecentFiles::Add(const wxString& path)
{
    const wxString absolute = Absolute(path);
    // Erasing before inserting means that re-adding a path to a full list of ten pushes no other
    // entry out.
    entries.erase(std::remove(entries.begin(), entries.end(), absolute), entries.end());
    entries.insert(entries.begin(), absolute);
    if (entries.size() > kMaxEntries)
        entries.resize(kMaxEntries);
    return Write();
}

bool RecentFiles::Remove(const wxString& path)
{
    // The path is compared exactly as given, without being made absolute, so pass it as Entries()
    // spells it.
    const auto found = std::find(entries.begin(), entries.end(), path);
    if (found == entries.end())
        return true;
    entries.erase(found);
    return Write();
}

std::string RecentFiles::Format(const std::vector<wxString>& list)
{
    std::string text;
    for (const wxString& entry : list)
    {
        const wxScopedCharBuffer utf8 = entry.utf8_str();
        text.append(utf8.data(), utf8.length());
        text += '\n';
    }
    return text;
}

bool RecentFiles::Parse(const std::string& bytes, std::vector<wxString>& list)
{
    if (bytes.size() > kMaxListBytes || bytes.find('\0') != std::string::npos)
        return false;
    wxString text;
    if (!ConvertBytes(wxConvUTF8, bytes.data(), bytes.size(), text))
        return false;
    std::vector<wxString> read;
    for (const wxString& line : SplitLines(text))
    {
        if (line.empty())
            continue;
        if (!wxFileName(line).IsAbsolute())
            return false;
        if (std::find(read.begin(), read.end(), line) == read.end() && read.size() < kMaxEntries)
            read.push_back(line);
    }
    // The caller's list is replaced only here, so a rejected text leaves it untouched.
    list = std::move(read);
    return true;
}

bool RecentFiles::Write()
{
    if (listPath.empty())
        return true;
    if (!WriteFileReplacing(listPath, Format(entries)))
        return false;
    state = LoadState::Read;
    return true;
}
