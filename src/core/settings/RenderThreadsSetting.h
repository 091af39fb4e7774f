#pragma once
// How many threads a render in the window may use. Kept in the settings
// section only once the user has chosen a number, so files written by a
// program that never asked stay as they were.

#include "core/settings/ConfItem.h"

class RenderThreadsSetting
{
public:
    // Adds the item "RenderThreads=" to section; it must outlive the section.
    void RegisterIn(ConfItemList_cls& section);
    // The number chosen, 0 for automatic (also for a value that is no number
    // from 1 to kMaxThreads).
    int Chosen() const;
    // 0 goes back to automatic.
    void Choose(int threads);
    // The threads for a render: the number chosen, else every CPU the
    // process may use less one, so the window's own thread keeps a core for
    // painting and input; at least 1.
    int ForRender(int cpus) const;

    static constexpr int kMaxThreads = 1024;

private:
    ConfItemSTR_cls item;
};
