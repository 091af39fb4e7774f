#pragma once
// The program's catalogue for one chosen language instead of the user's.

#include "gui/app/MyApp.h"

#include <wx/translation.h>

// Loads the catalogue the build compiled for language; false when there is
// none. RestoreUsersLanguage puts the program's own choice back.
inline bool UseLanguage(const wxString& language)
{
    wxFileTranslationsLoader::AddCatalogLookupPathPrefix(TINTLATHE_LOCALE_DIR);
    auto* translations = new wxTranslations;
    translations->SetLanguage(language);
    wxTranslations::Set(translations);
    return translations->AddCatalog("Tintlathe");
}

inline void RestoreUsersLanguage()
{
    wxTranslations::Set(nullptr);
    LoadMessageCatalogue();
}
