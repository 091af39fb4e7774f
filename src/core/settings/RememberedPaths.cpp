/*
 * Ties four path items to one settings section, which holds pointers to these members, so reading
 * the section fills them directly and saving writes them in the order registered here.
 */
#include "core/settings/RememberedPaths.h"

#include "core/files/NoFile.h"

RememberedPaths::RememberedPaths()
{
    // The misspelt keys are what existing settings files hold.
    section.Register(&script, "LastOpenedScript=", kNoFile);
    section.Register(&output, "LastOpendOutput=", kNoFile);
    section.Register(&baseImage, "LastOpendBaseImage=", kNoFile);
    section.Register(&table, "LastOpendTable=", kNoFile);
}

std::vector<wxString> RememberedPaths::Values() const
{
    return {script.value, output.value, baseImage.value, table.value};
}
