#pragma once
// The program's catalogue for one chosen language instead of the user's.

#include "gui/app/MyApp.h"

#include <wx/translation.h>

#include <cstdio>
#include <string>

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

// Whether fontconfig has a font for language: without one its text is drawn
// as boxes, whose widths say nothing about the layout.
inline bool HasFontFor(const wxString& language)
{
    const std::string command = "fc-list :lang=" + language.ToStdString() + " family 2>/dev/null";
    FILE* list = popen(command.c_str(), "r");
    if (list == nullptr)
        return false;
    char line[256];
    const bool any = fgets(line, sizeof line, list) != nullptr;
    pclose(list);
    return any;
}
