#include "imageio/GenerationInputs.h"

#include "core/files/NoFile.h"

#include <wx/filename.h>

GenerationInputs::GenerationInputs(ImageCache& imageCache)
    : cache(imageCache)
{
}

GenerationInputs::~GenerationInputs()
{
    for (RgbImage* image : baseImages)
        cache.Release(image);
}

void GenerationInputs::RefreshBaseImages(const wxString names[2])
{
    for (int slot = 0; slot < 2; ++slot)
    {
        // Asked every time: the cache serves the file held while it has not
        // changed on disk, and reads it again once it has. The same failed
        // name is tried again, as the file may have appeared.
        RgbImage* loaded = cache.Load(names[slot]);
        cache.Release(baseImages[slot]);
        baseImages[slot] = loaded;
        baseImageNames[slot] = loaded != nullptr ? names[slot] : wxString();
        baseImageMissing[slot] = loaded == nullptr && !names[slot].empty() && !IsNoFile(names[slot]);
    }
}

void GenerationInputs::RefreshTable(const wxString& name)
{
    // No name (or "None") asks for no table, so none is missing.
    tableMissing = !tableData.LoadTable(name) && !name.empty() && !IsNoFile(name);
}

void GenerationInputs::FileChanged(const wxString& path)
{
    cache.Forget(path);
    wxFileName wanted(path);
    wanted.MakeAbsolute();
    wxFileName table(tableData.GetLastName());
    table.MakeAbsolute();
    if (!tableData.GetLastName().empty() && table.GetFullPath() == wanted.GetFullPath())
        tableData.Forget();
}

RenderRequest GenerationInputs::Prepare(const GenerationSettings& settings)
{
    RefreshBaseImages(settings.baseImageNames);
    RefreshTable(settings.tableName);

    RenderRequest request = settings.request;
    request.images[0] = ViewOf(baseImages[0]);
    request.images[1] = ViewOf(baseImages[1]);
    request.tableKeys = tableData.GetKeys().data();
    request.tableValues = tableData.GetValues().data();
    request.tableSize = tableData.GetKeys().size();
    return request;
}

RenderResult GenerationInputs::Generate(const GenerationSettings& settings)
{
    return RenderScript(Prepare(settings));
}
