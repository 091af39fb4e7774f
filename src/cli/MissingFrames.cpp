/*
 * Checks the file of each frame in the range against the options' width and height, sending the
 * names to standard output and the reasons, with a closing count, through note, so a program
 * reading the output gets bare names.
 */
#include "cli/MissingFrames.h"

#include "imageio/FrameCheck.h"
#include "core/files/NumberedFileName.h"

#include <cstdint>
#include <cstdio>

int ListMissingFrames(const RenderOptions& options, void (*note)(const wxString& text))
{
    const NumberedFileName names(options.output);
    const int32_t first = options.framesGiven ? options.firstFrame : options.minIndex;
    // Both ranges stop before their end: min 0 and max 10 check indices 0 to 9.
    const int32_t end = options.framesGiven ? options.endFrame : options.maxIndex;
    int64_t listed = 0;
    for (int64_t index = first; index < end; ++index)
    {
        const wxString name = names.NameFor(static_cast<int32_t>(index));
        const FrameCheck check = CheckFrameFile(name, options.width, options.height);
        if (check.state == FrameState::Complete)
            continue;
        ++listed;
        std::printf("%s\n", static_cast<const char*>(name.utf8_str()));
        note(name + ": " + DescribeFrameCheck(check, options.width, options.height));
    }
    std::fflush(stdout);
    if (listed > 0)
        note(wxString::Format("%lld of %lld frames are missing or incomplete", static_cast<long long>(listed),
                              static_cast<long long>(end - first)));
    return listed > 0 ? 1 : 0;
}
