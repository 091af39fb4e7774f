/*
 * Renders a frame with one script call that returns three channel tables, instead of a call per
 * pixel. RenderWholeImage allocates the pixels, lets PrepareWholeImage load the script, pushes the
 * function with its arguments and, after a protected call, has ReadChannel copy each table into
 * every third byte of the buffer. A failure at any of the steps from preparing to reading ends in
 * one error string, turned into a ScriptError at the end.
 */
#include "core/engine/WholeImageMode.h"

#include "core/engine/HostFunctions.h"
#include "core/engine/LuaState.h"
#include "core/engine/NumberConversion.h"
#include "core/engine/ScriptDiagnostics.h"

namespace
{

// Reads one channel table at stack index `channel` into the buffer. Anything
// that is not a table, at either level, reads as zeros (the buffer is zeroed)
// and is noted as not a number. Raw reads and number conversions neither run
// Lua code nor allocate, so nothing here can raise. Returns false when
// cancelled.
bool ReadChannel(lua_State* L, int channel, int offset, const RenderRequest& request, unsigned char* pixels,
                 PixelProblems& problems)
{
    const bool table = lua_istable(L, channel);
    const size_t width = static_cast<size_t>(request.width);
    for (int32_t i = 1; i <= request.height; ++i)
    {
        if (CancelRequested(request))
            return false;
        if (table)
            lua_rawgeti(L, channel, i);
        // When the channel is no table nothing was pushed, so the test must stop at !table and not
        // look at the stack's top.
        if (!table || !lua_istable(L, -1))
        {
            if (problems.keep)
            {
                // The whole row counts at once: a missing channel of a 100 x 50 image adds 5000.
                problems.counts.notNumber += width;
                if (problems.map != nullptr)
                    problems.map->MarkRow(i - 1, kProblemNotNumber);
            }
        }
        else
        {
            // Lua counts from 1, the buffer from 0: with width 100, i = 2 and offset 1 start at
            // byte 301.
            unsigned char* out = pixels + (static_cast<size_t>(i - 1) * width) * 3 + offset;
            for (int32_t j = 1; j <= request.width; ++j, out += 3)
            {
                lua_rawgeti(L, -1, j);
                int isNumber = 0;
                // A missing entry is nil and gives 0, as a real 0 does; isNumber tells them apart.
                const double v = lua_tonumberx(L, -1, &isNumber);
                // Without keep only wrapped values are counted, and entries that are no numbers
                // pass unnoticed.
                if (!problems.keep)
                    problems.counts.wrapped += WrapsByte(v) ? 1 : 0;
                else
                {
                    const ValueProblem kind = ClassifyValue(v, isNumber != 0);
                    if (kind != ValueProblem::None)
                        problems.RecordValue(j - 1, i - 1, kind);
                }
                *out = LowByte(v);
                lua_pop(L, 1);
            }
        }
        // Pops the row whether or not it was a table, so the stack does not grow with the height.
        if (table)
            lua_pop(L, 1);
    }
    return true;
}

}  // namespace

bool PrepareWholeImage(const LuaState& lua, const RenderRequest& request, const HostContext& host, std::string& error,
                       ScriptErrorKind& kind)
{
    std::string compileError;
    if (!lua)
    {
        kind = ScriptErrorKind::Fault;
        error = "not enough memory to start the script interpreter";
        return false;
    }
    if (!PrepareScript(lua.get(), RegisterWholeImageHostFunctions, host,
                       ToScriptBytes(WrapWholeImageScript(request.scriptText)), error, compileError, request.sandbox))
    {
        kind = ScriptErrorKind::Fault;
        return false;
    }
    if (!compileError.empty())
    {
        kind = ScriptErrorKind::Compile;
        error = compileError;
        return false;
    }
    return true;
}

// Needs the stack as PrepareScript leaves it, with a table at index 1 and the function's key at 2.
// The key is copied because lua_rawget replaces it with the value found, which then lies beneath
// its three arguments, as lua_pcall wants.
void PushWholeImageCall(lua_State* L, const RenderRequest& request)
{
    lua_pushvalue(L, 2);
    lua_rawget(L, 1);
    lua_pushnumber(L, request.width);
    lua_pushnumber(L, request.height);
    lua_pushnumber(L, request.seqIndex);
}

RenderResult RenderWholeImage(const RenderRequest& request)
{
    RenderResult result;
    if (!AllocateResultPixels(request, result))
        return result;
    ProblemMapWriter problemMap(result.problemMap, request.width, request.height);

    // The byte decoders read this render's context, cancel flag included; it
    // outlives the interpreter, which is declared after it.
    const HostContext host = HostContextFor(request);
    LuaState lua(MemoryLimitFor(request, true), request.cancel, &request.onWait);
    std::string error;
    // Stands for errors of the call itself and for cancelling; PrepareWholeImage overwrites it
    // when it fails.
    ScriptErrorKind kind = ScriptErrorKind::Runtime;
    if (PrepareWholeImage(lua, request, host, error, kind))
    {
        lua_State* L = lua.get();
        PushWholeImageCall(L, request);
        // Asking for exactly three results makes Lua drop extra ones and fill missing ones with
        // nil, so the three top slots always exist and a nil channel reads as zeros.
        if (lua_pcall(L, 3, 3, 0) != LUA_OK)
            error = LuaErrorMessage(L);
        else
        {
            const int top = lua_gettop(L);
            unsigned char* pixels = result.pixels.data.get();
            PixelProblems problems;
            problems.map = request.keepProblems ? &problemMap : nullptr;
            problems.keep = request.keepProblems;
            // Blue first, as the results are popped from the top.
            if (!ReadChannel(L, top, 2, request, pixels, problems) || !ReadChannel(L, top - 1, 1, request, pixels, problems)
                || !ReadChannel(L, top - 2, 0, request, pixels, problems))
                error = "cancelled";
            result.problems = problems.Totals();
        }
    }
    // Read after the work, so a flag raised after the last row marks the result cancelled even
    // though error is empty.
    result.cancelled = CancelRequested(request);
    std::vector<ScriptError> errors;
    if (!error.empty())
        errors.push_back(MakeScriptError(kind, MessageFromBytes(error), true, request.scriptText));
    SetResultErrors(request, std::move(errors), result);
    return result;
}
