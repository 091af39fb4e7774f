#include "core/engine/LuaState.h"

#include "core/engine/ScriptRandom.h"
#include "core/engine/ScriptSandbox.h"
#include "core/engine/SliceWatch.h"

#include <wx/strconv.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace
{

const char kCancelledMessage[] = "cancelled";

void* LimitedAlloc(void* ud, void* ptr, size_t osize, size_t nsize)
{
    auto* context = static_cast<LuaStateContext*>(ud);
    if (ptr == nullptr)
        osize = 0;  // Lua passes the object type here for new blocks
    if (nsize == 0)
    {
        std::free(ptr);
        context->used -= osize;
        return nullptr;
    }
    if (context->limit != 0 && nsize > osize)
    {
        const size_t growth = nsize - osize;
        if (growth > context->limit || context->used > context->limit - growth)
            return nullptr;
    }
    void* block = std::realloc(ptr, nsize);
    if (block != nullptr)
    {
        context->used = context->used - osize + nsize;
        if (context->used > context->peak)
            context->peak = context->used;
    }
    return block;
}

int Panic(lua_State* L)
{
    size_t length = 0;
    const char* message = lua_tolstring(L, -1, &length);
    std::fprintf(stderr, "unprotected error in the script interpreter: %.*s\n",
                 static_cast<int>(std::min(length, kMaxErrorTextBytes)), message != nullptr ? message : "(no message)");
    return 0;  // Lua aborts after this
}

struct PrepareArgs
{
    RegisterHostFunctions registerHost;
    const HostContext* context;
    const std::string* scriptBytes;
    bool sandbox;
    bool sliceWatch;
};

// os.exit ends the program, as the script asks. The C library's exit would
// run the exit handlers on a worker thread while the other bands still use
// the program's objects, which crashed; this ends the process at once with
// the status, after flushing standard output and error.
int ScriptExit(lua_State* L)
{
    int status = EXIT_SUCCESS;
    if (lua_isboolean(L, 1))
        status = lua_toboolean(L, 1) ? EXIT_SUCCESS : EXIT_FAILURE;
    else
    {
        int isNumber = 0;
        const lua_Integer code = lua_tointegerx(L, 1, &isNumber);
        if (isNumber)
            status = static_cast<int>(code);
    }
    std::fflush(nullptr);
    std::_Exit(status);
}

int PrepareProtected(lua_State* L)
{
    const auto* args = static_cast<const PrepareArgs*>(lua_touserdata(L, 1));
    lua_settop(L, 0);
    luaL_openlibs(L);
    InstallScriptRandom(L);
    lua_getglobal(L, "os");
    lua_pushcfunction(L, ScriptExit);
    lua_setfield(L, -2, "exit");
    lua_pop(L, 1);
    GuardCancelHook(L);
    GuardProcessLocale(L);
    if (args->sandbox)
        InstallSandbox(L);
    args->registerHost(L, *args->context);
    if (args->sliceWatch)
        InstallSliceWatch(L);
    // Interned now, so raising it later needs no allocation.
    lua_pushstring(L, kCancelledMessage);
    lua_setfield(L, LUA_REGISTRYINDEX, "tintlathe.cancelled");

    const std::string& text = *args->scriptBytes;
    const bool compiled = luaL_loadbuffer(L, text.data(), text.size(), text.c_str()) == LUA_OK;
    if (compiled)
    {
        lua_pcall(L, 0, LUA_MULTRET, 0);
        lua_settop(L, 0);
        lua_pushnil(L);
    }
    else
    {
        // The compiler's message, kept below the results.
        lua_insert(L, 1);
        lua_settop(L, 1);
    }
    lua_rawgeti(L, LUA_REGISTRYINDEX, LUA_RIDX_GLOBALS);
    lua_pushstring(L, "script");
    return 3;
}

}  // namespace

void CancelHook(lua_State* L, lua_Debug*)
{
    void* ud = nullptr;
    lua_getallocf(L, &ud);
    auto* context = static_cast<LuaStateContext*>(ud);
    if (context->onWait != nullptr)
    {
        const auto now = std::chrono::steady_clock::now();
        if (now - context->lastWait >= std::chrono::milliseconds(3))
        {
            context->lastWait = now;
            (*context->onWait)();
        }
    }
    const bool abandoned = context->abandon != nullptr
                           && (lua_sliceeffect(L) != 0 || context->abandon->load(std::memory_order_relaxed));
    if (abandoned || (context->cancel != nullptr && context->cancel->load(std::memory_order_relaxed)))
    {
        // Fire at every instruction from now on, so a script that catches the
        // error with pcall is stopped again in the frame outside it.
        lua_sethook(L, CancelHook, LUA_MASKCOUNT, 1);
        RaiseCancelled(L);
    }
}

