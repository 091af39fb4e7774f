/*
 * Turns unsaved text into one self-describing byte string and back, and keeps such copies in a
 * folder. WriteRecoveryCopy formats the bytes and hands them to WriteFileReplacing.
 * FindLeftoverCopies goes the other way: it lists the folder, filters by file name and process id,
 * then reads and parses what is left. RecoveryFileName and PidFromName share the name pattern,
 * FormatRecoveryCopy and ParseRecoveryCopy the layout, so each pair has to change together.
 */
#include "core/files/RecoveryCopy.h"

#include "core/files/ReplaceFile.h"
#include "core/files/TextDecoding.h"

#include <wx/dir.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/process.h>
#include <wx/utils.h>

#include <algorithm>

namespace
{

const char kHeader[] = "Tintlathe recovery copy\n";
const char kPrefix[] = "recovery-";
const char kSuffix[] = ".txt";

std::string EscapePath(const std::string& path)
{
    std::string out;
    for (char c : path)
    {
        // The percent sign is escaped too, so a path that really contains "%0A" is written as
        // "%250A" and does not come back as a line feed.
        if (c == '%')
            out += "%25";
        else if (c == '\r')
            out += "%0D";
        else if (c == '\n')
            out += "%0A";
        else
            out += c;
    }
    return out;
}

std::string UnescapePath(const std::string& line)
{
    std::string out;
    for (size_t i = 0; i < line.size(); ++i)
    {
        // Two characters must follow the percent sign: in "a%25" i is 1 and 3 < 4 holds. A shorter
        // tail or any other code is kept literally.
        if (line[i] == '%' && i + 2 < line.size())
        {
            const std::string code = line.substr(i + 1, 2);
            if (code == "25" || code == "0D" || code == "0A")
            {
                out += code == "25" ? '%' : code == "0D" ? '\r' : '\n';
                // Together with the loop's own step this passes the whole code, so a decoded "%"
                // is not examined again: "%250A" yields "%0A".
                i += 2;
                continue;
            }
        }
        out += line[i];
    }
    return out;
}

// The process id in a copy's file name; false for any other name.
bool PidFromName(const wxString& name, unsigned long& pid)
{
    wxString digits;
    // Each call leaves the remainder in digits: "recovery-412.txt" becomes "412.txt", then "412".
    if (!name.StartsWith(kPrefix, &digits) || !digits.EndsWith(kSuffix, &digits) || digits.empty())
        return false;
    // ToULong would also accept a sign or leading white space, so anything but digits is refused
    // first. A number too large for unsigned long fails in the conversion.
    if (digits.find_first_not_of("0123456789") != wxString::npos)
        return false;
    return digits.ToULong(&pid);
}

}  // namespace

wxString RecoveryFileName(const wxString& folder, unsigned long pid)
{
    return wxFileName(folder, wxString::Format("%s%lu%s", kPrefix, pid, kSuffix)).GetFullPath();
}

std::string FormatRecoveryCopy(const wxString& scriptPath, const wxString& text)
{
    const wxScopedCharBuffer path = scriptPath.utf8_str();
    const wxScopedCharBuffer body = text.utf8_str();
    return kHeader + EscapePath(std::string(path.data(), path.length())) + "\n"
           + std::string(body.data(), body.length());
}

bool ParseRecoveryCopy(const std::string& bytes, wxString& scriptPath, wxString& text)
{
    const std::string header(kHeader);
    // Input shorter than the header compares unequal, so an empty file is refused here as well.
    if (bytes.compare(0, header.size(), header) != 0)
        return false;
    // The search starts behind the header's own line feed. The header is 24 bytes, so with an
    // empty path lineEnd is 24 and the text starts at 25.
    const size_t lineEnd = bytes.find('\n', header.size());
    if (lineEnd == std::string::npos)
        return false;
    const std::string path = UnescapePath(bytes.substr(header.size(), lineEnd - header.size()));
    const std::string body = bytes.substr(lineEnd + 1);
    scriptPath = wxString::FromUTF8(path.data(), path.size());
    text = wxString::FromUTF8(body.data(), body.size());
    // Bytes that are not UTF-8 decode to nothing; a non-empty copy must not
    // come back empty.
    return (path.empty() || !scriptPath.empty()) && (body.empty() || !text.empty());
}

bool WriteRecoveryCopy(const wxString& file, const wxString& scriptPath, const wxString& text)
{
    const wxString folder = wxFileName(file).GetPath();
    // An empty folder means the name has no folder part, so there is nothing to create. Folders
    // made here are open to their owner only on Unix.
    if (!folder.empty() && !wxDirExists(folder) && !wxFileName::Mkdir(folder, 0700, wxPATH_MKDIR_FULL))
        return false;
    return WriteFileReplacing(file, FormatRecoveryCopy(scriptPath, text));
}

std::vector<RecoveredScript> FindLeftoverCopies(const wxString& folder,
                                                const std::function<bool(unsigned long pid)>& isRunning)
{
    std::vector<std::pair<time_t, RecoveredScript>> found;
    if (!wxDirExists(folder))
        return {};
    wxDir dir(folder);
    if (!dir.IsOpened())
        return {};
    wxString name;
    for (bool more = dir.GetFirst(&name, wxString(kPrefix) + "*" + kSuffix, wxDIR_FILES); more;
         more = dir.GetNext(&name))
    {
        unsigned long pid = 0;
        // The wildcard only narrows the listing; PidFromName decides, and isRunning is asked only
        // about an id that was parsed.
        if (!PidFromName(name, pid) || isRunning(pid))
            continue;
        RecoveredScript copy;
        copy.file = wxFileName(folder, name).GetFullPath();
        std::string bytes;
        if (!ReadFileBytes(copy.file, bytes) || !ParseRecoveryCopy(bytes, copy.scriptPath, copy.text))
            continue;
        found.emplace_back(wxFileModificationTime(copy.file), copy);
    }
    // Newest first; copies with equal modification times stay in the order the folder listed them.
    std::stable_sort(found.begin(), found.end(),
                     [](const auto& a, const auto& b) { return a.first > b.first; });
    std::vector<RecoveredScript> copies;
    for (auto& entry : found)
        copies.push_back(std::move(entry.second));
    return copies;
}

bool IsOtherProcessRunning(unsigned long pid)
{
    if (pid == wxGetProcessId())
        return false;
    return wxProcess::Exists(static_cast<int>(pid));
}
