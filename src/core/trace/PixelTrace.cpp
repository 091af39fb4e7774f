/*
 * Runs a script for one pixel under a Lua debug hook, keeps the locals, host calls and printed
 * text of each step, and formats that record as text or JSON. TracePixel hands the job to a
 * worker, which prepares an interpreter and then either replays the band's earlier pixels before
 * the traced one or makes the single whole-image call. Host functions and print are wrapped before
 * any pixel runs; CallTraced then sets the hook and the thread's active recorder, and Finish
 * closes the record. MarkProblems needs the finished steps and the returned values, so it comes
 * after the worker.
 */
#include "core/trace/PixelTrace.h"

#include "core/engine/LuaState.h"
#include "core/engine/PixelCall.h"
#include "core/engine/ScriptDiagnostics.h"
#include "core/engine/ScriptEngine.h"
#include "core/engine/ThreadCallLua_cls.h"
#include "core/engine/WholeImageMode.h"
#include "core/params/ParamDeclarations.h"
#include "core/params/ParamJson.h"
#include "core/platform/WorkerThread.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <new>

// The Lua here is C: an error is a longjmp that skips C++ destructors. Every
// frame below that may see one (the hook, the wrappers) holds no object with
// a destructor while it calls into the interpreter; the recording itself
// happens in member functions that return before that.

namespace
{

constexpr size_t kValueBytes = 80;   // a string's or a summary's shown length
constexpr int kTableEntries = 4;     // first entries a table summary shows
constexpr std::chrono::milliseconds kPollInterval(3);

// The three non-finite spellings are fixed here because printf's differ between platforms and
// signs ("-nan"), and IsNonFinite compares with exactly these words.
std::string NumberText(double v)
{
    if (v != v)
        return "nan";
    if (std::isinf(v))
        return v > 0 ? "inf" : "-inf";
    char text[64];
    std::snprintf(text, sizeof(text), LUA_NUMBER_FMT, v);
    return text;
}

// The result is plain ASCII on one line, whatever the bytes: a byte outside the printable range
// becomes a decimal escape as in Lua source, so byte 200 reads \200. A string longer than
// kValueBytes is cut there, with "..." before the closing quote.
std::string QuotedText(const char* bytes, size_t length)
{
    std::string text = "\"";
    const size_t shown = std::min(length, kValueBytes);
    for (size_t i = 0; i < shown; ++i)
    {
        const unsigned char c = static_cast<unsigned char>(bytes[i]);
        if (c == '"' || c == '\\')
            text += std::string("\\") + static_cast<char>(c);
        else if (c == '\n')
            text += "\\n";
        else if (c == '\t')
            text += "\\t";
        else if (c < 32 || c >= 127)
        {
            char escaped[8];
            std::snprintf(escaped, sizeof(escaped), "\\%u", static_cast<unsigned>(c));
            text += escaped;
        }
        else
            text += static_cast<char>(c);
    }
    if (shown < length)
        text += "...";
    return text + "\"";
}

std::string Summarise(lua_State* L, int index, bool nested = false);

// Length and first entries, read raw: no metamethod runs in the hook.
std::string TableText(lua_State* L, int index)
{
    // lua_checkstack reports failure by its result instead of raising an error, so a full stack
    // costs only the detail of the summary.
    if (!lua_checkstack(L, 4))
        return "table";
    const size_t length = lua_rawlen(L, index);
    std::string text = "table of " + std::to_string(length) + ": {";
    int shown = 0;
    if (length > 0)
    {
        // A table with a length shows its array entries alone; named keys are listed only when the
        // length is 0. With ten entries the loop stops after four and ", ..." follows.
        for (size_t i = 1; i <= length && shown < kTableEntries; ++i, ++shown)
        {
            lua_rawgeti(L, index, static_cast<int>(i));
            text += (shown > 0 ? ", " : "") + Summarise(L, -1, true);
            lua_pop(L, 1);
        }
        if (length > static_cast<size_t>(kTableEntries))
            text += ", ...";
    }
    else
    {
        lua_pushnil(L);
        while (lua_next(L, index) != 0)
        {
            // A fifth pair only proves that there is more to show. Both its key and its value are
            // popped, since lua_next is not called again and the stack must be left as it was
            // found.
            if (shown == kTableEntries)
            {
                text += ", ...";
                lua_pop(L, 2);
                break;
            }
            // lua_tostring is used on real strings only: it would turn a number key into a string
            // in place, and the next lua_next would then fail to find it. Other keys go through
            // Summarise, which leaves them as they are: key 0.5 reads [0.5].
            const std::string key = lua_type(L, -2) == LUA_TSTRING ? std::string(lua_tostring(L, -2))
                                                                  : "[" + Summarise(L, -2, true) + "]";
            text += (shown > 0 ? ", " : "") + key + " = " + Summarise(L, -1, true);
            ++shown;
            lua_pop(L, 1);
        }
    }
    return text + "}";
}

// Describes a value without changing it or running script code. A table inside a table is given by
// its length alone, so the text stays short and a table that contains itself ends: {{1, 2}, 3}
// reads "table of 2: {table of 2, 3}".
std::string Summarise(lua_State* L, int index, bool nested)
{
    // TableText pushes values while it reads, which would make a relative index such as -1 point
    // at something else.
    index = lua_absindex(L, index);
    switch (lua_type(L, index))
    {
    case LUA_TNIL:
        return "nil";
    case LUA_TBOOLEAN:
        return lua_toboolean(L, index) ? "true" : "false";
    case LUA_TNUMBER:
        return NumberText(lua_tonumber(L, index));
    case LUA_TSTRING:
    {
        size_t length = 0;
        const char* bytes = lua_tolstring(L, index, &length);
        return QuotedText(bytes, length);
    }
    case LUA_TTABLE:
        return nested ? "table of " + std::to_string(lua_rawlen(L, index)) : TableText(L, index);
    default:
        return luaL_typename(L, index);
    }
}

// Works on the summary text, not on the value. A string holding nan does not match, because its
// summary has quotes around it, and neither does a table with a NaN among its entries.
bool IsNonFinite(const wxString& value)
{
    return value == "nan" || value == "inf" || value == "-inf";
}

// One activation of a script function under way. The step is kept as an index into the trace's
// steps because that vector may move as it grows; -1 means that no step is open.
struct Frame
{
    int depth = 0;                       // stack level count of the activation
    std::vector<TraceVariable> locals;   // as at its last line
    int step = -1;                       // its step under way
};

// Turns the hook events of one call into steps. Its frames mirror Lua's call stack, script
// functions only, the deepest last. What a line did shows only when its activation reaches the
// next line or returns, so one event opens a step and a later one closes it. Event, BeginCall,
// EndCall and Print are noexcept, as no C++ exception may pass through the interpreter's C frames.
class Recorder
{
public:
    Recorder(PixelTrace& into, size_t cap, bool wholeImage, const wxString& body)
        : trace(into), maxSteps(cap), header(WrapperHeaderLines(wholeImage)), bodyLines(1)
    {
        // The count starts at 1 because the last line needs no line break: "a\nb" has two lines.
        for (wxString::const_iterator it = body.begin(); it != body.end(); ++it)
            bodyLines += *it == '\n' ? 1 : 0;
    }

