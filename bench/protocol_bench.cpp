// The engine against the bare per-pixel protocol: four threads, one
// interpreter each, and per pixel a global lookup, eight pushes, a protected
// call and three conversions. Whatever the engine adds (cancel checks, host
// context, numbering) shows as the ratio. Runs alternate A B A B and the
// ratios are taken pair by pair. The CPU column compares processor time
// (std::clock), which other load on the machine disturbs less than wall time.
// Usage: protocol_bench [pairs]

#include "core/engine/ScriptEngine.h"

extern "C" {
#include <lauxlib.h>
#include <lua.h>
#include <lualib.h>
}

#include <wx/init.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace
{

using Clock = std::chrono::steady_clock;

double Milliseconds(Clock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

// One band of the bare protocol; returns false on a script error.
bool HarnessBand(const std::string& wrapped, int32_t width, int32_t height, int32_t first, int32_t end,
                 unsigned char* pixels)
{
    // Each band makes its own interpreter, because one Lua state must not be run by two threads at
    // once.
    lua_State* L = luaL_newstate();
    luaL_openlibs(L);
    // Loading only compiles the text; running the chunk is what defines the global function. A
    // syntax error skips the run and leaves ok false, so the pixel loop never starts.
    bool ok = luaL_loadstring(L, wrapped.c_str()) == LUA_OK && lua_pcall(L, 0, LUA_MULTRET, 0) == LUA_OK;
    // Drops any results or error message, so the pixel loop starts with an empty stack.
    lua_settop(L, 0);
    const float nt = 0.0f;
    for (int32_t y = first; ok && y < end; ++y)
    {
        for (int32_t x = 0; x < width; ++x)
        {
            // Looked up again for every pixel because that cost is part of the protocol being
            // measured. The function must lie below its eight arguments on the stack.
            lua_getglobal(L, "script");
            lua_pushnumber(L, x);
            lua_pushnumber(L, y);
            // Divided in float and then widened. The value stays below 1: x = 1023 at width 1024
            // gives 0.9990234375.
            lua_pushnumber(L, static_cast<double>(static_cast<float>(x) / static_cast<float>(width)));
            lua_pushnumber(L, static_cast<double>(static_cast<float>(y) / static_cast<float>(height)));
            lua_pushnumber(L, width);
            lua_pushnumber(L, height);
            lua_pushnumber(L, 0);
            lua_pushnumber(L, static_cast<double>(nt));
            // The call removes the function and its arguments and leaves exactly three results,
            // with nil filling in for missing ones.
            if (lua_pcall(L, 8, 3, 0) != LUA_OK)
            {
                // The break leaves only the row; the cleared flag then ends the outer loop. The
                // error message left on the stack goes with lua_close.
                ok = false;
                break;
            }
            // Rows are stored top to bottom, three bytes a pixel: x = 5, y = 2 at width 1024
            // starts at byte 6159. Bands cover separate rows, so the threads need no lock.
            unsigned char* p = pixels + (static_cast<size_t>(y) * width + x) * 3;
            // The first result lies deepest, at -3. The cast keeps the low eight bits, so 256
            // becomes 0.
            p[0] = static_cast<unsigned char>(lua_tointegerx(L, -3, nullptr));
            p[1] = static_cast<unsigned char>(lua_tointegerx(L, -2, nullptr));
            p[2] = static_cast<unsigned char>(lua_tointegerx(L, -1, nullptr));
            // Without this the stack would grow by three values with every pixel.
            lua_pop(L, 3);
        }
    }
    lua_close(L);
    return ok;
}

bool RunHarness(const std::string& body, int32_t side, std::vector<unsigned char>& pixels)
{
    // The newline before the closing end keeps a body that finishes in a line comment from
    // swallowing it.
    const std::string wrapped = "function script(x,y,nx,ny,width,height,seqIndex,nt)\n" + body + "\nend\n";
    // Sized before any thread starts, since the threads write through a pointer that a later
    // resize could invalidate.
    pixels.assign(static_cast<size_t>(side) * side * 3, 0);
    std::vector<std::thread> threads;
    bool ok[4] = {false, false, false, false};
    for (int k = 0; k < 4; ++k)
        threads.emplace_back([&, k] {
            // The end row is exclusive: side 1024 gives 0-256, 256-512, 512-768 and 768-1024. k is
            // captured by value because the loop changes it while threads run.
            ok[k] = HarnessBand(wrapped, side, side, k * side / 4, (k + 1) * side / 4, pixels.data());
        });
    // All threads must finish before ok is read and before the locals they refer to go away.
    for (std::thread& t : threads)
        t.join();
    return ok[0] && ok[1] && ok[2] && ok[3];
}

// Takes a copy, so sorting leaves the caller's order alone. The list must not be empty. An even
// count averages the middle two: 1, 2, 4, 8 gives 3.
double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

}  // namespace

int main(int argc, char** argv)
{
    wxInitializer initializer;
    if (!initializer.IsOk())
        return 1;
    // At least one pair, so Median never gets an empty list.
    const int pairs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;

    const struct
    {
        const char* name;
        const char* body;
    } cases[] = {
        {"gradient", "local r=nx*255\nlocal g=ny*255\nlocal b=seqIndex\nreturn r, g, b"},
        {"heavy", "return 127.5+127.5*math.sin(nx*20+ny*13), 127.5+127.5*math.cos(nx*ny*30), (nx*255*ny)%256"},
    };
    std::printf("%-9s %9s %12s %12s %14s %8s\n", "script", "size", "engine ms", "harness ms", "harness/engine",
                "CPU");
    for (const auto& c : cases)
    {
        for (const int32_t side : {1024, 2048})
        {
            RenderRequest request;
            request.scriptText = c.body;
            request.width = side;
            request.height = side;
            std::vector<double> engineMs, harnessMs, ratios, cpuRatios;
            std::vector<unsigned char> harnessPixels;
            // Once a pair fails the comparison this stays false, and the row is marked.
            bool same = true;
            for (int i = 0; i < pairs; ++i)
            {
                auto start = Clock::now();
                std::clock_t cpuStart = std::clock();
                RenderResult result = RenderScript(request);
                const double a = Milliseconds(Clock::now() - start);
                const double cpuA = static_cast<double>(std::clock() - cpuStart);
                start = Clock::now();
                cpuStart = std::clock();
                const bool ok = RunHarness(c.body, side, harnessPixels);
                const double b = Milliseconds(Clock::now() - start);
                const double cpuB = static_cast<double>(std::clock() - cpuStart);
                // Harness over engine, like the wall ratio: 300 against 200 gives 1.5, meaning the
                // engine used less processor time.
                cpuRatios.push_back(cpuB / cpuA);
                // Both must have made the same picture, or the ratio means nothing.
                same = same && ok && result.messageText.empty() && result.pixels.data &&
                       std::equal(harnessPixels.begin(), harnessPixels.end(), result.pixels.data.get());
                engineMs.push_back(a);
                harnessMs.push_back(b);
                ratios.push_back(b / a);
            }
            // The ratio is the median of the pair ratios, not the quotient of the two medians
            // beside it. Engine 100, 100, 200 against harness 100, 200, 220 gives 1.1, while the
            // medians would give 2.
            std::printf("%-9s %4dx%-4d %12.1f %12.1f %14.3f %8.3f%s\n", c.name, side, side, Median(engineMs),
                        Median(harnessMs), Median(ratios), Median(cpuRatios), same ? "" : "  (images differ!)");
        }
    }
    std::printf("harness/engine above 1 means the engine is faster than the bare protocol.\n");
    return 0;
}
