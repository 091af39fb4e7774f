/*
 * Ties four path items to one settings section, which keeps pointers to them and writes their
 * lines in the order they are registered here.
 */
#include "core/settings/RememberedPaths.h"

RememberedPaths::RememberedPaths()
{
    // The misspelt keys are what existing settings files hold.
    section.Register(&script, "LastOpenedScript=", "None");
    section.Register(&output, "LastOpendOutput=", "None");
    section.Register(&baseImage, "LastOpendBaseImage=", "None");
    section.Register(&table, "LastOpendTable=", "None");
}

std::vector<wxString> RememberedPaths::Values() const
{
    return {script.value, output.value, baseImage.value, table.value};
}