    PixelTrace& trace;
    lua_State* main = nullptr;
    const char* source = nullptr;  // the script chunk's, shared by its functions
    bool recording = false;
    bool unhook = false;           // the hook should give way to CancelHook
    bool outOfMemory = false;

    // Sorts one hook event by the stack depth it happened at.
    void Event(lua_State* L, lua_Debug* ar) noexcept
    {
        try
        {
            // Functions compiled from one chunk share its source string, so comparing pointers is
            // enough. Events of C functions and of other chunks, such as one loaded by the script,
            // are dropped here and never get a frame.
            if (!lua_getinfo(L, "Sl", ar) || ar->source != source)
                return;
            const int depth = Depth(L);
            switch (ar->event)
            {
            case LUA_HOOKCALL:
            case LUA_HOOKTAILCALL:
                // A tail call takes over its caller's stack level, so the caller's frame, found at
                // the same depth, is ended before the new one is added.
                EndFramesFrom(depth);
                frames.push_back(Frame{depth, {}, -1});
                break;
            case LUA_HOOKRET:
                EndFramesFrom(depth + 1);
                if (!frames.empty() && frames.back().depth == depth)
                {
                    // At the return event the locals can still be read, which is the last chance
                    // to see what the final line changed.
                    EndStep(frames.back(), Locals(L, ar));
                    frames.pop_back();
                }
                break;
            case LUA_HOOKLINE:
                Line(L, ar, depth);
                break;
            default:
                break;
            }
        }
        catch (const std::bad_alloc&)
        {
            outOfMemory = true;
            StopRecording();
        }
    }

    // Gives -1 while nothing is recorded, as during the replay of earlier pixels, and between the
    // entry of a function and its first line.
    int CurrentStep() const { return recording && !frames.empty() ? frames.back().step : -1; }

    // Notes a host call before it runs, while its arguments are still untouched on the stack.
    // Gives the call's index within the step, or -1 when memory ran out, in which case the caller
    // skips EndCall.
    int BeginCall(lua_State* L, int step, int nameIndex, int arguments) noexcept
    {
        try
        {
            TraceHostCall call;
            call.function = MessageFromBytes(lua_tostring(L, nameIndex));
            call.arguments = List(L, 1, arguments);
            trace.steps[step].calls.push_back(call);
            return static_cast<int>(trace.steps[step].calls.size()) - 1;
        }
        catch (const std::bad_alloc&)
        {
            return -1;
        }
    }

    void EndCall(lua_State* L, int step, int call, int results) noexcept
    {
        try
        {
            // A C function leaves its results on top of the stack: with top at 5 and 2 results
            // they are at 4 and 5. If the function raised an error instead, this is never reached
            // and the call stays without results.
            const int top = lua_gettop(L);
            trace.steps[step].calls[call].results = List(L, top - results + 1, results);
        }
        catch (const std::bad_alloc&)
        {
        }
    }

    void Print(const char* bytes, size_t length) noexcept
    {
        const int step = CurrentStep();
        if (step < 0)
            return;
        try
        {
            // The list grows to the number of steps only when something is printed, so Finish must
            // allow for it being shorter than the steps. The bytes stay unconverted until then,
            // when the step's text is complete.
            printed.resize(trace.steps.size());
            printed[step].append(bytes, length);
        }
        catch (const std::bad_alloc&)
        {
        }
    }

