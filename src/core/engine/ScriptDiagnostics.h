#pragma once
// Points a script error at the user's own line: the engine runs the body
// inside a wrapper, so the interpreter's line numbers count the wrapper's
// header too. Display-free, so the window and tests share it.

#include <wx/string.h>

struct ScriptProblem
{
    int line = 0;   // 1-based line of the user's body; 0 when the message names none
    wxString text;  // the message without its chunk prefix
};

// Lines the wrapper puts before the body in the given mode.
int WrapperHeaderLines(bool wholeImage);

// Reads "[string "..."]:N: text" (the interpreter's form for a script) into
// the body's line and the bare text. The line is clamped into the body, so
// an error at the wrapper's closing "end" (an unfinished block) lands on the
// body's last line. A message without a location keeps its text and line 0.
ScriptProblem LocateScriptError(const wxString& message, bool wholeImage, const wxString& body);

// Compiles the wrapped body as the engine would, without running it. True
// when it compiles; otherwise problem holds the compiler's message.
bool CheckScriptCompiles(const wxString& body, ScriptProblem& problem);

// "Line 4: unexpected symbol near 'x'", or the text alone without a line.
wxString FormatScriptProblem(const ScriptProblem& problem);
