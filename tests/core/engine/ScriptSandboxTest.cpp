// The sandbox as a script meets it: what is refused and how it reads, the
// files it may still read, and the process state no script may change.

#include "core/engine/LuaState.h"
#include "LuaChunkTestUtil.h"
#include "core/engine/ScriptSandbox.h"

#include "../../TempDir.h"
#include "RenderTestUtil.h"
#include "SandboxTestUtil.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstring>

namespace
{

namespace fs = std::filesystem;

// Runs as a C function under lua_pcall, so a Lua error raised while the libraries open ends up as
// a status code instead of a panic. It takes no arguments and leaves no results.
int OpenSandboxedLibraries(lua_State* L)
{
    luaL_openlibs(L);
    GuardCancelHook(L);
    GuardProcessLocale(L);
    InstallSandbox(L);
    return 0;
}

// One sandboxed interpreter; Run gives a chunk's results joined by "|", or
// "error: " and the message.
class SandboxedLua
{
public:
    SandboxedLua() : lua(size_t(64) << 20, nullptr)
    {
        // A failed setup leaves ready false rather than throwing from the constructor; the first
        // Run then reports it.
        lua_pushcfunction(lua.get(), OpenSandboxedLibraries);
        ready = lua_pcall(lua.get(), 0, 0, 0) == LUA_OK;
    }

    // The interpreter outlives each call, so globals and the default input file set by one chunk
    // are still there for the next.
    std::string Run(const std::string& code)
    {
        if (!ready)
            return "error: no interpreter";
        // The leading = makes Lua use the rest of the chunk name as it stands, so messages start
        // with "test:1:".
        return RunChunk(lua.get(), code, "=test");
    }

private:
    LuaState lua;
    bool ready = false;
};

class ScriptSandbox : public testing::Test
{
protected:
    TempDir folder;
    TempDir away;
    // A pointer, because the working folder is entered in SetUp once the files exist and left in
    // TearDown, before the members holding the two folders are destroyed.
    std::unique_ptr<WorkingFolder> here;
    std::string base;  // the working folder as the process spells it

    void SetUp() override
    {
        WriteBytes(folder.path / "data.txt", "inside\nsecond line\n");
        fs::create_directory(folder.path / "sub");
        WriteBytes(away.path / "secret.txt", "secret");
        WriteBytes(away.path / "secret.lua", "return 'secret'");
        here.reset(new WorkingFolder(folder.path));
        // Asked of the process after the move, since the system may spell the folder differently
        // from folder.path, for instance when a link in the path has been resolved.
        base = fs::current_path().string();
    }
    void TearDown() override { here.reset(); }
};

}  // namespace

// Works on the spelling alone: more.txt, x and y do not exist, yet their paths are accepted. Going
// down adds a level and .. takes one away, and the walk must not drop below the working folder at
// any step. So sub/.. ends at ".", while sub/../../name/data.txt goes 1, 0, -1 and is refused
// although it would end inside again.
TEST_F(ScriptSandbox, PathsAreWorkedOutByNameAndRefusedWhenTheyLeaveEvenToComeBack)
{
    const std::string name = fs::path(base).filename().string();
    const struct
    {
        std::string path;
        const char* relative;  // nullptr: refused
    } cases[] = {
        {"data.txt", "data.txt"},
        {"./sub//more.txt", "sub/more.txt"},
        {"sub/../data.txt", "data.txt"},
        {"sub/./x/../y/", "sub/y"},
        {".", "."},
        {"sub/..", "."},
        {base + "/data.txt", "data.txt"},
        {base, "."},
        {"..", nullptr},
        {"sub/../../" + name + "/data.txt", nullptr},
        {"/etc/passwd", nullptr},
        {"/x/y/../.." + base + "/data.txt", nullptr},
        {base + "/../" + name + "/data.txt", nullptr},
        {base + "/sub/../../" + name, nullptr},
        {"", nullptr},
    };
    for (const auto& entry : cases)
    {
        std::string relative;
        const bool inside = SandboxRelativePath(entry.path.c_str(), relative);
        EXPECT_EQ(inside, entry.relative != nullptr) << entry.path;
        // Both conditions count: after a wrong acceptance entry.relative is null, and comparing a
        // std::string with a null pointer is undefined.
        if (inside && entry.relative != nullptr)
        {
            EXPECT_EQ(relative, entry.relative) << entry.path;
        }
    }
}

