#pragma once
// Edit > Watch Script File: on unless the user turned it off, which the
// settings section keeps ("WatchScriptFile=0"); while on, nothing is written.

#include "core/settings/ConfItem.h"

class WatchScriptFileSetting
{
public:
    // Adds the item to section; it must outlive the section.
    void RegisterIn(ConfItemList_cls& section);
    // Anything but "0" is on, so a damaged value watches as a new user does.
    bool IsOn() const;
    void SetOn(bool on);

private:
    ConfItemSTR_cls item;
};
