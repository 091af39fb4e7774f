// Keeps docs/script-guide.md honest: its function headings match what the
// engine registers, and every picture it shows is one that
// scripts/make-guide-images.sh renders, from a script that exists.

#include "core/files/NumberedFileName.h"
#include "core/engine/HostFunctions.h"
#include "core/engine/LuaState.h"
#include "ShellOutcome.h"
#include "../TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace
{

const std::filesystem::path kRoot(TINTLATHE_SOURCE_DIR);

std::string ReadText(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// The names in the table C after the engine's own registration.
std::set<std::string> RegisteredNames(RegisterHostFunctions registerSet)
{
    std::set<std::string> names;
    const HostContext context;  // read by no call here
    lua_State* L = luaL_newstate();
    if (L == nullptr)
        return names;
    registerSet(L, context);
    lua_getglobal(L, "C");
    lua_pushnil(L);
    while (lua_next(L, -2) != 0)
    {
        if (lua_type(L, -2) == LUA_TSTRING)
            names.insert(lua_tostring(L, -2));
        lua_pop(L, 1);
    }
    lua_close(L);
    return names;
}

// Every `C.Name(` written in a Markdown heading of the guide.
std::set<std::string> DocumentedNames(const std::string& guide)
{
    std::set<std::string> names;
    const std::regex call("`C\\.([A-Za-z0-9_]+)\\(");
    for (const std::string& line : Lines(guide))
    {
        if (line.empty() || line[0] != '#')
            continue;
        for (std::sregex_iterator it(line.begin(), line.end(), call), end; it != end; ++it)
            names.insert((*it)[1]);
    }
    return names;
}

std::vector<std::string> Words(const std::string& line)
{
    std::vector<std::string> words;
    std::istringstream in(line);
    for (std::string word; in >> word;)
    {
        word.erase(std::remove(word.begin(), word.end(), '"'), word.end());
        words.push_back(word);
    }
    return words;
}

struct RenderLine
{
    std::string script;
    std::set<std::string> images;  // file names written into docs/images
};

// The `render STATUS OUTPUT SCRIPT OPTIONS...` calls of the image script,
// with the file names each one writes, numbered as the renderer numbers them.
std::vector<RenderLine> RenderLines(const std::string& shellScript)
{
    std::vector<RenderLine> renders;
    for (const std::string& line : Lines(shellScript))
    {
        const std::vector<std::string> words = Words(line);
        if (words.size() < 4 || words[0] != "render")
            continue;
        RenderLine render;
        render.script = words[3];
        std::string output = words[2];
        const std::string outFolder = "$out/";
        if (output.compare(0, outFolder.size(), outFolder) == 0)
            output = output.substr(outFolder.size());
        bool sequence = false;
        long index = 0, first = 0, end = 100;
        for (size_t k = 4; k < words.size(); ++k)
        {
            if (words[k] == "--sequence")
                sequence = true;
            else if (k + 1 < words.size() && words[k] == "--index")
                index = std::stol(words[k + 1]);
            else if (k + 1 < words.size() && words[k] == "--min")
                first = std::stol(words[k + 1]);
            else if (k + 1 < words.size() && words[k] == "--max")
                end = std::stol(words[k + 1]);
        }
        if (!sequence)
        {
            first = index;
            end = index + 1;
        }
        const NumberedFileName name{wxString(output)};
        // A sequence always renders its first index, even when max <= min.
        for (long i = first; i < std::max(end, first + 1); ++i)
            render.images.insert(name.NameFor(static_cast<int32_t>(i)).ToStdString());
        renders.push_back(render);
    }
    return renders;
}

}  // namespace

TEST(ScriptGuide, HeadingsNameExactlyTheRegisteredHostFunctions)
{
    const std::string guide = ReadText(kRoot / "docs" / "script-guide.md");
    ASSERT_FALSE(guide.empty());
    std::set<std::string> registered = RegisteredNames(RegisterPixelHostFunctions);
    const std::set<std::string> wholeImage = RegisteredNames(RegisterWholeImageHostFunctions);
    ASSERT_FALSE(registered.empty());
    ASSERT_FALSE(wholeImage.empty());
    registered.insert(wholeImage.begin(), wholeImage.end());
    // Both ways: an undocumented function, and a heading for one that is gone.
    EXPECT_EQ(DocumentedNames(guide), registered);
}

TEST(ScriptGuide, EveryPictureIsRenderedByTheImageScriptFromAnExistingScript)
{
    const std::string guide = ReadText(kRoot / "docs" / "script-guide.md");
    const std::vector<RenderLine> renders = RenderLines(ReadText(kRoot / "scripts" / "make-guide-images.sh"));
    ASSERT_FALSE(renders.empty());

    std::set<std::string> rendered;
    for (const RenderLine& render : renders)
    {
        EXPECT_TRUE(std::filesystem::is_regular_file(kRoot / render.script)) << render.script;
        rendered.insert(render.images.begin(), render.images.end());
    }

    const std::regex picture("!\\[[^\\]]*\\]\\(images/([^)]+)\\)");
    size_t pictures = 0;
    for (std::sregex_iterator it(guide.begin(), guide.end(), picture), end; it != end; ++it, ++pictures)
    {
        const std::string image = (*it)[1];
        EXPECT_EQ(rendered.count(image), 1u) << image << " is not made by scripts/make-guide-images.sh";
        EXPECT_TRUE(std::filesystem::is_regular_file(kRoot / "docs" / "images" / image)) << image;
    }
    EXPECT_GT(pictures, 0u);
}

// The guide's example traces are what the renderer prints for them: each
// ```sh block with a --trace command and the ```text block after it.
TEST(ScriptGuide, ExampleTracesAreWhatTheRendererPrints)
{
    const std::vector<std::string> lines = Lines(ReadText(kRoot / "docs" / "script-guide.md"));
    const std::string program = "build/tintlathe-render ";
    TempDir scratch;
    size_t traces = 0;
    for (size_t i = 0; i + 3 < lines.size(); ++i)
    {
        if (lines[i] != "```sh" || lines[i + 1].compare(0, program.size(), program) != 0
            || lines[i + 1].find("--trace") == std::string::npos)
            continue;
        const std::string command = lines[i + 1];
        size_t k = i + 2;
        while (k < lines.size() && lines[k] != "```text")
            ++k;
        std::string expected;
        for (++k; k < lines.size() && lines[k] != "```"; ++k)
            expected += lines[k] + "\n";
        ++traces;
        const std::string out = scratch.File("trace.txt").ToStdString();
        const Outcome outcome = RunShell(kRoot.string(),
                                         "'" TINTLATHE_RENDER "' " + command.substr(program.size()) + " >'" + out + "'",
                                         scratch.File("errors.txt").ToStdString());
        EXPECT_EQ(outcome.status, 0) << command << "\n" << outcome.errors;
        EXPECT_EQ(ReadText(out), expected) << command;
    }
    EXPECT_GT(traces, 0u);
}
