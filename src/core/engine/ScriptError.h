#pragma once
// One error of a render, as the engine hands it to whoever shows it. The
// words around it (file name, frame) are added by FormatScriptError
// (ScriptDiagnostics.h), so the window and the renderer say the same.

#include <wx/string.h>

#include <cstdint>

enum class ScriptErrorKind
{
    Compile,  // the script does not compile; nothing of it ran
    Runtime,  // a call of the script failed
    Fault,    // the program's own trouble (no thread, no memory to start)
};

struct ScriptError
{
    ScriptErrorKind kind = ScriptErrorKind::Runtime;
    wxString message;  // as the interpreter gave it
    int line = 0;      // the user's own line; 0 when the message names none
    wxString text;     // the message without its location, for the user
    int32_t x = -1;    // the failing pixel (per-pixel calls), -1 when none
    int32_t y = -1;
    int bands = 1;     // how many bands met this same error
};
