#include "core/engine/ScriptSandbox.h"

extern "C" {
#include <lauxlib.h>
}

#include "core/platform/OpenBeneath.h"

#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace
{

// Raising happens only in these C-style frames: a Lua error is a longjmp
// that would skip C++ destructors.
int RaiseWithPlace(lua_State* L, const char* text)
{
    luaL_where(L, 1);
    lua_pushstring(L, text);
    lua_concat(L, 2);
    return lua_error(L);
}

int RefuseSetHook(lua_State* L)
{
    return RaiseWithPlace(L, "debug.sethook cannot be used: the hook is how Tintlathe stops a script");
}

// Upvalue 1: the call's name.
int Refuse(lua_State* L)
{
    luaL_where(L, 1);
    lua_pushfstring(L, "%s is not allowed in the sandbox", lua_tostring(L, lua_upvalueindex(1)));
    lua_concat(L, 2);
    return lua_error(L);
}

int RefusePath(lua_State* L, const char* call, const char* name)
{
    luaL_where(L, 1);
    lua_pushfstring(L, "%s of \"%s\" is not allowed in the sandbox: only files under the working folder can be read",
                    call, name);
    lua_concat(L, 2);
    return lua_error(L);
}

// Calls upvalue 1 with the arguments as they are now; returns all results.
int CallOriginal(lua_State* L)
{
    lua_pushvalue(L, lua_upvalueindex(1));
    lua_insert(L, 1);
    lua_call(L, lua_gettop(L) - 1, LUA_MULTRET);
    return lua_gettop(L);
}

// A frame of its own: the strings here must be gone before any Lua error.
BeneathFile OpenForScript(const char* name) noexcept
{
    try
    {
        std::string relative;
        if (!SandboxRelativePath(name, relative))
        {
            BeneathFile refused;
            refused.outside = true;
            return refused;
        }
        return OpenBeneath(relative);
    }
    catch (const std::exception&)
    {
        BeneathFile failed;
        failed.error = ENOMEM;
        return failed;
    }
}

int CloseScriptFile(lua_State* L)
{
    auto* stream = static_cast<luaL_Stream*>(luaL_checkudata(L, 1, LUA_FILEHANDLE));
    const int status = std::fclose(stream->f);
    return luaL_fileresult(L, status == 0, nullptr);
}

void CloseNow(luaL_Stream* stream)
{
    if (stream->closef == nullptr)
        return;
    stream->closef = nullptr;
    std::fclose(stream->f);
}

// Pushes a file handle like io.open's for `name`, opened once beneath the
// working folder, and returns 0; or returns the errno, a closed handle
// pushed. A name outside the folder raises the refusal. The handle exists
// before the file is opened, so running out of memory leaks no descriptor.
int PushScriptFile(lua_State* L, const char* call, const char* name)
{
    auto* stream = static_cast<luaL_Stream*>(lua_newuserdata(L, sizeof(luaL_Stream)));
    stream->f = nullptr;
    stream->closef = nullptr;
    luaL_setmetatable(L, LUA_FILEHANDLE);
    const BeneathFile opened = OpenForScript(name);
    if (opened.outside)
        return RefusePath(L, call, name);
    if (opened.file == nullptr)
        return opened.error != 0 ? opened.error : EIO;
    stream->f = opened.file;
    stream->closef = CloseScriptFile;
    return 0;
}

int RaiseCannotOpen(lua_State* L, const char* name, int error)
{
    return luaL_error(L, "cannot open file '%s' (%s)", name, std::strerror(error));
}

int SandboxOpen(lua_State* L)
{
    const char* name = luaL_checkstring(L, 1);
    const char* mode = luaL_optstring(L, 2, "r");
    if (mode[0] != 'r' || std::strchr(mode, '+') != nullptr)
    {
        luaL_where(L, 1);
        lua_pushfstring(L, "io.open with mode \"%s\" is not allowed in the sandbox: files can only be read", mode);
        lua_concat(L, 2);
        return lua_error(L);
    }
    luaL_argcheck(L, std::strspn(mode + 1, "b") == std::strlen(mode + 1), 2, "invalid mode");
    const int error = PushScriptFile(L, "io.open", name);
    if (error == 0)
        return 1;
    errno = error;
    return luaL_fileresult(L, 0, name);
}

// Upvalue 1: the iterator of file:lines, upvalue 2: the file, closed at the
// end as io.lines closes the file it opened.
int ReadLinesThenClose(lua_State* L)
{
    lua_settop(L, 0);
    lua_pushvalue(L, lua_upvalueindex(1));
    lua_call(L, 0, LUA_MULTRET);
    if (lua_gettop(L) > 0 && !lua_isnil(L, 1))
        return lua_gettop(L);
    CloseNow(static_cast<luaL_Stream*>(lua_touserdata(L, lua_upvalueindex(2))));
    return 0;
}

// io.lines([name, ...]). Upvalue 1: the original, for standard input.
int SandboxLines(lua_State* L)
{
    if (lua_isnoneornil(L, 1))
        return CallOriginal(L);
    const char* name = luaL_checkstring(L, 1);
    const int error = PushScriptFile(L, "io.lines", name);
    if (error != 0)
        return RaiseCannotOpen(L, name, error);
    lua_replace(L, 1);
    const int top = lua_gettop(L);
    lua_getfield(L, 1, "lines");
    for (int i = 1; i <= top; ++i)
        lua_pushvalue(L, i);
    lua_call(L, top, 1);
    lua_pushvalue(L, 1);
    lua_pushcclosure(L, ReadLinesThenClose, 2);
    return 1;
}

// io.input([file]). Upvalue 1: the original, given the opened handle.
int SandboxInput(lua_State* L)
{
    if (lua_type(L, 1) != LUA_TSTRING && lua_type(L, 1) != LUA_TNUMBER)
        return CallOriginal(L);
    const char* name = lua_tostring(L, 1);
    const int error = PushScriptFile(L, "io.input", name);
    if (error != 0)
        return RaiseCannotOpen(L, name, error);
    lua_replace(L, 1);
    lua_settop(L, 1);
    return CallOriginal(L);
}

// As the interpreter reads a file to load: a UTF-8 byte order mark and a
// first line starting with '#' are skipped, the line still counted.
struct ChunkReader
{
    FILE* file;
    size_t pending;
    char buffer[BUFSIZ];
};

const char* ReadChunk(lua_State*, void* data, size_t* size)
{
    auto* reader = static_cast<ChunkReader*>(data);
    if (reader->pending > 0)
    {
        *size = reader->pending;
        reader->pending = 0;
        return reader->buffer;
    }
    if (std::feof(reader->file))
        return nullptr;
    *size = std::fread(reader->buffer, 1, sizeof(reader->buffer), reader->file);
    return reader->buffer;
}

void StartChunk(ChunkReader& reader)
{
    static const char bom[] = "\xEF\xBB\xBF";
    reader.pending = 0;
    int c = std::getc(reader.file);
    for (const char* p = bom; *p != '\0' && c != EOF && c == static_cast<unsigned char>(*p); ++p)
    {
        reader.buffer[reader.pending++] = static_cast<char>(c);
        c = std::getc(reader.file);
    }
    if (reader.pending == 3)
        reader.pending = 0;
    if (reader.pending == 0 && c == '#')
    {
        while (c != EOF && c != '\n')
            c = std::getc(reader.file);
        reader.buffer[reader.pending++] = '\n';
        c = c == EOF ? EOF : std::getc(reader.file);
    }
    if (c != EOF)
        reader.buffer[reader.pending++] = static_cast<char>(c);
}

// Loads the file `name` as text, read through a handle opened beneath the
// working folder; leaves the chunk, or the message, on the stack.
int LoadScriptFile(lua_State* L, const char* call, const char* name)
{
    const int error = PushScriptFile(L, call, name);
    const int handle = lua_gettop(L);
    if (error != 0)
    {
        lua_pushfstring(L, "cannot open %s: %s", name, std::strerror(error));
        lua_remove(L, handle);
        return LUA_ERRFILE;
    }
    auto* stream = static_cast<luaL_Stream*>(lua_touserdata(L, handle));
    lua_pushfstring(L, "@%s", name);
    ChunkReader reader;
    reader.file = stream->f;
    StartChunk(reader);
    int status = lua_load(L, ReadChunk, &reader, lua_tostring(L, -1), "t");
    if (std::ferror(stream->f))
    {
        lua_settop(L, handle + 1);
        lua_pushfstring(L, "cannot read %s", name);
        status = LUA_ERRFILE;
    }
    CloseNow(stream);
    lua_remove(L, handle + 1);
    lua_remove(L, handle);
    return status;
}

// load(chunk [, name [, mode [, env]]]): the mode becomes "t".
int TextOnlyLoad(lua_State* L)
{
    if (lua_gettop(L) < 2)
        lua_settop(L, 2);
    lua_pushstring(L, "t");
    if (lua_gettop(L) > 3)
        lua_replace(L, 3);
    return CallOriginal(L);
}

// loadfile([name [, mode [, env]]]): text only; standard input through the
// original (upvalue 1).
int SandboxLoadFile(lua_State* L)
{
    if (lua_isnoneornil(L, 1))
    {
        lua_settop(L, lua_gettop(L) < 1 ? 1 : lua_gettop(L));
        lua_pushstring(L, "t");
        if (lua_gettop(L) > 2)
            lua_replace(L, 2);
        return CallOriginal(L);
    }
    const char* name = luaL_checkstring(L, 1);
    const bool env = !lua_isnone(L, 3);
    if (LoadScriptFile(L, "loadfile", name) != LUA_OK)
    {
        lua_pushnil(L);
        lua_insert(L, -2);
        return 2;
    }
    if (env)
    {
        lua_pushvalue(L, 3);
        if (lua_setupvalue(L, -2, 1) == nullptr)
            lua_pop(L, 1);
    }
    return 1;
}

// dofile([name]): text only, run like the original.
int SandboxDoFile(lua_State* L)
{
    const char* name = luaL_optstring(L, 1, nullptr);
    lua_settop(L, 1);
    const int status = name == nullptr ? luaL_loadfilex(L, nullptr, "t") : LoadScriptFile(L, "dofile", name);
    if (status != LUA_OK)
        return lua_error(L);
    lua_call(L, 0, LUA_MULTRET);
    return lua_gettop(L) - 1;
}

// os.setlocale([locale [, category]]): the locale is the process's, shared
// by every band and the window, and the user's; a script may read it, and a
// request for anything but what it already is cannot be honoured.
int QueryLocale(lua_State* L)
{
    static const int categories[] = {LC_ALL, LC_COLLATE, LC_CTYPE, LC_MONETARY, LC_NUMERIC, LC_TIME};
    static const char* const names[] = {"all", "collate", "ctype", "monetary", "numeric", "time", nullptr};
    const char* wanted = luaL_optstring(L, 1, nullptr);
    const int category = categories[luaL_checkoption(L, 2, "all", names)];
    const char* current = std::setlocale(category, nullptr);
    if (wanted != nullptr && (current == nullptr || std::strcmp(wanted, current) != 0))
        lua_pushnil(L);
    else
        lua_pushstring(L, current);
    return 1;
}

// The searcher that stands for every file-based one.
int RefuseRequire(lua_State* L)
{
    luaL_where(L, 2);
    lua_pushfstring(L, "require \"%s\" is not allowed in the sandbox: modules cannot be loaded from files",
                    luaL_checkstring(L, 1));
    lua_concat(L, 2);
    return lua_error(L);
}

// Replaces table[-1].field by a refusing function named "prefix.field".
void RefuseField(lua_State* L, const char* prefix, const char* field)
{
    lua_pushfstring(L, "%s.%s", prefix, field);
    lua_pushcclosure(L, Refuse, 1);
    lua_setfield(L, -2, field);
}

// Wraps table[-1].field (or a global when the table is the globals) in
// `wrapper`, the original as upvalue 1 and the name as upvalue 2.
void WrapField(lua_State* L, const char* field, const char* name, lua_CFunction wrapper)
{
    lua_getfield(L, -1, field);
    if (lua_isnil(L, -1))
    {
        lua_pop(L, 1);
        return;
    }
    lua_pushstring(L, name);
    lua_pushcclosure(L, wrapper, 2);
    lua_setfield(L, -2, field);
}

}  // namespace

