#pragma once
// Which files a sequence would write over, found before it starts, so the
// user is asked once instead of losing files silently.

#include "core/files/NumberedFileName.h"

#include <wx/string.h>

#include <cstdint>
#include <functional>

struct OverwrittenFrames
{
    int64_t frames = 0;    // frames the run will write
    int64_t existing = 0;  // distinct files among their names that exist now
    wxString firstExisting;
    wxString lastExisting;
    bool checkedAll = true;  // false when the range was too long to look at every name
};

// Frames first .. end-1 (just first when end <= first, as a run writes that
// one before it stops). exists is asked once per distinct name, in order;
// a name repeated by the next frame (a template without a number) counts once.
// Looks at no more than maxChecked names.
OverwrittenFrames FindOverwrittenFrames(const NumberedFileName& names, int32_t first, int32_t end,
                                        const std::function<bool(const wxString&)>& exists,
                                        int64_t maxChecked = 1000000);

// The question asked before such a run, naming the files; empty when none exist.
wxString OverwriteQuestion(const OverwrittenFrames& found);
