#include "gui/app/AppContext.h"

#include "core/Version.h"

#include "gui/app/MyArtProvider.h"
#include "gui/app/WindowIcons.h"
#include "core/platform/ConfigFolder.h"
#include "core/settings/SettingsFile.h"
#include "core/settings/SettingsLocation.h"
#include "gui/frame/FrameMain_cls.h"
#include "gui/widgets/Fonts.h"

#include <wx/artprov.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/stdpaths.h>

AppContext::AppContext(const wxString& settingsFolder, const std::vector<wxString>& startFiles)
{
    wxArtProvider::Push(new MyArtProvider);
    // The library's own error boxes (a failed image load) would block the
    // window; the program reports what matters itself.
    wxLog::SetLogLevel(wxLOG_FatalError);
    InitFonts();
    programFolder = wxFileName(wxStandardPaths::Get().GetExecutablePath()).GetPath(wxPATH_GET_VOLUME);
    if (!settingsFolder.empty())
        this->settingsFolder = settingsFolder;
    else
    {
        this->settingsFolder =
            ChooseSettingsFolder(programFolder, IsPortableCopy(programFolder),
                                 FolderIsWritable(programFolder), UserConfigFolder());
        // Made now, so that Quit finds somewhere to write.
        if (this->settingsFolder != programFolder)
            MakeSettingsFolder(this->settingsFolder);
    }
    mainFrame = new FrameMain_cls("Tintlathe ver " TINTLATHE_VERSION, SettingsPath());
    const wxIconBundle icons = ProgramWindowIcons();
    if (!icons.IsEmpty())
        mainFrame->SetIcons(icons);
    LoadSettings(SettingsPath());
    // After the settings, so the file opened is the one remembered.
    mainFrame->OpenStartFiles(startFiles);
    mainFrame->Show();
    // Once the window is up: a script left unsaved by a crash is offered.
    mainFrame->CallAfter(&FrameMain_cls::OfferRecoveredScript);
}

wxString AppContext::SettingsPath() const
{
    return settingsFolder + wxFileName::GetPathSeparator() + kSettingsFileName;
}

void AppContext::LoadSettings(const wxString& path)
{
    LoadSettingsFile(path, mainFrame->Remembered().section);
}