// Five calls times eleven paths, each expecting the same sentence with just the call and the path
// as typed filled in. A difference, such as a system error text for a missing file, would tell a
// script what exists outside.
TEST_F(ScriptSandbox, EveryRefusalReadsAlikeWhateverLiesOutside)
{
    const std::string name = fs::path(base).filename().string();
    fs::create_symlink(away.path / "secret.txt", folder.path / "to-file");
    fs::create_symlink(away.path / "missing.txt", folder.path / "to-missing");
    fs::create_symlink(away.path / "secret.txt" / "x", folder.path / "to-not-a-folder");
    fs::create_symlink("../" + away.path.filename().string() + "/secret.txt", folder.path / "up-and-out");
    // An outside file that exists, one that does not, one under a file, each
    // reached by name, by a come-back path and through a link.
    const std::string outside[] = {
        (away.path / "secret.txt").string(),
        (away.path / "missing.txt").string(),
        (away.path / "secret.txt" / "x").string(),
        "/x/y/../.." + base + "/data.txt",
        "/etc/passwd/../.." + base + "/data.txt",
        base + "/../" + name + "/data.txt",
        "sub/../../" + name + "/data.txt",
        "to-file",
        "to-missing",
        "to-not-a-folder",
        "up-and-out",
    };
    const struct
    {
        const char* call;
        const char* code;
    } calls[] = {
        {"io.open", "return io.open(NAME)"},
        {"io.lines", "for line in io.lines(NAME) do end"},
        {"io.input", "return io.input(NAME)"},
        {"dofile", "return dofile(NAME)"},
        {"loadfile", "return loadfile(NAME)"},
    };
    SandboxedLua lua;
    for (const auto& call : calls)
        for (const std::string& path : outside)
        {
            std::string code = call.code;
            code.replace(code.find("NAME"), 4, "'" + path + "'");
            EXPECT_EQ(lua.Run(code), "error: test:1: " + std::string(call.call) + " of \"" + path
                                         + "\" is not allowed in the sandbox: only files under the working folder "
                                           "can be read");
        }
}

TEST_F(ScriptSandbox, FilesUnderTheFolderReadAsFromTheirOwnHandle)
{
    WriteBytes(folder.path / "chunk.lua", "#!/usr/bin/lua\nlocal a = ...\nreturn 'chunk ran'\n");
    WriteBytes(folder.path / "broken.lua", "#!/usr/bin/lua\n\nerror('here')\n");
    fs::create_symlink("../data.txt", folder.path / "sub" / "link");
    // data.txt starts with "inside" and a newline, so after the first line seek gives 7, and four
    // bytes from offset 2 are "side". Reading by the formats 1 and '*l' splits that line into "i"
    // and "nside", which the chunk joins again.
    const struct
    {
        const char* code;
        const char* results;
    } cases[] = {
        {"local f = io.open('data.txt') return io.type(f), f:read('*l'), f:seek(), f:read('*a'), f:close(), "
         "io.type(f)",
         "file|inside|7|second line\n|true|closed file"},
        {"local f = io.open('sub/../data.txt', 'rb') f:seek('set', 2) return f:read(4)", "side"},
        {"local t = {} for line in io.open('data.txt'):lines() do t[#t + 1] = line end return #t, t[2]",
         "2|second line"},
        {"local t = {} for a, b in io.lines('data.txt', 1, '*l') do t[#t + 1] = a .. b end return t[1], t[2]",
         "inside|second line"},
        {"io.input('sub/link') return io.read('*l')", "inside"},
        {"return loadfile('chunk.lua')()", "chunk ran"},
        {"return dofile('chunk.lua')", "chunk ran"},
        {"return loadfile('broken.lua')", "function: builtin"},
        {"return pcall(dofile, 'broken.lua')", "false|broken.lua:3: here"},
        {"return loadfile('missing.lua')", "nil|cannot open missing.lua: No such file or directory"},
        {"return io.open('missing.txt')", "nil|missing.txt: No such file or directory|2"},
        {"return pcall(io.lines, 'missing.txt')", "false|cannot open file 'missing.txt' (No such file or directory)"},
        {"return pcall(io.open, 'data.txt', 'rx')", "false|bad argument #2 to 'io.open' (invalid mode)"},
        {"local e = {} local f = loadfile('chunk.lua', 't', e) return f ~= nil, e ~= _G", "true|true"},
    };
    SandboxedLua lua;
    for (const auto& entry : cases)
    {
        std::string results = lua.Run(entry.code);
        // A function prints with an address or number that varies, so a result starting with
        // "function: " is reduced to one fixed text before comparing.
        if (std::strcmp(entry.results, "function: builtin") == 0 && results.rfind("function: ", 0) == 0)
            results = "function: builtin";
        EXPECT_EQ(results, entry.results) << entry.code;
    }
}

