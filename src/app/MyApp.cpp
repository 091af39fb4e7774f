#include "app/MyApp.h"

#include "app/AppContext.h"
#include "frame/FrameMain_cls.h"
#include "output/ImageHandlers.h"

#include <wx/translation.h>

#include <clocale>

void PrepareProgram()
{
    wxFileTranslationsLoader::AddCatalogLookupPathPrefix(".");
    wxFileTranslationsLoader::AddCatalogLookupPathPrefix("./locale");
    if (wxTranslations::Get() == nullptr)
        wxTranslations::Set(new wxTranslations);
    // A missing catalogue leaves the labels untranslated.
    wxTranslations::Get()->AddCatalog("Tintlathe");
    std::setlocale(LC_ALL, "");
    RegisterImageHandlers();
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
