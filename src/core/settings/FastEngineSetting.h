#pragma once
// Whether the window renders with the fast engine (Edit > Fast Engine).
// Kept in the settings section only once the user has turned it on, so
// files written by a program that never asked stay as they were.

#include "core/settings/ConfItem.h"

class FastEngineSetting
{
public:
    // Adds the item "FastEngine=" to section; it must outlive the section.
    void RegisterIn(ConfItemList_cls& section);
    bool On() const;
    void Set(bool on);

private:
    ConfItemSTR_cls item;
};
