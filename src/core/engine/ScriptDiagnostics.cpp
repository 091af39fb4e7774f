#include "core/engine/ScriptDiagnostics.h"

#include "core/engine/LuaState.h"
#include "core/engine/ScriptEngine.h"

#include <wx/intl.h>

#include <algorithm>

namespace
{

int CountLines(const wxString& text)
{
    return 1 + static_cast<int>(std::count(text.begin(), text.end(), '\n'));
}

}  // namespace

int WrapperHeaderLines(bool wholeImage)
{
    // A marker body shows where the wrapper puts the user's first line.
    const wxString marker = "\x01";
    const wxString wrapped = wholeImage ? WrapSerialScript(marker) : WrapPixelScript(marker);
    return CountLines(wrapped.Left(wrapped.find(marker))) - 1;
}

ScriptProblem LocateScriptError(const wxString& message, bool wholeImage, const wxString& body)
{
    ScriptProblem problem;
    problem.text = message;
    // The chunk name is the script's own first line, shortened by Lua; the
    // location follows its closing "]:".
    if (!message.StartsWith("[string \""))
        return problem;
    const size_t close = message.find("\"]:");
    if (close == wxString::npos)
        return problem;
    size_t pos = close + 3;
    long wrappedLine = 0;
    const size_t digitsStart = pos;
    while (pos < message.length() && message[pos] >= '0' && message[pos] <= '9' && wrappedLine < 100000000)
        wrappedLine = wrappedLine * 10 + (message[pos++].GetValue() - '0');
    if (pos == digitsStart || pos >= message.length() || message[pos] != ':')
        return problem;
    const int bodyLines = CountLines(body);
    const long line = wrappedLine - WrapperHeaderLines(wholeImage);
    problem.line = static_cast<int>(std::clamp<long>(line, 1, bodyLines));
    problem.text = message.Mid(pos + 1).Trim(false);
    return problem;
}

bool CheckScriptCompiles(const wxString& body, ScriptProblem& problem)
{
    const bool wholeImage = IsWholeImageScript(body);
    const std::string bytes = ToScriptBytes(wholeImage ? WrapSerialScript(body) : WrapPixelScript(body));
    // Only the compiler runs: no libraries, no hook, a modest memory cap.
    LuaState lua(size_t(256) << 20, nullptr);
    if (!lua)
    {
        problem = ScriptProblem();
        problem.text = "not enough memory to start the script interpreter";
        return false;
    }
    // The chunk name is the text itself, as in the engine, so messages read alike.
    if (luaL_loadbuffer(lua.get(), bytes.data(), bytes.size(), bytes.c_str()) == LUA_OK)
        return true;
    problem = LocateScriptError(MessageFromBytes(LuaErrorMessage(lua.get())), wholeImage, body);
    return false;
}

wxString FormatScriptProblem(const ScriptProblem& problem)
{
    if (problem.line <= 0)
        return problem.text;
    return wxString::Format(_("Line %d: %s"), problem.line, problem.text);
}