TEST_F(ScriptSandbox, ALinkSwappedBetweenInsideAndOutsideIsNeverFollowedOut)
{
    fs::create_symlink("data.txt", folder.path / "swap");
    LinkSwapper swapper(folder.path / "swap", {"data.txt", (away.path / "secret.txt").string()});
    SandboxedLua lua;
    // Every open reads the inside file or is refused; none may read outside.
    const std::string counts = lua.Run("local inside, refused, outside = 0, 0, 0\n"
                                       "for i = 1, 10000 do\n"
                                       "  local ok, f = pcall(io.open, 'swap')\n"
                                       "  if not ok then refused = refused + 1\n"
                                       "  else\n"
                                       "    local text = f:read('*a') f:close()\n"
                                       "    if text == 'secret' then outside = outside + 1\n"
                                       "    elseif text:sub(1, 6) == 'inside' then inside = inside + 1 end\n"
                                       "  end\n"
                                       "end\n"
                                       "return outside, inside + refused\n");
    EXPECT_EQ(counts, "0|10000") << swapper.swaps.load() << " swaps";
}

TEST(ScriptLocale, ScriptsReadTheProcessLocaleButCannotChangeIt)
{
    // With a null name setlocale just reports the present setting. The answer is copied at once,
    // because a later call may overwrite the storage it points to.
    const std::string before = std::setlocale(LC_ALL, nullptr);
    const std::string numeric = std::setlocale(LC_NUMERIC, nullptr);
    // Any locale other than the present one: these two exist everywhere.
    const std::string other = before == "C" ? "C.UTF-8" : "C";
    // The chunk folds its locale checks into the first channel and the decimal point into the
    // second. The constant 7 in the third tells a finished script from an image left blank.
    const wxString body = "local changed = os.setlocale('" + other + "')\n"
                          "local numeric = os.setlocale('" + other + "', 'numeric')\n"
                          "local fromEnvironment = os.setlocale('')\n"
                          "local same = os.setlocale('" + before + "')\n"
                          "local ok = changed == nil and numeric == nil and fromEnvironment == nil\n"
                          "  and same == '" + before + "' and os.setlocale() == '" + before + "'\n"
                          "  and os.setlocale(nil, 'numeric') == '" + numeric + "'\n"
                          "  and not pcall(os.setlocale, 'C', 'everything')\n"
                          "return ok and 1 or 0, tostring(1.5) == '1.5' and 1 or 0, 7\n";
    for (bool sandbox : {false, true})
    {
        // Four bands at once, as in the window.
        RenderRequest request = MakeRequest(body, 16, 16);
        request.sandbox = sandbox;
        const RenderResult result = RenderScript(request);
        ASSERT_FALSE(result.scriptError) << result.messageText;
        // Rows 0, 5, 10 and 15 lie in different quarters of the 16 rows, so a band that behaved
        // differently would show.
        for (int y : {0, 5, 10, 15})
            EXPECT_EQ(PixelAt(result, 3, y), (std::array<int, 3>{1, 1, 7})) << "row " << y << ", sandbox " << sandbox;
        EXPECT_EQ(std::setlocale(LC_ALL, nullptr), before);
    }
}
