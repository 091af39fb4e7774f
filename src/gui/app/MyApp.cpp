#include "gui/app/MyApp.h"

#include "gui/app/AppContext.h"
#include "gui/frame/FrameMain_cls.h"
#include "imageio/ImageHandlers.h"
#include "core/files/DataFolders.h"
#include "core/platform/Platform.h"

#include <wx/stdpaths.h>
#include <wx/sysopt.h>
#include <wx/translation.h>

#include <clocale>

void LoadMessageCatalogue()
{
    // A build keeps its catalogues beside the program, an install under
    // share/locale, whatever the working folder it is started from.
    for (const wxString& folder : CatalogueFolders(wxStandardPaths::Get().GetExecutablePath()))
        wxFileTranslationsLoader::AddCatalogLookupPathPrefix(folder);
    // No language is chosen here: the translations follow the user's.
    if (wxTranslations::Get() == nullptr)
        wxTranslations::Set(new wxTranslations);
    // A missing catalogue leaves the labels untranslated.
    wxTranslations::Get()->AddCatalog("Tintlathe");
}

void PrepareProgram()
{
    KeepLargeBuffersInProcess();
    LoadMessageCatalogue();
    std::setlocale(LC_ALL, "");
    RegisterImageHandlers();
    // The desktop's MIME database may call .htm something other than HTML,
    // and the about page would then show as plain text.
    wxSystemOptions::SetOption("filesys.no-mimetypesmanager", 1);
}

MyApp::~MyApp() = default;

bool MyApp::OnInit()
{
    // Only the program itself looks beyond the working directory; the tests
    // keep their own folders.
    InitDataFolders(wxStandardPaths::Get().GetExecutablePath());
    PrepareProgram();
    appContext = new AppContext;
    SetTopWindow(appContext->mainFrame);
    return true;
}

int MyApp::OnExit()
{
    delete appContext;
    appContext = nullptr;
    return 0;
}
