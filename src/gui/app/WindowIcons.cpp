/*
 * Builds the icon bundle by trying two places for each of eight sizes, and leaves out a size whose
 * file is missing or fails to load.
 */
#include "gui/app/WindowIcons.h"

#include "core/files/DataFolders.h"

#include <wx/bitmap.h>
#include <wx/filename.h>
#include <wx/icon.h>
#include <wx/image.h>

wxIconBundle ProgramWindowIcons()
{
    wxIconBundle icons;
    for (const int size : {16, 22, 24, 32, 48, 64, 128, 256})
    {
        // The data folder is <prefix>/share/tintlathe: the theme's folder is its sibling.
        wxString path = DataPath(wxString::Format("../icons/hicolor/%dx%d/apps/org.tintlathe.tintlathe.png", size, size));
        // For size 48 the second try is data/icons/tintlathe-48.png, used only when the theme's
        // 48x48 folder has no such file.
        if (!wxFileName::FileExists(path))
            path = DataPath(wxString::Format("data/icons/tintlathe-%d.png", size));
        if (!wxFileName::FileExists(path))
            continue;
        wxImage image;
        if (!image.LoadFile(path, wxBITMAP_TYPE_PNG) || !image.IsOk())
            continue;
        wxIcon icon;
        icon.CopyFromBitmap(wxBitmap(image));
        icons.AddIcon(icon);
    }
    return icons;
}
