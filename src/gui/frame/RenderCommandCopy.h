#pragma once
// Edit > "Copy Render Command": the tintlathe-render command line that
// writes, pasted into a shell in the script's folder, the bytes Save Image
// writes now: the window's size, index and range, inputs and the parameter
// values in force. Only a saved script can be named, and only a script
// without unsaved changes renders the same from its file.

#include "core/files/RenderCommand.h"
#include "core/params/ParamValues.h"

#include <wx/event.h>
#include <wx/string.h>

#include <functional>

class wxWindow;

// What the window shows, read when the command is asked for.
struct RenderCommandState
{
    // Empty for a script without a file.
    wxString scriptPath;
    bool modified = false;
    wxString scriptText;
    // All but scriptPath, which Command fills in.
    RenderCommandInputs inputs;
};

class RenderCommandCopy : public wxEvtHandler
{
public:
    // The values in force for the script in the editor.
    using ValuesSource = std::function<ParamSet()>;
    // say puts a line in the message box. The frame's menu command comes here.
    RenderCommandCopy(wxWindow* window, std::function<RenderCommandState()> state, ValuesSource values,
                      std::function<void(const wxString&)> say);
    RenderCommandCopy(const RenderCommandCopy&) = delete;
    RenderCommandCopy& operator=(const RenderCommandCopy&) = delete;

    void SetValuesSource(ValuesSource source) { values = std::move(source); }
    // The command for the window as it stands; empty, with why, when the
    // script has no file or unsaved changes.
    wxString Command(wxString& why) const;
    // Puts Command on the clipboard and says so; false, said, when there is
    // none or the clipboard cannot be opened.
    bool Copy();

private:
    std::function<RenderCommandState()> state;
    ValuesSource values;
    std::function<void(const wxString&)> say;
};