    // Ends the steps still open (the call returned, failed or was capped)
    // and fills in what the record derives from them.
    void Finish()
    {
        // Open frames are closed first, so that steps cut short by an error or the cap also get
        // their locals.
        StopRecording();
        for (size_t i = 0; i < printed.size() && i < trace.steps.size(); ++i)
            trace.steps[i].printed = MessageFromBytes(printed[i]);
        // A step counts as a problem when it gave some variable a non-finite value; later steps
        // that merely still hold that value are not marked.
        for (TraceStep& step : trace.steps)
            for (const TraceVariable& variable : step.changed)
                step.problem = step.problem || IsNonFinite(variable.value);
    }

private:
    size_t maxSteps;
    int header;
    int bodyLines;
    std::vector<Frame> frames;
    std::vector<std::string> printed;  // bytes per step

    // Counts the levels below the running function. The script's function, called straight from
    // C++, is at 0; a Lua function it calls directly is at 1, and one reached through pcall at 2,
    // as the C function between them counts too.
    static int Depth(lua_State* L)
    {
        lua_Debug level;
        int depth = 0;
        while (lua_getstack(L, depth + 1, &level))
            ++depth;
        return depth;
    }

    static std::string List(lua_State* L, int first, int count)
    {
        std::string text;
        for (int i = 0; i < count; ++i)
            text += (i > 0 ? ", " : "") + Summarise(L, first + i);
        return text;
    }

    // The visible locals of the function the hook is in; the interpreter's
    // own ("(for index)", "(*temporary)") are hidden.
    static std::vector<TraceVariable> Locals(lua_State* L, lua_Debug* ar)
    {
        std::vector<TraceVariable> locals;
        if (!lua_checkstack(L, 8))
            return locals;
        for (int n = 1;; ++n)
        {
            // lua_getlocal pushes the value along with giving the name and pushes nothing when it
            // gives null, so the pop below runs only for a variable that was found.
            const char* name = lua_getlocal(L, ar, n);
            if (name == nullptr)
                break;
            if (name[0] != '(')
                locals.push_back(TraceVariable{name, MessageFromBytes(Summarise(L, -1))});
            lua_pop(L, 1);
        }
        return locals;
    }

    void EndStep(Frame& frame, std::vector<TraceVariable> now)
    {
        if (frame.step >= 0)
        {
            TraceStep& step = trace.steps[frame.step];
            // Variables are matched by position as well as by name, so a new variable that takes
            // the place of one gone out of scope counts as changed. Values are compared as
            // summaries, and a variable that merely goes out of scope is not listed.
            for (size_t i = 0; i < now.size(); ++i)
                if (i >= frame.locals.size() || frame.locals[i].name != now[i].name
                    || frame.locals[i].value != now[i].value)
                    step.changed.push_back(now[i]);
            step.locals = now;
            frame.step = -1;
        }
        frame.locals = std::move(now);
    }

    // Frames at depth and deeper have ended without a return event (an
    // error caught by pcall, or the call they were in has returned).
    void EndFramesFrom(int depth)
    {
        while (!frames.empty() && frames.back().depth >= depth)
        {
            // No locals can be read from an activation that is gone, so the step keeps those from
            // the start of its line and lists no changes.
            Frame& frame = frames.back();
            if (frame.step >= 0)
                trace.steps[frame.step].locals = frame.locals;
            frames.pop_back();
        }
    }

    void Line(lua_State* L, lua_Debug* ar, int depth)
    {
        // The wrapper's own lines before the body (the whole-image tables
        // of zeros) are no step of the user's.
        if (ar->currentline <= header)
            return;
        // Anything deeper than the running function must be over, so it is ended before the frames
        // are searched for this activation.
        EndFramesFrom(depth + 1);
        if (frames.empty() || frames.back().depth != depth)
            frames.push_back(Frame{depth, {}, -1});
        // On the first line of an activation no step is open, and this only stores its parameters
        // and the wrapper's locals as the starting point; they are therefore not shown as changed
        // by that line.
        EndStep(frames.back(), Locals(L, ar));
        // The cap is tested after the previous step is closed, so the last step kept is complete.
        // With a cap of 2, the third line event closes step 2 and stops the recording.
        if (trace.steps.size() >= maxSteps)
        {
            trace.capped = true;
            StopRecording();
            return;
        }
        TraceStep step;
        step.line = std::clamp(ar->currentline - header, 1, bodyLines);
        trace.steps.push_back(std::move(step));
        frames.back().step = static_cast<int>(trace.steps.size()) - 1;
    }

