/*
 * Binds four string settings to one named list and hands back their current values in registration
 * order for comparison with a whole vector.
 */
#pragma once
// The settings section built the way the main window builds its own.

#include "core/settings/ConfItem.h"

#include <vector>

struct MainSection
{
    MainSection()
    {
        section.Register(&script, "LastOpenedScript=", "None");
        section.Register(&output, "LastOpendOutput=", "None");
        section.Register(&baseImage, "LastOpendBaseImage=", "None");
        section.Register(&table, "LastOpendTable=", "None");
    }
    std::vector<wxString> Values() const
    {
        return {script.value, output.value, baseImage.value, table.value};
    }

    ConfItemSTR_cls script;
    ConfItemSTR_cls output;
    ConfItemSTR_cls baseImage;
    ConfItemSTR_cls table;
    // Declared after the items, so it is destroyed first, while the addresses given to Register
    // are still valid.
    ConfItemList_cls section{"clsFrameMain", true};
};

inline const std::vector<wxString> allNone = {"None", "None", "None", "None"};