void LuaStateCloser::operator()(lua_State* L) const
{
    lua_close(L);
}

LuaState::LuaState(size_t memoryLimit, const std::atomic<bool>* cancel, const std::function<void()>* onWait)
    : context(new LuaStateContext)
{
    context->limit = memoryLimit;
    context->cancel = cancel;
    if (onWait != nullptr && *onWait)
    {
        context->onWait = onWait;
        context->lastWait = std::chrono::steady_clock::now();
    }
    state.reset(lua_newstate(LimitedAlloc, context.get()));
    if (!state)
        return;
    lua_atpanic(state.get(), Panic);
    lua_sethook(state.get(), CancelHook, LUA_MASKCOUNT, kCancelHookCount);
}

bool PrepareScript(lua_State* L, RegisterHostFunctions registerHost, const HostContext& context,
                   const std::string& scriptBytes, std::string& errorText, std::string& compileError,
                   bool sandbox, bool sliceWatch)
{
    PrepareArgs args{registerHost, &context, &scriptBytes, sandbox, sliceWatch};
    compileError.clear();
    lua_settop(L, 0);
    lua_pushcfunction(L, PrepareProtected);
    lua_pushlightuserdata(L, &args);
    if (lua_pcall(L, 1, 3, 0) != LUA_OK)
    {
        errorText = LuaErrorMessage(L);
        lua_settop(L, 0);
        return false;
    }
    // [compile message or nil, globals, "script"]: the message is read here,
    // outside the protected call, as a C++ string may throw.
    if (!lua_isnil(L, 1))
    {
        lua_pushvalue(L, 1);
        compileError = LuaErrorMessage(L);
        lua_pop(L, 1);
    }
    lua_remove(L, 1);
    return true;
}

std::string CutErrorText(const char* text, size_t length)
{
    if (length <= kMaxErrorTextBytes)
        return std::string(text, length);
    size_t keep = kMaxErrorTextBytes;
    // Not inside a UTF-8 sequence: one cut in two would leave the whole
    // message undecodable in a UTF-8 locale.
    for (int back = 0; back < 3 && (static_cast<unsigned char>(text[keep]) & 0xC0) == 0x80; ++back)
        --keep;
    // In the locale's own encoding, as the message is decoded with it.
    static const std::string ellipsis = [] {
        const wxString character(wxUniChar(0x2026));
        const wxScopedCharBuffer bytes = character.mb_str(wxConvLibc);
        return bytes.length() > 0 ? std::string(bytes.data(), bytes.length()) : std::string("...");
    }();
    std::string cut(text, keep);
    cut += ellipsis + " (" + std::to_string(length - keep) + " more bytes)";
    return cut;
}

std::string LuaErrorMessage(lua_State* L)
{
    switch (lua_type(L, -1))
    {
    case LUA_TSTRING:
    {
        size_t length = 0;
        const char* text = lua_tolstring(L, -1, &length);
        return CutErrorText(text, length);
    }
    case LUA_TNUMBER:
    {
        // Formatted here: converting on the Lua side would allocate, which
        // may fail unprotected when the interpreter is out of memory.
        char text[64];
        std::snprintf(text, sizeof(text), LUA_NUMBER_FMT, lua_tonumber(L, -1));
        return text;
    }
    default:
        return std::string("(error object is a ") + luaL_typename(L, -1) + " value)";
    }
}

int RaiseCancelled(lua_State* L)
{
    lua_pushstring(L, kCancelledMessage);
    return lua_error(L);
}

std::string ToScriptBytes(const wxString& text)
{
    std::string bytes;
    bytes.reserve(text.length());
    for (wxString::const_iterator it = text.begin(); it != text.end(); ++it)
    {
        const wxUint32 code = static_cast<wxUint32>((*it).GetValue());
        bytes.push_back(code < 128 ? static_cast<char>(code) : '_');
    }
    return bytes;
}

wxString MessageFromBytes(const std::string& bytes)
{
    if (bytes.empty())
        return wxString();
    wxString text(bytes.data(), wxConvLibc, bytes.size());
    if (text.empty())
        text = wxString(bytes.data(), wxConvISO8859_1, bytes.size());
    return text;
}