    // Ends every open frame and asks TraceHook to step aside. The script itself runs on to its
    // end.
    void StopRecording()
    {
        EndFramesFrom(0);
        recording = false;
        unhook = true;
    }
};

// A Lua hook receives no pointer of its own, so it finds the recorder here. One per thread keeps
// traces that run at the same time apart.
thread_local Recorder* activeRecorder = nullptr;

void TraceHook(lua_State* L, lua_Debug* ar)
{
    // Lua has room for one hook only, so count events, which serve cancelling, are passed on from
    // here. They come before the recorder is looked at, so a coroutine, which inherits the hook,
    // can be cancelled as well.
    if (ar->event == LUA_HOOKCOUNT)
    {
        CancelHook(L, ar);
        return;
    }
    Recorder* recorder = activeRecorder;
    // Lines run inside a coroutine are not recorded: its stack is a separate one, and its depths
    // would be confused with those of the main stack.
    if (recorder == nullptr || L != recorder->main)
        return;
    if (recorder->recording)
        recorder->Event(L, ar);
    // Once recording is over, the costly line and call events are switched off, while the cancel
    // check stays in force for the rest of the call.
    if (recorder->unhook)
        lua_sethook(L, CancelHook, LUA_MASKCOUNT, kCancelHookCount);
}

// A host function as the traced pixel sees it: the original C function runs
// in this very frame (so its argument errors name it as before), with the
// original's context as upvalue 1; 2 is the original, 3 its name, 4 the recorder.
int TracedHostFunction(lua_State* L)
{
    auto* recorder = static_cast<Recorder*>(lua_touserdata(L, lua_upvalueindex(4)));
    const lua_CFunction original = lua_tocfunction(L, lua_upvalueindex(2));
    // Step and call are plain indices because the original may leave by longjmp, and because a
    // pointer into the steps would not survive their growth if it ran more of the script. With
    // step -1 the original simply runs.
    const int step = recorder->CurrentStep();
    const int call = step >= 0 ? recorder->BeginCall(L, step, lua_upvalueindex(3), lua_gettop(L)) : -1;
    const int results = original(L);
    if (call >= 0)
        recorder->EndCall(L, step, call, results);
    return results;
}

// print as the library's, except that what it writes goes into the trace
// (the traced pixel) or nowhere (the pixels replayed before it).
int TracedPrint(lua_State* L)
{
    auto* recorder = static_cast<Recorder*>(lua_touserdata(L, lua_upvalueindex(1)));
    const int n = lua_gettop(L);
    // Looked up at each call, so a tostring that the script has replaced is used here too.
    lua_getglobal(L, "tostring");
    for (int i = 1; i <= n; ++i)
    {
        // The call uses up the function and its argument, so a copy is pushed each time and
        // tostring itself stays at n + 1 for the next round.
        lua_pushvalue(L, -1);
        lua_pushvalue(L, i);
        lua_call(L, 1, 1);
        size_t length = 0;
        const char* text = lua_tolstring(L, -1, &length);
        if (text == nullptr)
            return luaL_error(L, LUA_QL("tostring") " must return a string to " LUA_QL("print"));
        if (i > 1)
            recorder->Print("\t", 1);
        // The recorder copies the bytes at once; after the pop Lua is free to collect the string.
        recorder->Print(text, length);
        lua_pop(L, 1);
    }
    recorder->Print("\n", 1);
    return 0;
}

// In a protected call (it allocates): wraps every C function of C that has
// at most one upvalue, and replaces print.
int InstallWrappers(lua_State* L)
{
    void* recorder = lua_touserdata(L, 1);
    // The globals are taken from the registry and read and written raw, so a metatable the script
    // may have put on them has no say.
    lua_rawgeti(L, LUA_REGISTRYINDEX, LUA_RIDX_GLOBALS);
    const int globals = lua_gettop(L);
    lua_pushstring(L, "C");
    lua_rawget(L, globals);
    const int host = lua_gettop(L);
    if (lua_istable(L, host))
    {
        lua_pushnil(L);
        while (lua_next(L, host) != 0)
        {
            const int key = lua_gettop(L) - 1;
            const int value = key + 1;
            // The wrapper has one place for the original's context, upvalue 1. A function with a
            // second upvalue could not run inside it, so it is left as it is and its calls are not
            // recorded.
            if (lua_type(L, key) == LUA_TSTRING && lua_iscfunction(L, value)
                && lua_getupvalue(L, value, 2) == nullptr)
            {
                // A function without upvalues gets nil in that place, so the other three keep
                // their numbers.
                if (lua_getupvalue(L, value, 1) == nullptr)
                    lua_pushnil(L);
                lua_pushcfunction(L, lua_tocfunction(L, value));
                lua_pushfstring(L, "C.%s", lua_tostring(L, key));
                lua_pushlightuserdata(L, recorder);
                lua_pushcclosure(L, TracedHostFunction, 4);
                lua_pushvalue(L, key);
                // lua_rawset expects the key below the value, but the closure was made first.
                lua_insert(L, -2);
                lua_rawset(L, host);  // an existing key: lua_next goes on
            }
            // Drops whatever the tests and the wrapping left above the key, which must be on top
            // for lua_next to continue.
            lua_settop(L, key);
        }
    }
    lua_pushstring(L, "print");
    lua_pushlightuserdata(L, recorder);
    lua_pushcclosure(L, TracedPrint, 1);
    lua_rawset(L, globals);
    return 0;
}

// Without the protected call, running out of memory here would reach Lua's panic function and end
// the program. The closures keep the recorder's address, so it must stay in place while the script
// runs.
bool WrapForTrace(lua_State* L, Recorder& recorder)
{
    const int top = lua_gettop(L);
    lua_pushcfunction(L, InstallWrappers);
    lua_pushlightuserdata(L, &recorder);
    const bool done = lua_pcall(L, 1, 0, 0) == LUA_OK;
    // Removes the error message after a failure, so the stack is as before in both cases.
    lua_settop(L, top);
    return done;
}

// Passes the error through the same calls that fill a render's result, so that trace and render
// use the same words. Callers give -1, -1 when the error belongs to no single pixel.
wxString ErrorText(const RenderRequest& request, ScriptErrorKind kind, const std::string& message, bool wholeImage,
                   int32_t x, int32_t y)
{
    RenderResult words;
    words.cancelled = CancelRequested(request);
    ScriptError error = MakeScriptError(kind, MessageFromBytes(message), wholeImage, request.scriptText);
    error.x = x;
    error.y = y;
    SetResultErrors(request, {error}, words);
    return words.messageText;
}

// Runs the function on the stack's top with `arguments` above it under the
// trace hook; the results (3) stay on the stack. False with the error on top.
bool CallTraced(lua_State* L, Recorder& recorder, int arguments)
{
    const int function = lua_gettop(L) - arguments;
    // If the script has put something else in the function's place, source stays null, nothing is
    // recorded, and the protected call below reports the error.
    if (lua_isfunction(L, function))
    {
        lua_Debug info;
        // With ">" lua_getinfo takes the function off the stack, so it is given a copy.
        lua_pushvalue(L, function);
        lua_getinfo(L, ">S", &info);
        recorder.source = info.source;
    }
    recorder.main = L;
    recorder.recording = true;
    activeRecorder = &recorder;
    // The hook replaces the one set before, hence the count mask, without which a traced script
    // could not be cancelled. It is set before the call so that the entry of the function is seen
    // as well.
    lua_sethook(L, TraceHook, LUA_MASKCALL | LUA_MASKRET | LUA_MASKLINE | LUA_MASKCOUNT, kCancelHookCount);
    // Lua brings the results to exactly three: missing ones become nil, further ones are dropped.
    const bool ok = lua_pcall(L, arguments, 3, 0) == LUA_OK;
    // TraceHook may already have made this exchange when recording stopped early.
    if (lua_gethook(L) == TraceHook)
        lua_sethook(L, CancelHook, LUA_MASKCOUNT, kCancelHookCount);
    activeRecorder = nullptr;
    recorder.Finish();
    return ok;
}

// Records one returned value as number, byte, problem and text. The text is made from the value
// itself, so a returned string "12" converts to the number 12 but is still shown in its quotes.
void KeepReturn(lua_State* L, int index, PixelTrace& trace, int channel)
{
    int isNumber = 0;
    TraceReturn value;
    value.number = lua_tonumberx(L, index, &isNumber);
    value.byte = LowByte(value.number);
    value.problem = ClassifyValue(value.number, isNumber != 0);
    value.value = MessageFromBytes(Summarise(L, index));
    trace.returns.push_back(value);
    trace.rgb[channel] = value.byte;
}

void AddNote(PixelTrace& trace, const wxString& note)
{
    trace.messageText += note + "\n";
}

void TraceBand(const RenderRequest& request, int32_t x, int32_t y, const PixelTraceOptions& options, PixelTrace& trace)
{
    // The band's interpreter, made as RenderBands makes it.
    const std::string script = ToScriptBytes(WrapPixelScript(request.scriptText));
    const HostContext host = HostContextFor(request);
    // The job only points to the request, the host context and the script bytes, so these locals
    // must live as long as it is in use.
    BandJob job;
    job.request = &request;
    job.host = &host;
    job.script = &script;
    job.memoryLimit = MemoryLimitFor(request, false);
    // Leaves the loop with job.first and job.end set to the band that holds row y; the replay
    // below starts from that first row.
    for (int k = 0; k < kRenderBands; ++k)
    {
        BandRows(k, request.height, job.first, job.end);
        if (y >= job.first && y < job.end)
            break;
    }
    LuaState lua(job.memoryLimit, request.cancel);
    BandReport report;
    if (!PrepareBand(lua, job, report))
    {
        trace.messageText = ErrorText(request, report.kind, report.errorText, false, -1, -1);
        // After a compile error the trace still counts as having a colour, since that is what the
        // render shows; other failures to prepare leave it unknown.
        trace.hasColour = report.kind == ScriptErrorKind::Compile;
        return;
    }
    lua_State* L = lua.get();
    Recorder recorder(trace, options.maxSteps, false, request.scriptText);
    // This has to come before the replay, or the earlier pixels would print through the library's
    // own print.
    if (!WrapForTrace(L, recorder))
    {
        trace.messageText = ErrorText(request, ScriptErrorKind::Fault, "not enough memory to start the trace", false,
                                      -1, -1);
        return;
    }

    // The band's pixels before this one, untraced, so that whatever they
    // leave behind (globals, math.random's state, files read) is as in the render.
    unsigned char scratch[3];
    PixelProblems problems;  // counted only: a trace keeps no map
    for (int32_t row = job.first; row <= y; ++row)
    {
        const double ny = NormalisedRow(request, row);
        // Rows above y are run in full, row y only up to the column before x. For pixel (3, 12) of
        // an image 100 wide, in a band starting at row 10, that is 100 + 100 + 3 calls.
        const int32_t end = row == y ? x : request.width;
        for (int32_t column = 0; column < end; ++column)
        {
            const bool failed = CancelRequested(request) || !CallPixel(L, request, column, row, ny, scratch, problems);
            if (!failed)
                continue;
            // Asked again because a cancel during CallPixel also comes back as a failed call; it
            // must not be reported as an error of the script.
            trace.cancelled = CancelRequested(request);
            if (trace.cancelled)
            {
                trace.messageText = "cancelled\n";
                return;
            }
            trace.messageText = ErrorText(request, ScriptErrorKind::Runtime, LuaErrorMessage(L), false, column, row);
            AddNote(trace, wxString::Format("pixel (%d, %d) is not run: its band stops at this error, so the render "
                                            "leaves it black",
                                            x, y));
            trace.hasColour = true;
            return;
        }
    }

    // Pushed as CallPixel pushes them.
    lua_pushvalue(L, kScriptKeyIndex);
    lua_rawget(L, kGlobalsIndex);
    lua_pushnumber(L, x);
    lua_pushnumber(L, y);
    // Divided as float and only then widened, so the script sees the same digits as in the render:
    // column 1 of 3 gives 0.33333334..., not the nearest double to a third.
    lua_pushnumber(L, static_cast<double>(static_cast<float>(x) / static_cast<float>(request.width)));
    lua_pushnumber(L, NormalisedRow(request, y));
    lua_pushnumber(L, request.width);
    lua_pushnumber(L, request.height);
    lua_pushnumber(L, request.seqIndex);
    lua_pushnumber(L, static_cast<double>(request.nt));
    // The 8 must equal the number of values pushed above, as CallTraced finds the function by
    // counting down from the top.
    if (!CallTraced(L, recorder, 8))
    {
        trace.cancelled = CancelRequested(request);
        trace.messageText = ErrorText(request, ScriptErrorKind::Runtime, LuaErrorMessage(L), false, x, y);
        trace.hasColour = !trace.cancelled;
        return;
    }
    // The results lie at -3, -2 and -1. This holds for all three rounds because KeepReturn leaves
    // the stack as it was.
    for (int c = 0; c < 3; ++c)
        KeepReturn(L, c - 3, trace, c);
    trace.hasColour = true;
}

// Traces the one call that computes the whole image and then picks out the pixel asked for. No
// replay is needed, since no other call comes before it.
void TraceWholeImage(const RenderRequest& request, int32_t x, int32_t y, const PixelTraceOptions& options,
                     PixelTrace& trace)
{
    trace.wholeImage = true;
    const HostContext host = HostContextFor(request);
    LuaState lua(MemoryLimitFor(request, true), request.cancel);
    std::string error;
    ScriptErrorKind kind = ScriptErrorKind::Runtime;
    if (!PrepareWholeImage(lua, request, host, error, kind))
    {
        trace.messageText = ErrorText(request, kind, error, true, -1, -1);
        trace.hasColour = kind == ScriptErrorKind::Compile;
        return;
    }
    lua_State* L = lua.get();
    Recorder recorder(trace, options.maxSteps, true, request.scriptText);
    if (!WrapForTrace(L, recorder))
    {
        trace.messageText = ErrorText(request, ScriptErrorKind::Fault, "not enough memory to start the trace", true,
                                      -1, -1);
        return;
    }
    PushWholeImageCall(L, request);
    if (!CallTraced(L, recorder, 3))
    {
        trace.cancelled = CancelRequested(request);
        trace.messageText = ErrorText(request, ScriptErrorKind::Runtime, LuaErrorMessage(L), true, -1, -1);
        trace.hasColour = !trace.cancelled;
        return;
    }
    // The pixel's cell of each table, read raw as the render reads them; a
    // missing row or table reads as nil, which the render counts as 0.
    const int top = lua_gettop(L);
    for (int c = 0; c < 3; ++c)
    {
        // The three tables are on top in the order r, g, b, so c = 0 is at top - 2 and c = 2 at
        // top.
        const int channel = top - 2 + c;
        // This nil is what KeepReturn reads at -1 when the channel is not a table at all.
        lua_pushnil(L);
        if (lua_istable(L, channel))
        {
            // Lua tables count from 1: pixel (0, 0) is row 1, entry 1.
            lua_rawgeti(L, channel, y + 1);
            if (lua_istable(L, -1))
                lua_rawgeti(L, -1, x + 1);
            else
                lua_pushnil(L);
        }
        KeepReturn(L, -1, trace, c);
        // One to three values were pushed, depending on the path taken; cutting back to top
        // removes them all.
        lua_settop(L, top);
    }
    trace.hasColour = true;
    AddNote(trace, "a whole-image script: the trace is of its one call, which computes every pixel");
}

// Finds the first step to look at when the result is wrong. It relies on the marks that Finish has
// set for non-finite variables.
void MarkProblems(PixelTrace& trace, const PixelTraceOptions& options)
{
    bool returnProblem = false;
    for (const TraceReturn& value : trace.returns)
        returnProblem = returnProblem || value.problem != ValueProblem::None;
    // A bad returned value is put down to the last step, where the function returned. In a capped
    // trace the last step kept is not the last one run, so it takes no blame.
    if (returnProblem && !trace.steps.empty() && !trace.capped)
        trace.steps.back().problem = true;
    for (size_t i = 0; i < trace.steps.size(); ++i)
        if (trace.steps[i].problem)
        {
            trace.firstProblemStep = static_cast<int>(i);
            break;
        }
    if (trace.capped)
        AddNote(trace, wxString::Format("the trace keeps the first %llu steps only; the call went on unrecorded",
                                        static_cast<unsigned long long>(options.maxSteps)));
}

// Carries a trace to a thread and back. It holds its own copies of the request and the options,
// and its result may be read only once the work is done.
class TraceWorker : public WorkerThread
{
public:
    TraceWorker(const RenderRequest& job, int32_t tracedX, int32_t tracedY, const PixelTraceOptions& traceOptions)
        : request(job), x(tracedX), y(tracedY), options(traceOptions)
    {
        // Called by the waiting thread only.
        request.onWait = nullptr;
    }
    PixelTrace trace;

