/*
 * Maps art ids to image files and turns them into bitmaps. The constructor fills two parallel
 * lists, CreateBitmap searches them, then loads, recolours and scales the file, and ProgramIcon
 * asks through wxArtProvider's static lookup, so any registered provider may answer before its
 * blank fallback is used.
 */
#include "gui/app/MyArtProvider.h"

#include "gui/app/ThemeIcons.h"
#include "core/files/DataFolders.h"
#include "imagewx/IconResample.h"

#include <wx/bitmap.h>
#include <wx/filename.h>
#include <wx/image.h>
#include <wx/settings.h>

namespace
{

// Drawn in ink alone on the window's background (ThemeIcons.h).
bool IsInkIcon(const wxString& artId)
{
    return artId == kArtLinked || artId == kArtUnlinked || artId == kArtSearch;
}

}  // namespace

MyArtProvider::MyArtProvider()
{
    static const char* const table[][2] = {
        {kArtNew, "New.png"},
        {kArtOpenFile, "OpenFile.png"},
        {kArtOpenFile0, "OpenFile0.png"},
        {kArtOpenFile1, "OpenFile1.png"},
        {kArtRefresh, "Refresh.png"},
        {kArtSaveFile, "SaveFile.png"},
        {kArtSaveFileAs, "SaveFileAs.png"},
        {kArtImageSequence, "ImgSequence.png"},
        {kArtSaveSequence, "SaveSequence.png"},
        {kArtImage, "Image.png"},
        {kArtTable, "Table.png"},
        {kArtLinked, "Linked.png"},
        {kArtUnlinked, "UnLinked.png"},
        {kArtSearch, "Search.png"},
    };
    for (const auto& entry : table)
    {
        // Both lists grow in the same pass, because CreateBitmap uses the position found in artIds
        // to index fileNames.
        artIds.Add(entry[0]);
        fileNames.Add(entry[1]);
    }
}

MyArtProvider::~MyArtProvider() = default;

wxBitmap MyArtProvider::CreateBitmap(const wxArtID& id, const wxArtClient& WXUNUSED(client), const wxSize& size)
{
    const int index = artIds.Index(id, true);
    if (index == wxNOT_FOUND)
        return wxNullBitmap;

    // Only regular files: the image reader would happily open a directory.
    const wxString path = DataPath(wxString(kIconFolder) + fileNames[index]);
    if (!wxFileName::FileExists(path))
        return wxNullBitmap;
    wxImage image;
    if (!image.LoadFile(path, wxBITMAP_TYPE_ANY) || !image.IsOk())
        return wxNullBitmap;
    // Done before any scaling, so the resampler blends colours that are already turned over: ink
    // (20, 20, 30) shifts by 205 to (225, 225, 235).
    if (IsInkIcon(id) && wxSystemSettings::GetAppearance().IsDark())
        InvertLightness(image);

    if (size == wxDefaultSize || size == image.GetSize())
        return wxBitmap(image);
    const wxImage scaled = ResampleIcon(image, size.GetWidth(), size.GetHeight());
    if (!scaled.IsOk())
        return wxNullBitmap;
    return wxBitmap(scaled);
}

wxBitmap ProgramIcon(const char* artId, const wxSize& size)
{
    wxBitmap bitmap = wxArtProvider::GetBitmap(artId, kArtClient, size);
    if (bitmap.IsOk())
        return bitmap;
    // The default size is (-1, -1), which gives 32 by 32 here; each side falls back on its own.
    wxImage blank(size.x > 0 ? size.x : 32, size.y > 0 ? size.y : 32);
    // InitAlpha adds an opaque channel of one byte per pixel, and zeroing it makes the whole
    // square transparent.
    blank.InitAlpha();
    memset(blank.GetAlpha(), 0, static_cast<size_t>(blank.GetWidth()) * blank.GetHeight());
    return wxBitmap(blank);
}
