#pragma once
// Names in file dialogs: filters that match an extension in any letter case,
// and the file a name typed into a save dialog stands for.
//
// Wildcards have the toolkit's form "description|pattern;pattern|...".

#include <wx/string.h>

#include <vector>

// "*.jpg" gives "*.[jJ][pP][gG]": GTK's patterns are case-sensitive.
// Bracket expressions already in the pattern are kept as they are.
wxString CaseInsensitivePattern(const wxString& pattern);

// The same wildcard with every pattern made case-insensitive; the
// descriptions the user reads stay as they are.
wxString CaseInsensitiveWildcard(const wxString& wildcard);

// How many filters the wildcard offers.
int WildcardFilterCount(const wxString& wildcard);

// The plain extensions ("*.png" gives "png") of all its filters, in lower
// case; patterns such as "*" add none.
std::vector<wxString> WildcardExtensions(const wxString& wildcard);

// The path a save dialog's answer stands for. GTK selects only the stem of
// the offered name ("one" of "one.JPG"), so a name typed over it keeps the
// old extension: "one.png" typed there comes back as "one.png.JPG". Such an
// answer, ending in exactly the offered extension after a known extension,
// means the name as typed; any other answer is taken as it is. No extension
// is ever added.
wxString SavePathAsTyped(const wxString& answered, const wxString& offeredName,
                         const std::vector<wxString>& knownExtensions);
