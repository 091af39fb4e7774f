/*
 * Links are told apart by their prefix; one without a web or mail prefix is read as a
 * slash-separated path and made absolute.
 */
#include "core/view/AboutLinks.h"

#include <wx/filename.h>

wxString AboutLinkTarget(const wxString& href, const wxString& pageFolder)
{
    if (IsWebAddress(href))
        return href;
    wxFileName file(href, wxPATH_UNIX);
    file.MakeAbsolute(pageFolder);
    file.Normalize(wxPATH_NORM_DOTS | wxPATH_NORM_ABSOLUTE);
    return file.GetFullPath();
}

bool IsWebAddress(const wxString& target)
{
    return target.StartsWith("http://") || target.StartsWith("https://") || target.StartsWith("mailto:");
}
