#include "app/MyApp.h"

#include "app/AppContext.h"
#include "frame/FrameMain_cls.h"
#include "output/ImageHandlers.h"
#include "platform/Platform.h"

#include <wx/sysopt.h>
#include <wx/translation.h>

#include <clocale>

void PrepareProgram()
{
    KeepLargeBuffersInProcess();
    wxFileTranslationsLoader::AddCatalogLookupPathPrefix(".");
    wxFileTranslationsLoader::AddCatalogLookupPathPrefix("./locale");
    if (wxTranslations::Get() == nullptr)
        wxTranslations::Set(new wxTranslations);
    // A missing catalogue leaves the labels untranslated.
    wxTranslations::Get()->AddCatalog("Tintlathe");
    std::setlocale(LC_ALL, "");
    RegisterImageHandlers();
    // The desktop's MIME database may call .htm something other than HTML,
    // and the about page would then show as plain text.
    wxSystemOptions::SetOption("filesys.no-mimetypesmanager", 1);
}

MyApp::~MyApp() = default;

bool MyApp::OnInit()
{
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
