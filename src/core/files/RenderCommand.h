#pragma once
// The tintlathe-render command line that writes what the window's Save Image
// writes, for "Copy Render Command". It is meant to be pasted into a POSIX
// shell whose working folder is the script's: the script is named by its
// file name alone, the image goes beside it, and the inputs, which the
// window reads relative to its own working folder, are written out whole.

#include "core/params/ParamDeclarations.h"
#include "core/params/ParamValues.h"

#include <wx/string.h>

#include <cstdint>
#include <string>
#include <vector>

struct RenderCommandInputs
{
    // The saved script, absolute.
    wxString scriptPath;
    // What relative input paths are relative to (the window's working folder).
    wxString workingFolder;
    int32_t width = 256;
    int32_t height = 256;
    int32_t index = 0;
    int32_t minIndex = 0;
    int32_t maxIndex = 100;
    // Templates as their fields hold them; empty or "None": no file.
    wxString imageA;
    wxString imageB;
    wxString table;
};

// One argument as a POSIX shell reads it back unchanged: bare when it holds
// only characters no shell treats specially, else in single quotes (a quote
// inside as '\''). The empty argument is ''.
wxString ShellQuote(const wxString& argument);

// "NAME=VALUE" for each value that differs from its declared default, in
// script order, spelt as --set reads it.
std::vector<std::string> ChangedParamItems(const ParamDeclarations& declarations, const ParamSet& values);

// The image file beside the script: its name with ".png" for the extension.
// The name is kept free of anything the renderer would read as a sequence
// number (a trailing digit, "%0Nd"), and never the script's own name.
wxString RenderCommandOutputName(const wxString& scriptPath);

// The arguments, the program's name first, unquoted.
std::vector<wxString> RenderCommandArguments(const RenderCommandInputs& inputs, const std::vector<std::string>& setItems);

// The arguments quoted and joined by spaces: one line (unless an argument
// itself holds a line break, which stays inside its quotes).
wxString RenderCommandLine(const RenderCommandInputs& inputs, const std::vector<std::string>& setItems);
