/*
 * Turns the interpreter's raw messages, whose line numbers refer to the wrapped script, into
 * errors that name lines of the user's own body. MakeScriptError has LocateScriptError strip the
 * chunk prefix and subtract the wrapper's header lines, AddScriptError merges equal errors from
 * several bands, and SetResultErrors stores the list and words it for display. A message that
 * doesn't have the expected form keeps its full text, so nothing the interpreter said is lost.
 */
#include "core/engine/ScriptDiagnostics.h"

#include "core/engine/LuaState.h"

#include <wx/filename.h>
#include <wx/intl.h>

#include <algorithm>

namespace
{

// Lines as the interpreter counts them: a line feed, a carriage return, or
// either pair of the two ends one.
int CountLines(const wxString& text)
{
    int lines = 1;
    for (size_t i = 0; i < text.length(); ++i)
    {
        const wxUniChar c = text[i];
        if (c != '\n' && c != '\r')
            continue;
        // Skipping the second half of a mixed pair makes "\r\n" one break, while "\n\n" stays two.
        if (i + 1 < text.length() && (text[i + 1] == '\n' || text[i + 1] == '\r') && text[i + 1] != c)
            ++i;
        ++lines;
    }
    return lines;
}

// The body's lines as the editor shows them: a line break at the very end
// starts no line of its own.
int BodyLines(const wxString& body)
{
    const int lines = CountLines(body);
    return lines > 1 && (body.EndsWith("\n") || body.EndsWith("\r")) ? lines - 1 : lines;
}

// Reads the decimal number at pos, moving pos past it; false when none is there.
bool ReadNumber(const wxString& text, size_t& pos, long& number)
{
    const size_t start = pos;
    number = 0;
    // The bound ends the loop after at most 999999999, so a 32-bit long can't overflow. The digits
    // of a longer number stay unread, and a caller that checks the next character then rejects it.
    while (pos < text.length() && text[pos] >= '0' && text[pos] <= '9' && number < 100000000)
        number = number * 10 + (text[pos++].GetValue() - '0');
    return pos != start;
}

// Compiles an empty chunk named after the wrapped text and asks Lua how it abbreviates that name,
// which is how its messages begin. An empty result means the prefix couldn't be found out.
wxString ShortSourceOf(const wxString& wrapped)
{
    LuaState lua(0, nullptr);
    if (!lua)
        return wxString();
    const std::string name = ToScriptBytes(wrapped);
    if (luaL_loadbuffer(lua.get(), "", 0, name.c_str()) != LUA_OK)
        return wxString();
    // The ">" option takes the function to describe from the top of the stack, where the load left
    // it.
    lua_Debug info;
    if (lua_getinfo(lua.get(), ">S", &info) == 0)
        return wxString();
    return wxString::FromAscii(info.short_src) + ":";
}

// The lines a compile error names inside its text, moved onto the body. A
// block the wrapper opened ("to close 'function' at line 1") is none of the
// user's business: that part goes.
wxString MapNamedLines(wxString text, int header, int bodyLines)
{
    auto inBody = [&](long wrappedLine) { return wrappedLine - header >= 1 && wrappedLine - header <= bodyLines; };
    const size_t open = text.find(" (to close ");
    if (open != wxString::npos)
    {
        const size_t at = text.find(" at line ", open);
        size_t pos = at == wxString::npos ? at : at + 9;
        long wrappedLine = 0;
        if (at != wxString::npos && ReadNumber(text, pos, wrappedLine) && pos < text.length() && text[pos] == ')')
        {
            if (inBody(wrappedLine))
                text = text.Left(at + 9) + wxString::Format("%ld", wrappedLine - header) + text.Mid(pos);
            else
                text = text.Left(open) + text.Mid(pos + 1);
        }
    }
    // The first key starts with ">" so that it doesn't match the "to close" number already moved
    // above, which follows a quote. Shifting that one twice would name a wrong line.
    for (const char* key : {"> at line ", " defined on line "})
    {
        const size_t at = text.find(key);
        if (at == wxString::npos)
            continue;
        const size_t digits = at + wxStrlen(key);
        size_t pos = digits;
        long wrappedLine = 0;
        if (ReadNumber(text, pos, wrappedLine) && inBody(wrappedLine))
            text = text.Left(digits) + wxString::Format("%ld", wrappedLine - header) + text.Mid(pos);
    }
    return text;
}

}  // namespace

int WrapperHeaderLines(bool wholeImage)
{
    // A marker body shows where the wrapper puts the user's first line.
    const wxString marker = "\x01";
    // Counting the breaks before the marker keeps the offset right when a wrapper's text changes.
    // It's 1 for the per-pixel wrapper and 13 for the whole-image one.
    const wxString wrapped = wholeImage ? WrapWholeImageScript(marker) : WrapPixelScript(marker);
    return CountLines(wrapped.Left(wrapped.find(marker))) - 1;
}