bool SandboxRelativePath(const char* name, std::string& relative)
{
    namespace fs = std::filesystem;
    relative.clear();
    if (name == nullptr || name[0] == '\0')
        return false;
    const fs::path path(name);
    auto part = path.begin();
    if (path.has_root_path())
    {
        // Only the folder's own spelling leads in; "C:x" or "\x" never.
        std::error_code error;
        const fs::path base = fs::current_path(error);
        if (error || !path.is_absolute())
            return false;
        for (const fs::path& step : base)
        {
            if (part == path.end() || *part != step)
                return false;
            ++part;
        }
    }
    std::vector<std::string> steps;
    for (; part != path.end(); ++part)
    {
        const std::string step = part->string();
        if (step.empty() || step == ".")
            continue;
        if (step == "..")
        {
            if (steps.empty())
                return false;
            steps.pop_back();
            continue;
        }
        steps.push_back(step);
    }
    for (const std::string& step : steps)
        relative += (relative.empty() ? "" : "/") + step;
    if (relative.empty())
        relative = ".";
    return true;
}

void GuardCancelHook(lua_State* L)
{
    // The library table is shared with package.loaded.debug, so require
    // "debug" gives the guarded one too.
    lua_getglobal(L, "debug");
    if (lua_istable(L, -1))
    {
        lua_pushcfunction(L, RefuseSetHook);
        lua_setfield(L, -2, "sethook");
    }
    lua_pop(L, 1);
}

