/*
 * Keeps the thread count as text in a settings item and turns it back into a checked number when a
 * render asks.
 */
#include "core/settings/RenderThreadsSetting.h"

#include <algorithm>

namespace
{
// The item's value while nothing was chosen: such an item writes no line.
const char kAutomatic[] = "!!SKIP!!";
}  // namespace

void RenderThreadsSetting::RegisterIn(ConfItemList_cls& section)
{
    section.Register(&item, "RenderThreads=", kAutomatic);
}

int RenderThreadsSetting::Chosen() const
{
    long threads = 0;
    // The automatic value is no number, so it ends here too and gives 0.
    if (!item.value.ToLong(&threads) || threads < 1 || threads > kMaxThreads)
        return 0;
    return static_cast<int>(threads);
}

void RenderThreadsSetting::Choose(int threads)
{
    item.value = threads >= 1 && threads <= kMaxThreads ? wxString::Format("%d", threads) : wxString(kAutomatic);
}

int RenderThreadsSetting::ForRender(int cpus) const
{
    const int chosen = Chosen();
    // With nothing chosen, 8 CPUs give 7 threads and 1 CPU gives max(1, 0) = 1.
    return chosen > 0 ? chosen : std::max(1, cpus - 1);
}
