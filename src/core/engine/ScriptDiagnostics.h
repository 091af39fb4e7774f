#pragma once
// Points a script error at the user's own line and words it for the user:
// the engine runs the body inside a wrapper, so the interpreter's line
// numbers count the wrapper's header too. Display-free, so the window's
// message box and the renderer's standard error read alike.

#include "core/engine/RenderRequest.h"
#include "core/engine/ScriptError.h"

#include <wx/string.h>

#include <vector>

struct ScriptProblem
{
    int line = 0;   // 1-based line of the user's body; 0 when the message names none
    wxString text;  // the message without its chunk prefix
};

// Lines the wrapper puts before the body in the given mode.
int WrapperHeaderLines(bool wholeImage);

// How the interpreter's messages about the wrapped script begin, up to the
// line number: [string "function script(...)..."]: (the chunk's name is
// the text itself, which the interpreter shortens to its first line).
wxString ScriptChunkPrefix(bool wholeImage);

// Reads "<ScriptChunkPrefix>N: text" into the body's line and the bare text.
// The line is clamped into the body, so an error at the wrapper's closing
// "end" (an unfinished block) lands on the body's last line. A message
// without a location, or about another chunk (one the script loaded
// itself), keeps its text and line 0. For a compile error the lines the
// text itself names ("to close 'if' at line 3") are mapped too.
ScriptProblem LocateScriptError(const wxString& message, bool wholeImage, const wxString& body,
                                bool compileError = false);

// An error of the given kind with its line and text filled in from message.
ScriptError MakeScriptError(ScriptErrorKind kind, const wxString& message, bool wholeImage, const wxString& body);

// Adds error to the list, or counts one more band for an equal one already
// there (same kind and message; the first band's pixel stays). A compile
// error is the script's, not a band's, and is listed once.
void AddScriptError(std::vector<ScriptError>& errors, const ScriptError& error);

// "name:4: message at pixel (3, 20) in frame 7 (in 4 bands)": name is the
// script's file name, "script" when empty; the pixel, the frame (only
// inSequence) and the band count only where they apply. The program's own
// faults carry no name or line.
wxString FormatScriptError(const ScriptError& error, const wxString& scriptName, bool inSequence, int32_t frame);

// FormatScriptError for each, each line ending with a line feed.
wxString FormatScriptErrors(const std::vector<ScriptError>& errors, const wxString& scriptName, bool inSequence,
                            int32_t frame);

// Gives the result its errors and the message that words them for the
// request's script. A cancelled render says only that, whatever the script
// met on its way out.
void SetResultErrors(const RenderRequest& request, std::vector<ScriptError> errors, RenderResult& result);

// The name errors give a script file: its base name, "" (read "script")
// for a script without a file.
wxString ScriptNameForMessages(const wxString& path);

// "Line 4: unexpected symbol near 'x'", or the text alone without a line.
wxString FormatScriptProblem(const ScriptProblem& problem);
