#include "imageio/GenerationInputs.h"

#include "core/files/NoFile.h"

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
        if (names[slot] == baseImageNames[slot] && baseImages[slot] != nullptr)
            continue;
        // The same failed name is tried again, as the file may have appeared.
        cache.Release(baseImages[slot]);
        baseImages[slot] = cache.Load(names[slot]);
        baseImageNames[slot] = baseImages[slot] != nullptr ? names[slot] : wxString();
        baseImageMissing[slot] = baseImages[slot] == nullptr && !names[slot].empty() && !IsNoFile(names[slot]);
    }
}

void GenerationInputs::RefreshTable(const wxString& name)
{
    // No name (or "None") asks for no table, so none is missing.
    tableMissing = !tableData.LoadTable(name) && !name.empty() && !IsNoFile(name);
}

RenderResult GenerationInputs::Generate(const GenerationSettings& settings)
{
    RefreshBaseImages(settings.baseImageNames);
    RefreshTable(settings.tableName);

    RenderRequest request = settings.request;
    request.images[0] = ViewOf(baseImages[0]);
    request.images[1] = ViewOf(baseImages[1]);
    request.tableKeys = tableData.GetKeys().data();
    request.tableValues = tableData.GetValues().data();
    request.tableSize = tableData.GetKeys().size();
    return RenderScript(request);
}
