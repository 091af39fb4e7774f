/*
 * Turns a snapshot of the window's state into a render command line and puts it on the clipboard.
 * The menu event runs Copy, which calls Command; that returns the line, or empty text with the
 * reason in why. Copy hands the outcome, good or bad, to say.
 */
#include "gui/frame/RenderCommandCopy.h"

#include "gui/Ids.h"

#include <wx/clipbrd.h>
#include <wx/dataobj.h>
#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/window.h>

RenderCommandCopy::RenderCommandCopy(wxWindow* window, std::function<RenderCommandState()> windowState,
                                     ValuesSource source, std::function<void(const wxString&)> sayLine)
    : state(std::move(windowState)), values(std::move(source)), say(std::move(sayLine))
{
    window->Bind(wxEVT_MENU, [this](wxCommandEvent&) { Copy(); }, ID_MENU_COPY_RENDER_COMMAND);
}

wxString RenderCommandCopy::Command(wxString& why) const
{
    const RenderCommandState now = state();
    // Tested before modified, so a changed script without a file gets this reason.
    if (now.scriptPath.empty())
    {
        why = _("The script must be saved first: the render command names its file.");
        return wxString();
    }
    if (now.modified)
    {
        why = _("The script has unsaved changes: save it first, so that the render command renders what the "
                "window shows.");
        return wxString();
    }
    RenderCommandInputs inputs = now.inputs;
    wxFileName script(now.scriptPath);
    script.MakeAbsolute();
    inputs.scriptPath = script.GetFullPath();
    const ParamDeclarations declarations = ReadParamDeclarations(now.scriptText.utf8_string());
    // With no source set, the declared defaults stand in; calling an empty std::function would
    // throw.
    const ParamSet inForce = values ? values() : DefaultParamSet(declarations);
    return RenderCommandLine(inputs, ChangedParamItems(declarations, inForce));
}

bool RenderCommandCopy::Copy()
{
    wxString why;
    const wxString command = Command(why);
    if (command.empty())
    {
        say(why);
        return false;
    }
    // Closes the clipboard on leaving the scope. If opening failed, || skips SetData; otherwise
    // the clipboard owns the data object, so nothing here deletes it.
    wxClipboardLocker locker;
    if (!locker || !wxTheClipboard->SetData(new wxTextDataObject(command)))
    {
        say(_("The clipboard cannot be opened; the render command was not copied."));
        return false;
    }
    say(_("Render command copied; paste it into a shell in the script's folder:") + "\n" + command);
    return true;
}
