#include "gui/widgets/FileDialogEX.h"

#include "core/files/FileDialogNames.h"
#include "core/files/NoFile.h"

#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/msgdlg.h>

FileDialogEX* theFileDialog = nullptr;

FileDialogEX::FileDialogEX(wxWindow* owner)
    : parent(owner)
{
}

void FileDialogEX::SetPurpose(FilePurpose newPurpose)
{
    purpose = newPurpose;
    if (purpose == FilePurpose::Other)
        return;
    const Memory& memory = memories[static_cast<int>(purpose)];
    settings.SetDirectory(memory.directory);
    // GTK selects only the stem of an offered name, so a name typed over it
    // keeps the old extension ("two.tif" over "one.jpeg" is
    // "two.tif.jpeg"), and no answer tells "five" typed from "five.jpeg"
    // meant. Images saved one after another get new names: only the folder
    // is offered, and the name is exactly what was typed.
    settings.SetFilename(purpose == FilePurpose::SaveImage ? wxString() : memory.filename);
    settings.SetFilterIndex(memory.filterIndex);
}

void FileDialogEX::SetMessage(const wxString& text)
{
    settings.SetMessage(text);
}

void FileDialogEX::SetWildcard(const wxString& text)
{
    settings.SetWildcard(text);
}

void FileDialogEX::SetInitialPath(const wxString& path)
{
    if (IsNoFile(path))
        return;
    // A file chosen for this purpose in this run is more recent than any
    // remembered path.
    if (purpose != FilePurpose::Other && memories[static_cast<int>(purpose)].chosen)
        return;
    const wxFileName name(path);
    settings.SetDirectory(name.GetPath(wxPATH_GET_VOLUME));
    settings.SetFilename(name.GetFullName());
}

std::optional<wxString> FileDialogEX::Ask(const FileDialogRequest& request)
{
    // The purpose first: it decides whether the initial path applies.
    SetPurpose(request.purpose);
    SetMessage(request.message);
    SetWildcard(request.wildcard);
    // The style before the path: GTK places the initial file name
    // differently in open and save dialogs.
    settings.SetWindowStyle(request.style);
    SetInitialPath(request.initialPath);
    if (ShowModal() != wxID_OK)
        return std::nullopt;
    return chosenPath;
}

bool FileDialogEX::MayReplace(const wxString& path) const
{
    if (!wxFileName::FileExists(path))
        return true;
    wxMessageDialog ask(parent,
                        wxString::Format(_("A file named \"%s\" already exists. Do you want to replace it?"),
                                         wxFileName(path).GetFullName()),
                        settings.GetMessage(), wxYES_NO | wxNO_DEFAULT | wxICON_WARNING);
    return ask.ShowModal() == wxID_YES;
}

int FileDialogEX::ShowModal()
{
    // The program still handles events while a modal dialog is open, so a second request can
    // arrive here.
    if (busy)
        return 0;
    busy = true;
    const wxString wildcard = settings.GetWildcard();
    const long style = settings.GetWindowStyle();
    wxFileDialog shown(parent, settings.GetMessage(), settings.GetDirectory(), settings.GetFilename(),
                       CaseInsensitiveWildcard(wildcard), style, wxDefaultPosition, wxDefaultSize, "filedlg");
    // A remembered index may not fit the current wildcard: with three filters only 1 and 2 are
    // applied, and 0 is the default anyway.
    if (settings.GetFilterIndex() > 0 && settings.GetFilterIndex() < WildcardFilterCount(wildcard))
        shown.SetFilterIndex(settings.GetFilterIndex());
    int result = shown.ShowModal();
    if (result == wxID_OK)
    {
        wxString path = shown.GetPath();
        // wxGTK fills the path only in its own accept handler; a dialog
        // confirmed any other way still holds the folder and the name.
        if (path.empty() && !shown.GetFilename().empty())
            path = wxFileName(shown.GetDirectory(), shown.GetFilename()).GetFullPath();
        if (style & wxFD_SAVE)
        {
            const wxString typed = SavePathAsTyped(path, settings.GetFilename(), WildcardExtensions(wildcard));
            // The dialog's own prompt checked path, not the adjusted name. Answering No turns the
            // result into a cancel, which leaves the chosen path and the memory unchanged.
            if (typed != path && (style & wxFD_OVERWRITE_PROMPT) && !MayReplace(typed))
                result = wxID_CANCEL;
            path = typed;
        }
        if (result == wxID_OK)
        {
            chosenPath = path;
            const wxFileName chosen(chosenPath);
            settings.SetDirectory(chosen.GetPath(wxPATH_GET_VOLUME));
            settings.SetFilename(chosen.GetFullName());
            if (purpose != FilePurpose::Other)
            {
                Memory& memory = memories[static_cast<int>(purpose)];
                memory.directory = settings.GetDirectory();
                memory.filename = settings.GetFilename();
                memory.filterIndex = shown.GetFilterIndex();
                memory.chosen = true;
            }
        }
    }
    // Runs after a cancel too. Folder and name are kept, as the next showing for Other starts from
    // them.
    busy = false;
    settings.SetWildcard("*");
    settings.SetWindowStyle(wxFD_OPEN);
    settings.SetFilterIndex(0);
    purpose = FilePurpose::Other;
    return result;
}