// Finding a prefix takes an interpreter, so both are worked out once, on the first call, and kept
// for later errors.
wxString ScriptChunkPrefix(bool wholeImage)
{
    // The chunk's name is the whole wrapped text; only its first line shows.
    static const wxString prefixes[2] = {ShortSourceOf(WrapPixelScript(wxString())),
                                         ShortSourceOf(WrapWholeImageScript(wxString()))};
    return prefixes[wholeImage ? 1 : 0];
}

ScriptProblem LocateScriptError(const wxString& message, bool wholeImage, const wxString& body, bool compileError)
{
    ScriptProblem problem;
    problem.text = message;
    const wxString prefix = ScriptChunkPrefix(wholeImage);
    if (prefix.empty() || !message.StartsWith(prefix))
        return problem;
    size_t pos = prefix.length();
    long wrappedLine = 0;
    if (!ReadNumber(message, pos, wrappedLine) || pos >= message.length() || message[pos] != ':')
        return problem;
    const int header = WrapperHeaderLines(wholeImage);
    const int bodyLines = BodyLines(body);
    problem.line = static_cast<int>(std::clamp<long>(wrappedLine - header, 1, bodyLines));
    problem.text = message.Mid(pos + 1).Trim(false);
    if (compileError)
        problem.text = MapNamedLines(problem.text, header, bodyLines);
    return problem;
}

ScriptError MakeScriptError(ScriptErrorKind kind, const wxString& message, bool wholeImage, const wxString& body)
{
    ScriptError error;
    error.kind = kind;
    error.message = message;
    error.text = message;
    // A fault's text is kept whole, with no search for a script line.
    if (kind == ScriptErrorKind::Fault)
        return error;
    const ScriptProblem problem = LocateScriptError(message, wholeImage, body, kind == ScriptErrorKind::Compile);
    error.line = problem.line;
    error.text = problem.text;
    return error;
}

void AddScriptError(std::vector<ScriptError>& errors, const ScriptError& error)
{
    // Errors are compared by kind and raw message, not by pixel, so a merged entry keeps the
    // position of the first one added.
    for (ScriptError& known : errors)
        if (known.kind == error.kind && known.message == error.message)
        {
            // A compile error concerns the script as a whole, so repeats of it don't raise the
            // band count.
            if (error.kind != ScriptErrorKind::Compile)
                known.bands += error.bands;
            return;
        }
    errors.push_back(error);
}

wxString FormatScriptError(const ScriptError& error, const wxString& scriptName, bool inSequence, int32_t frame)
{
    wxString text;
    if (error.kind == ScriptErrorKind::Fault)
        text = error.text;
    else
    {
        // TRANSLATORS: the name errors give a script that has no file yet.
        const wxString name = scriptName.empty() ? wxString(_("script")) : scriptName;
        text = error.line > 0 ? wxString::Format("%s:%d: %s", name, error.line, error.text)
                              : wxString::Format("%s: %s", name, error.text);
    }
    // A negative x means the error belongs to no particular pixel.
    if (error.x >= 0)
        text += wxString::Format(_(" at pixel (%d, %d)"), error.x, error.y);
    if (inSequence)
        text += wxString::Format(_(" in frame %d"), frame);
    if (error.bands > 1)
        text += wxString::Format(_(" (in %d bands)"), error.bands);
    return text;
}

wxString FormatScriptErrors(const std::vector<ScriptError>& errors, const wxString& scriptName, bool inSequence,
                            int32_t frame)
{
    wxString text;
    for (const ScriptError& error : errors)
        text += FormatScriptError(error, scriptName, inSequence, frame) + "\n";
    return text;
}

void SetResultErrors(const RenderRequest& request, std::vector<ScriptError> errors, RenderResult& result)
{
    // Needs result.cancelled set beforehand. Whatever errors the stopped threads reported give way
    // to a single "cancelled", while a cancelled render without errors stays free of them.
    if (result.cancelled && !errors.empty())
    {
        ScriptError cancelled;
        cancelled.kind = ScriptErrorKind::Fault;
        cancelled.message = cancelled.text = "cancelled";
        errors.assign(1, cancelled);
    }
    result.errors = std::move(errors);
    result.scriptError = !result.errors.empty();
    // This replaces the message text, so notes to be appended must be added after this call.
    result.messageText = FormatScriptErrors(result.errors, request.scriptName, request.inSequence, request.seqIndex);
}

wxString ScriptNameForMessages(const wxString& path)
{
    // The extension stays: "scripts/wave.lua" gives "wave.lua".
    return path.empty() ? wxString() : wxFileName(path).GetFullName();
}

wxString FormatScriptProblem(const ScriptProblem& problem)
{
    if (problem.line <= 0)
        return problem.text;
    return wxString::Format(_("Line %d: %s"), problem.line, problem.text);
}
