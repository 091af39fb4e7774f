#include "core/settings/WatchScriptFileSetting.h"

namespace
{
// The item's value while on: such an item writes no line.
const char kOn[] = "!!SKIP!!";
const char kOff[] = "0";
}  // namespace

void WatchScriptFileSetting::RegisterIn(ConfItemList_cls& section)
{
    section.Register(&item, "WatchScriptFile=", kOn);
}

bool WatchScriptFileSetting::IsOn() const
{
    return item.value.Strip(wxString::both) != kOff;
}

void WatchScriptFileSetting::SetOn(bool on)
{
    item.value = on ? kOn : kOff;
}
