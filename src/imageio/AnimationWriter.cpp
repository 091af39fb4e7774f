/*
 * Maps a path's extension to a format by comparing it in lower case; without a match, format stays
 * as the caller set it.
 */
#include "imageio/AnimationWriter.h"

#include <wx/filename.h>

bool AnimationFormatForPath(const wxString& path, AnimationFormat& format)
{
    const wxString extension = wxFileName(path).GetExt().Lower();
    if (extension == "gif")
        format = AnimationFormat::Gif;
    else if (extension == "mp4")
        format = AnimationFormat::Mp4;
    else if (extension == "webm")
        format = AnimationFormat::WebM;
    else
        return false;
    return true;
}
