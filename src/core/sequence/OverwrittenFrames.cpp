/*
 * Walks the names a sequence will produce, asks the given callback which exist, and turns the
 * result into a question for the user. The count and the first and last hits gathered by the
 * search decide the wording.
 */
#include "core/sequence/OverwrittenFrames.h"

#include <wx/intl.h>

OverwrittenFrames FindOverwrittenFrames(const NumberedFileName& names, int32_t first, int32_t end,
                                        const std::function<bool(const wxString&)>& exists, int64_t maxChecked)
{
    OverwrittenFrames found;
    // Computed in 64 bits, as a wide range can exceed int32_t: 5 to 8 gives 3 frames, 5 to 5 gives
    // 1.
    found.frames = int64_t(end) > int64_t(first) ? int64_t(end) - int64_t(first) : 1;
    const int64_t checked = found.frames < maxChecked ? found.frames : maxChecked;
    found.checkedAll = checked == found.frames;
    wxString previous;
    for (int64_t i = 0; i < checked; ++i)
    {
        const wxString name = names.NameFor(static_cast<int32_t>(int64_t(first) + i));
        // Comparing with the previous name alone is enough for a template without a number, where
        // all names are equal.
        if (i > 0 && name == previous)
            continue;
        previous = name;
        if (!exists(name))
            continue;
        if (found.existing == 0)
            found.firstExisting = name;
        found.lastExisting = name;
        ++found.existing;
    }
    return found;
}

wxString OverwriteQuestion(const OverwrittenFrames& found)
{
    if (found.existing <= 0)
        return wxString();
    wxString text;
    if (found.existing == 1)
        text = wxString::Format(_("This sequence would overwrite the existing file \"%s\"."), found.firstExisting);
    else
        text = wxString::Format(_("This sequence would overwrite %lld existing files, from \"%s\" to \"%s\"."),
                                static_cast<long long>(found.existing), found.firstExisting, found.lastExisting);
    // The count covers only the names looked at, so the text says more may follow.
    if (!found.checkedAll)
        text += "\n" + _("Only the first frames of this long range were looked at; later frames may overwrite more.");
    return text + "\n\n" + _("Overwrite them?");
}
