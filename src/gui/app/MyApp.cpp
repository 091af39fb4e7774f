#include "gui/app/MyApp.h"

#include "gui/app/AppContext.h"
#include "gui/frame/FrameMain_cls.h"
#include "imagewx/ImageHandlers.h"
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

std::vector<std::string>& MyApp::StartFileArguments()
{
    static std::vector<std::string> arguments;
    return arguments;
}

namespace
{

// A file name's bytes as the locale reads them, else as UTF-8; read once the
// locale is set.
wxString FileNameFromArgument(const std::string& bytes)
{
    wxString name(bytes.c_str(), *wxConvFileName);
    if (name.empty() && !bytes.empty())
        name = wxString::FromUTF8(bytes.c_str());
    return name;
}

}  // namespace

bool MyApp::OnInit()
{
    // Only the program itself looks beyond the working directory; the tests
    // keep their own folders.
    InitDataFolders(wxStandardPaths::Get().GetExecutablePath());
    PrepareProgram();
    std::vector<wxString> startFiles;
    for (const std::string& argument : StartFileArguments())
        startFiles.push_back(FileNameFromArgument(argument));
    appContext = new AppContext(wxString(), startFiles);
    SetTopWindow(appContext->mainFrame);
    return true;
}

int MyApp::OnExit()
{
    delete appContext;
    appContext = nullptr;
    return 0;
}