    // Public so that TracePixel can also call it directly when no thread can be used.
    void Run()
    {
        // Set again here because TracePixel replaces its whole trace with this one.
        trace.x = x;
        trace.y = y;
        if (IsWholeImageScript(request.scriptText))
            TraceWholeImage(request, x, y, options, trace);
        else
            TraceBand(request, x, y, options, trace);
    }

protected:
    void Work() override { Run(); }

private:
    RenderRequest request;
    int32_t x, y;
    PixelTraceOptions options;
};

// The fixed words for the JSON output; ProblemWords has the wording for people. A new ValueProblem
// needs a case in both.
const char* ProblemName(ValueProblem problem)
{
    switch (problem)
    {
    case ValueProblem::None:
        return "none";
    case ValueProblem::Wrapped:
        return "wrapped";
    case ValueProblem::NaN:
        return "nan";
    case ValueProblem::Infinite:
        return "infinite";
    case ValueProblem::NotNumber:
        return "not-number";
    }
    return "none";
}

wxString ProblemWords(ValueProblem problem)
{
    switch (problem)
    {
    case ValueProblem::None:
        return wxString();
    case ValueProblem::Wrapped:
        return " (outside 0..255, wrapped)";
    case ValueProblem::NaN:
        return " (NaN, counted as 0)";
    case ValueProblem::Infinite:
        return " (infinite, counted as 0)";
    case ValueProblem::NotNumber:
        return " (not a number, counted as 0)";
    }
    return wxString();
}

// JSON written as it goes, a step a line: a capped trace has 100000 steps,
// and a tree of values for them would take as much memory again.
void AddJsonString(std::string& out, const wxString& text)
{
    const wxScopedCharBuffer bytes = text.utf8_str();
    out += '"';
    for (size_t i = 0; i < bytes.length(); ++i)
    {
        const unsigned char c = static_cast<unsigned char>(bytes.data()[i]);
        if (c == '"' || c == '\\')
            (out += '\\') += static_cast<char>(c);
        else if (c == '\n')
            out += "\\n";
        else if (c == '\t')
            out += "\\t";
        else if (c < 0x20)
        {
            char escaped[8];
            std::snprintf(escaped, sizeof(escaped), "\\u%04x", static_cast<unsigned>(c));
            out += escaped;
        }
        else
            out += static_cast<char>(c);
    }
    out += '"';
}

void AddJsonVariables(std::string& out, const std::vector<TraceVariable>& variables)
{
    out += '[';
    for (size_t i = 0; i < variables.size(); ++i)
    {
        out += i > 0 ? ", {\"name\": " : "{\"name\": ";
        AddJsonString(out, variables[i].name);
        out += ", \"value\": ";
        AddJsonString(out, variables[i].value);
        out += '}';
    }
    out += ']';
}

void AddJsonStep(std::string& out, const TraceStep& step)
{
    out += "{\"line\": " + std::to_string(step.line) + ", \"changed\": ";
    AddJsonVariables(out, step.changed);
    out += ", \"locals\": ";
    AddJsonVariables(out, step.locals);
    out += ", \"calls\": [";
    for (size_t i = 0; i < step.calls.size(); ++i)
    {
        out += i > 0 ? ", {\"function\": " : "{\"function\": ";
        AddJsonString(out, step.calls[i].function);
        out += ", \"arguments\": ";
        AddJsonString(out, step.calls[i].arguments);
        out += ", \"results\": ";
        AddJsonString(out, step.calls[i].results);
        out += '}';
    }
    out += "], \"printed\": ";
    AddJsonString(out, step.printed);
    out += step.problem ? ", \"problem\": true}" : ", \"problem\": false}";
}

// The shortest text that reads back as the number; null for NaN and infinities.
std::string JsonNumber(double number)
{
    // JSON has no notation for these. Nothing is lost, as the value's text beside it still says
    // nan or inf.
    if (!std::isfinite(number))
        return "null";
    std::string text = WriteJson(JsonValue::Number(number));
    // WriteJson's closing line break would split the one-line entry this goes into.
    while (!text.empty() && text.back() == '\n')
        text.pop_back();
    return text;
}

}  // namespace