void GuardProcessLocale(lua_State* L)
{
    lua_getglobal(L, "os");
    if (lua_istable(L, -1))
    {
        lua_pushcfunction(L, QueryLocale);
        lua_setfield(L, -2, "setlocale");
    }
    lua_pop(L, 1);
}

void InstallSandbox(lua_State* L)
{
    // Library tables are changed in place, as package.loaded holds them too.
    lua_getglobal(L, "os");
    for (const char* field : {"execute", "exit", "getenv", "remove", "rename", "tmpname"})
        RefuseField(L, "os", field);
    lua_pop(L, 1);

    lua_getglobal(L, "io");
    for (const char* field : {"popen", "tmpfile", "output"})
        RefuseField(L, "io", field);
    lua_pushcfunction(L, SandboxOpen);
    lua_setfield(L, -2, "open");
    WrapField(L, "lines", "io.lines", SandboxLines);
    WrapField(L, "input", "io.input", SandboxInput);
    lua_pop(L, 1);

    lua_getglobal(L, "package");
    RefuseField(L, "package", "loadlib");
    // It opens files to tell whether they exist, anywhere.
    RefuseField(L, "package", "searchpath");
    lua_getfield(L, -1, "searchers");
    if (lua_istable(L, -1))
    {
        // The preload searcher stays; the Lua-file and C searchers go.
        lua_pushcfunction(L, RefuseRequire);
        lua_rawseti(L, -2, 2);
        lua_pushnil(L);
        lua_rawseti(L, -2, 3);
        lua_pushnil(L);
        lua_rawseti(L, -2, 4);
    }
    lua_pop(L, 1);
    lua_pushliteral(L, "");
    lua_setfield(L, -2, "cpath");
    lua_pushliteral(L, "");
    lua_setfield(L, -2, "path");
    lua_pop(L, 1);

    lua_getglobal(L, "debug");
    if (lua_istable(L, -1))
    {
        lua_pushnil(L);
        while (lua_next(L, -2) != 0)
        {
            lua_pop(L, 1);
            if (lua_type(L, -1) != LUA_TSTRING)
                continue;
            lua_pushvalue(L, -1);
            lua_pushfstring(L, "debug.%s", lua_tostring(L, -1));
            lua_pushcclosure(L, Refuse, 1);
            // Assigning an existing field during lua_next is allowed.
            lua_rawset(L, -4);
        }
    }
    lua_pop(L, 1);

    lua_rawgeti(L, LUA_REGISTRYINDEX, LUA_RIDX_GLOBALS);
    for (const char* field : {"load", "loadstring"})
        WrapField(L, field, field, TextOnlyLoad);
    WrapField(L, "loadfile", "loadfile", SandboxLoadFile);
    lua_pushcfunction(L, SandboxDoFile);
    lua_setfield(L, -2, "dofile");
    lua_pop(L, 1);
}
