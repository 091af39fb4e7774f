#include "core/settings/FastEngineSetting.h"

namespace
{
// The item's value while it was never turned on: such an item writes no line.
const char kUnset[] = "!!SKIP!!";
}  // namespace

void FastEngineSetting::RegisterIn(ConfItemList_cls& section)
{
    section.Register(&item, "FastEngine=", kUnset);
}

bool FastEngineSetting::On() const
{
    return item.value == "1";
}

void FastEngineSetting::Set(bool on)
{
    item.value = on ? wxString("1") : wxString("0");
}