// Checks the pixel, applies the script's parameters, has the trace made, and adds marks and notes.
// A failure at any stage comes back as a trace with its messageText set.
PixelTrace TracePixel(const RenderRequest& request, int32_t x, int32_t y, const PixelTraceOptions& options)
{
    PixelTrace trace;
    trace.x = x;
    trace.y = y;
    if (x < 0 || y < 0 || x >= request.width || y >= request.height)
    {
        trace.messageText = wxString::Format("pixel (%d, %d) is outside the %d x %d image\n", x, y, request.width,
                                             request.height);
        return trace;
    }
    ParamDeclarations declared;
    RenderRequest job;
    if (!RequestWithParams(request, declared, job))
    {
        // The render shows nothing but black and the errors.
        trace.messageText = FormatScriptErrors(DeclarationErrorList(declared), request.scriptName, request.inSequence,
                                               request.seqIndex);
        trace.hasColour = true;
        return trace;
    }
    // On a thread of its own, as the render: the caller keeps calling onWait
    // even while the script is stuck inside one library call.
    auto* worker = new TraceWorker(job, x, y, options);
    switch (StartWorker(*worker))
    {
    case WorkerStart::Running:
        worker->WaitUntilDone(kPollInterval, &request.onWait);
        // The trace is moved out before JoinFinished, after which the worker is not touched again.
        trace = std::move(worker->trace);
        JoinFinished(worker);
        break;
    // Without a thread the trace is made right here, and onWait is not called while it runs.
    case WorkerStart::NotCreated:
        worker->Run();
        trace = std::move(worker->trace);
        delete worker;
        break;
    case WorkerStart::NotRun:
        // It cannot be joined; let go of it and trace here.
        worker->Run();
        trace = std::move(worker->trace);
        break;
    }
    MarkProblems(trace, options);
    trace.messageText += DeclarationNotes(request, declared);
    return trace;
}

