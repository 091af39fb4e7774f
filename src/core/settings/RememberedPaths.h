#pragma once
// The four paths the program remembers between runs: the settings section
// "clsFrameMain" with its keys in the order they are written.

#include "core/settings/ConfItem.h"

#include <vector>

struct RememberedPaths
{
    RememberedPaths();
    RememberedPaths(const RememberedPaths&) = delete;
    RememberedPaths& operator=(const RememberedPaths&) = delete;

    // script, output, base image, table
    std::vector<wxString> Values() const;

    // Each "None" until the settings file says otherwise.
    ConfItemSTR_cls script;
    ConfItemSTR_cls output;
    ConfItemSTR_cls baseImage;
    ConfItemSTR_cls table;
    ConfItemList_cls section{"clsFrameMain", true};
};
