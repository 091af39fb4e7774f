/*
 * Rewrites dialog wildcards and interprets the name a save dialog returns. SplitWildcard gives the
 * other wildcard functions one layout, descriptions at even and patterns at odd indices.
 * WildcardExtensions yields lower-case extensions without duplicates, the form SavePathAsTyped
 * needs for its list of known ones.
 */
#include "core/files/FileDialogNames.h"

#include <wx/filename.h>
#include <wx/tokenzr.h>

#include <algorithm>

namespace
{

// Descriptions at even places, patterns at odd ones; a wildcard without a
// bar is one pattern that describes itself.
std::vector<wxString> SplitWildcard(const wxString& wildcard)
{
    std::vector<wxString> parts;
    // Empty fields are kept, because dropping an empty description would shift the patterns to
    // even places.
    wxStringTokenizer tokens(wildcard, "|", wxTOKEN_RET_EMPTY_ALL);
    while (tokens.HasMoreTokens())
        parts.push_back(tokens.GetNextToken());
    if (parts.size() == 1)
        parts.insert(parts.begin(), parts.front());
    return parts;
}

bool IsAsciiLetter(wxUniChar c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

}  // namespace

wxString CaseInsensitivePattern(const wxString& pattern)
{
    wxString out;
    bool inBracket = false;
    for (wxString::const_iterator it = pattern.begin(); it != pattern.end(); ++it)
    {
        const wxUniChar c = *it;
        // Bracket contents are copied untouched, since expanding a letter there would nest
        // brackets: "*.[ch]x" becomes "*.[ch][xX]".
        if (inBracket)
        {
            out += c;
            if (c == ']')
                inBracket = false;
        }
        else if (c == '[')
        {
            out += c;
            inBracket = true;
        }
        else if (IsAsciiLetter(c))
        {
            const wxString letter(c);
            out += "[" + letter.Lower() + letter.Upper() + "]";
        }
        else
        {
            out += c;
        }
    }
    return out;
}

wxString CaseInsensitiveWildcard(const wxString& wildcard)
{
    if (wildcard.empty())
        return wildcard;
    if (!wildcard.Contains("|"))
        return CaseInsensitivePattern(wildcard);
    std::vector<wxString> parts = SplitWildcard(wildcard);
    wxString out;
    for (size_t i = 0; i < parts.size(); ++i)
    {
        if (i > 0)
            out += "|";
        out += i % 2 == 1 ? CaseInsensitivePattern(parts[i]) : parts[i];
    }
    return out;
}

int WildcardFilterCount(const wxString& wildcard)
{
    if (wildcard.empty())
        return 0;
    // Integer division ignores a trailing description without a pattern: three parts count as one
    // filter.
    return static_cast<int>(SplitWildcard(wildcard).size() / 2);
}

std::vector<wxString> WildcardExtensions(const wxString& wildcard)
{
    std::vector<wxString> extensions;
    const std::vector<wxString> parts = SplitWildcard(wildcard);
    for (size_t i = 1; i < parts.size(); i += 2)
    {
        wxStringTokenizer patterns(parts[i], ";");
        while (patterns.HasMoreTokens())
        {
            wxString pattern = patterns.GetNextToken();
            pattern.Trim(true).Trim(false);
            if (!pattern.StartsWith("*."))
                continue;
            const wxString extension = pattern.Mid(2).Lower();
            // Skips what is not one plain extension: "*.*" leaves "*", and "*.tar.gz" leaves
            // "tar.gz", which holds a dot.
            if (extension.empty() || extension.find_first_of("*?[].") != wxString::npos)
                continue;
            if (std::find(extensions.begin(), extensions.end(), extension) == extensions.end())
                extensions.push_back(extension);
        }
    }
    return extensions;
}

wxString SavePathAsTyped(const wxString& answered, const wxString& offeredName,
                         const std::vector<wxString>& knownExtensions)
{
    const wxFileName answer(answered);
    const wxString name = answer.GetFullName();
    const wxString offeredExtension = wxFileName(offeredName).GetExt();
    // Taking the offered name back unchanged is no typing over it.
    if (offeredExtension.empty() || name == offeredName)
        return answered;
    const wxString suffix = "." + offeredExtension;
    // The match is case-sensitive: with "one.JPG" offered, "one.png.jpg" is returned as it is.
    if (!name.EndsWith(suffix))
        return answered;
    // Rebuilds the path without the offered extension, so "/a/one.png.JPG" becomes "/a/one.png". A
    // plain "two.JPG" leaves "two", which has no extension, and the answer stands.
    const wxFileName typed(answer.GetPath(wxPATH_GET_VOLUME | wxPATH_GET_SEPARATOR), name.Left(name.length() - suffix.length()));
    if (typed.GetName().empty() || !typed.HasExt())
        return answered;
    // Lowered to match the list, whose entries must be lower case. "v1.2.JPG" gives "2", and
    // unless that is a known extension the full answer is kept.
    const wxString typedExtension = typed.GetExt().Lower();
    if (std::find(knownExtensions.begin(), knownExtensions.end(), typedExtension) == knownExtensions.end())
        return answered;
    return typed.GetFullPath();
}