wxString FormatTraceText(const PixelTrace& trace)
{
    wxString text = wxString::Format("pixel (%d, %d)", trace.x, trace.y);
    if (trace.wholeImage)
        text += ", whole-image script";
    if (trace.hasColour)
        text += wxString::Format(": colour %d, %d, %d", trace.rgb[0], trace.rgb[1], trace.rgb[2]);
    text += "\n";
    for (size_t i = 0; i < trace.steps.size(); ++i)
    {
        const TraceStep& step = trace.steps[i];
        text += wxString::Format("%zu. line %d", i + 1, step.line);
        if (step.problem)
            text += " (problem)";
        text += ":";
        for (size_t v = 0; v < step.changed.size(); ++v)
            text += (v > 0 ? ", " : " ") + step.changed[v].name + " = " + step.changed[v].value;
        text += "\n";
        for (const TraceHostCall& call : step.calls)
            text += "     " + call.function + "(" + call.arguments + ") -> " + call.results + "\n";
        if (!step.printed.empty())
        {
            wxString printed = step.printed;
            // The last line break goes, since one is added below; after the others come 12 spaces,
            // the width of "     print: ", so further lines stand under the first.
            if (printed.EndsWith("\n"))
                printed.RemoveLast();
            printed.Replace("\n", "\n            ");
            text += "     print: " + printed + "\n";
        }
    }
    if (!trace.returns.empty())
    {
        text += "returned:\n";
        static const char* const names[] = {"r", "g", "b"};
        for (size_t c = 0; c < trace.returns.size() && c < 3; ++c)
        {
            const TraceReturn& value = trace.returns[c];
            text += wxString::Format("  %s = ", names[c]) + value.value + wxString::Format(" -> %d", value.byte)
                    + ProblemWords(value.problem) + "\n";
        }
    }
    // The stored index counts from 0, the steps shown above from 1.
    if (trace.firstProblemStep >= 0)
        text += wxString::Format("first problem: step %d, line %d\n", trace.firstProblemStep + 1,
                                 trace.steps[trace.firstProblemStep].line);
    text += trace.messageText;
    if (!text.EndsWith("\n"))
        text += "\n";
    return text;
}

