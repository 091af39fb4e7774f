#include "gui/app/MyApp.h"

#include "gui/app/AppContext.h"
#include "gui/frame/FrameMain_cls.h"
#include "imageio/ImageHandlers.h"
#include "core/platform/Platform.h"

#include <wx/filename.h>
#include <wx/stdpaths.h>
#include <wx/sysopt.h>
#include <wx/translation.h>

#include <clocale>

void LoadMessageCatalogue()
{
    wxFileTranslationsLoader::AddCatalogLookupPathPrefix(".");
    wxFileTranslationsLoader::AddCatalogLookupPathPrefix("./locale");
    // A build keeps its catalogues beside the program, whatever the working
    // folder it is started from.
    const wxString program = wxStandardPaths::Get().GetExecutablePath();
    if (!program.empty())
    {
        wxFileName catalogues(program);
        catalogues.AppendDir("locale");
        wxFileTranslationsLoader::AddCatalogLookupPathPrefix(catalogues.GetPath(wxPATH_GET_VOLUME));
    }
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
