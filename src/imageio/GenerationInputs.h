#pragma once
// The display-free part of a generation, shared by the window and the
// headless renderer so both give the same bytes for the same inputs: resolve
// the base images and table for the sequence index, then run the engine.

#include "imageio/ImageCache.h"
#include "core/files/TableData.h"
#include "core/engine/ScriptEngine.h"

#include <wx/string.h>

// What a generation is asked for: the render request, with the base images
// and the table given by name (resolved for one sequence index) instead of as
// loaded data. Generate loads them and fills in the request's images and
// table; whatever the request held there is replaced.
struct GenerationSettings
{
    RenderRequest request;
    wxString baseImageNames[2];
    wxString tableName;
};

class GenerationInputs
{
public:
    explicit GenerationInputs(ImageCache& cache = TheImageCache());
    ~GenerationInputs();
    GenerationInputs(const GenerationInputs&) = delete;
    GenerationInputs& operator=(const GenerationInputs&) = delete;

    // For each slot, the named file as it is now: the image held while
    // neither the name nor the file changed, else the old image goes back to
    // the cache and the new one is loaded. After a failed load the slot holds
    // no image and no name, so the load is tried again next time.
    void RefreshBaseImages(const wxString names[2]);
    // Reloads the table only when the name or the file changed (or the last
    // load failed).
    void RefreshTable(const wxString& name);

    // A file was seen to change on disk: the next refresh reads it again.
    void FileChanged(const wxString& path);

    const RgbImage* GetBaseImage(int slot) const { return baseImages[slot]; }
    const wxString& GetBaseImageName(int slot) const { return baseImageNames[slot]; }
    const TableData& GetTableData() const { return tableData; }
    // Whether the last refresh wanted a file it could not read.
    bool BaseImageMissing(int slot) const { return baseImageMissing[slot]; }
    bool TableMissing() const { return tableMissing; }

    // Refreshes the inputs for the settings and gives the request with them
    // filled in; it points into this object, so keep it no longer.
    RenderRequest Prepare(const GenerationSettings& settings);
    // Refreshes the inputs for the settings, then renders.
    RenderResult Generate(const GenerationSettings& settings);

private:
    ImageCache& cache;
    RgbImage* baseImages[2] = {nullptr, nullptr};
    wxString baseImageNames[2];
    bool baseImageMissing[2] = {false, false};
    TableData tableData;
    bool tableMissing = false;
};