// Writes the same record for programs. Each step and each returned value has a line of its own,
// and firstProblemStep stays an index from 0, unlike in the text form.
std::string FormatTraceJson(const PixelTrace& trace)
{
    const auto flag = [](bool value) { return value ? std::string("true") : std::string("false"); };
    std::string out = "{\n  \"x\": " + std::to_string(trace.x) + ",\n  \"y\": " + std::to_string(trace.y)
                      + ",\n  \"wholeImage\": " + flag(trace.wholeImage) + ",\n  \"colour\": ";
    // Null tells a colour that is not known, as after a cancel, from a pixel that is really black.
    out += trace.hasColour ? "[" + std::to_string(trace.rgb[0]) + ", " + std::to_string(trace.rgb[1]) + ", "
                                 + std::to_string(trace.rgb[2]) + "]"
                           : std::string("null");
    out += ",\n  \"steps\": [";
    for (size_t i = 0; i < trace.steps.size(); ++i)
    {
        out += i > 0 ? ",\n    " : "\n    ";
        AddJsonStep(out, trace.steps[i]);
    }
    // An empty list closes on the line it opened on; otherwise the bracket goes on a new line
    // after the last step.
    out += trace.steps.empty() ? "],\n  \"returns\": [" : "\n  ],\n  \"returns\": [";
    for (size_t i = 0; i < trace.returns.size(); ++i)
    {
        const TraceReturn& value = trace.returns[i];
        out += i > 0 ? ",\n    {\"value\": " : "\n    {\"value\": ";
        AddJsonString(out, value.value);
        out += ", \"number\": " + JsonNumber(value.number) + ", \"byte\": " + std::to_string(value.byte)
               + ", \"problem\": \"" + ProblemName(value.problem) + "\"}";
    }
    out += trace.returns.empty() ? "]" : "\n  ]";
    out += ",\n  \"firstProblemStep\": " + std::to_string(trace.firstProblemStep) + ",\n  \"capped\": "
           + flag(trace.capped) + ",\n  \"cancelled\": " + flag(trace.cancelled) + ",\n  \"message\": ";
    AddJsonString(out, trace.messageText);
    return out + "\n}\n";
}
