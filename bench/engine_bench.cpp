// Prints the engine's throughput, the fast path (as many threads as CPUs)
// against the four bands, and how quickly a cancel takes effect.
// Usage: engine_bench [repeats] [pairs]

#include "core/engine/ScriptEngine.h"
#include "core/platform/Platform.h"

#include <wx/init.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <utility>
#include <vector>

namespace
{

using Clock = std::chrono::steady_clock;

// The double representation keeps the fraction, so 1500 microseconds come out as 1.5 and
// sub-millisecond cancel latencies and wake-up gaps still show.
double Milliseconds(Clock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

// Best of `repeats` runs, in milliseconds.
double TimeRender(const RenderRequest& request, int repeats, wxString& message)
{
    // Larger than any real time, so the first run replaces it. With no runs it would be returned
    // as it is; main passes at least 1.
    double best = 1e300;
    for (int i = 0; i < repeats; ++i)
    {
        const auto start = Clock::now();
        // The clock covers the whole call, so whatever RenderScript does around running the script
        // counts too. The best run is kept because other work on the machine can only make a run
        // slower.
        RenderResult result = RenderScript(request);
        best = std::min(best, Milliseconds(Clock::now() - start));
        // Each run overwrites the text, so the caller gets the message of the last run, which need
        // not be the fastest one.
        message = result.messageText;
    }
    return best;
}

// Needs at least one value, which the callers ensure by timing one pair or more. The vector is
// taken by value, so sorting leaves the caller's order alone. An odd count gives the middle value,
// 3 for {5, 1, 3}; an even count gives the mean of the two middle ones, 2.5 for {4, 1, 3, 2}.
double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// One render of the request with the given thread count: milliseconds, and
// the path it took.
double TimeOnce(RenderRequest request, int32_t threads, wxString& path)
{
    // The request is a copy, so the thread count set here does not leak into the caller's next
    // run. The image entry holds what the caller put there, so its pixels must stay alive during
    // the render.
    request.threads = threads;
    const auto start = Clock::now();
    RenderResult result = RenderScript(request);
    const double ms = Milliseconds(Clock::now() - start);
    path = result.renderPath;
    return ms;
}

// Times a and b in alternating pairs, which one goes first alternating too;
// their medians.
template <typename A, typename B>
std::pair<double, double> AlternatingMedians(int pairs, A a, B b)
{
    std::vector<double> as;
    std::vector<double> bs;
    for (int i = 0; i < pairs; ++i)
    {
        // Three pairs run as a b, b a, a b. A machine that slowly warms up or gets busier then
        // burdens both sides about equally, where a fixed order would favour one of them.
        if (i % 2 == 0)
        {
            as.push_back(a());
            bs.push_back(b());
        }
        else
        {
            bs.push_back(b());
            as.push_back(a());
        }
    }
    return {Median(as), Median(bs)};
}

// The default thread count against four bands in alternating pairs (which
// goes first alternates too), medians of each.
void ComparePaths(const std::vector<unsigned char>& base, int32_t side, int pairs)
{
    const struct
    {
        const char* name;
        const char* script;
        int32_t size;
    } cases[] = {
        {"gradient", "local r=nx*255\nlocal g=ny*255\nlocal b=seqIndex\nreturn r, g, b", 2048},
        {"gradient", "local r=nx*255\nlocal g=ny*255\nlocal b=seqIndex\nreturn r, g, b", 4096},
        {"heavy trigonometry", "local a = 0\nfor i = 1, 6 do a = a + math.sin(nx * i * 3.1) * math.cos(ny * i * 2.7) end\n"
                               "return 128 + a * 20, math.atan2(ny - 0.5, nx - 0.5) * 40, math.tan(nx + nt) * 50", 2048},
        {"heavy trigonometry", "local a = 0\nfor i = 1, 6 do a = a + math.sin(nx * i * 3.1) * math.cos(ny * i * 2.7) end\n"
                               "return 128 + a * 20, math.atan2(ny - 0.5, nx - 0.5) * 40, math.tan(nx + nt) * 50", 4096},
        // Left to the bands at the first pixel: what the attempt costs.
        {"counter (stateful)", "n = (n or 0) + 1\nreturn n % 256, nx * 255, 0", 2048},
    };
    std::printf("\nfast path (threads = CPUs the process may use) against four bands, %d alternating pairs, medians\n",
                pairs);
    std::printf("%-20s %9s %11s %11s %8s  %s\n", "script", "size", "bands ms", "default ms", "speedup", "path taken");
    for (const auto& c : cases)
    {
        RenderRequest request;
        request.scriptText = c.script;
        request.width = c.size;
        request.height = c.size;
        request.images[0] = {base.data(), side, side};
        wxString path;
        wxString bandPath;
        // Both lambdas render the same request and differ only in the thread count; TimeOnce puts
        // that into its own copy. They write the path through a reference, so the path printed
        // below is that of the last default run.
        const auto [b, f] = AlternatingMedians(
            pairs, [&] { return TimeOnce(request, kRenderBands, bandPath); },
            [&] { return TimeOnce(request, 0, path); });
        // The speedup is the bands' median over the default's: 30 ms against 10 ms prints 3.00x,
        // and a value below 1 means the default was slower.
        std::printf("%-20s %4dx%-4d %11.1f %11.1f %7.2fx  %s\n", c.name, c.size, c.size, b, f, b / f,
                    static_cast<const char*>(path.utf8_str()));
    }
}

// Lua 5.2 against the fast engine (LuaJIT in its worker process, started for
// every render, the copy back included), both on every CPU the process may
// use, alternating pairs, medians. The worker is looked for beside this
// program (the build links it there).
void CompareEngines(const std::vector<unsigned char>& base, int32_t side, int pairs)
{
    const char* heavy = "local a = 0\nfor i = 1, 6 do a = a + math.sin(nx * i * 3.1) * math.cos(ny * i * 2.7) end\n"
                        "return 128 + a * 20, math.atan2(ny - 0.5, nx - 0.5) * 40, math.tan(nx + nt) * 50";
    // The box case is 512 on a side, a sixteenth of the pixels of a 2048 one, as each of its
    // pixels asks for an 8 by 8 area instead of a single point.
    const struct
    {
        const char* name;
        const char* script;
        int32_t size;
    } cases[] = {
        {"gradient", "local r=nx*255\nlocal g=ny*255\nlocal b=seqIndex\nreturn r, g, b", 4096},
        {"heavy trigonometry", heavy, 4096},
        {"math-heavy", "local d = math.sqrt((nx-0.5)^2 + (ny-0.5)^2)\n"
                       "return 128 + 127 * math.sin(d * 40 - nt * 6.28), d * 255, 255 - d * 255", 2048},
        {"math.random", "return math.random(0, 255), math.random(0, 255), math.random(0, 255)", 2048},
        {"GetRGB wrap", "return C.GetRGB(0, x * 1.37, y * 0.73, 1)", 2048},
        {"GetRGBNormal", "return C.GetRGBNormal(1, nx * 2, ny * 2, 1)", 2048},
        {"GetRGBQuad 8x8 box", "return C.GetRGBQuad(0, x, y, x + 8, y, x, y + 8, x + 8, y + 8)", 512},
        {"counter (stateful)", "n = (n or 0) + 1\nreturn n % 256, nx * 255, 0", 2048},
    };
    std::printf("\nLua 5.2 against the fast engine, %d alternating pairs, medians\n", pairs);
    std::printf("%-20s %9s %11s %11s %8s  %s\n", "script", "size", "lua ms", "fast ms", "speedup", "path taken");
    for (const auto& c : cases)
    {
        RenderRequest request;
        request.scriptText = c.script;
        request.width = c.size;
        request.height = c.size;
        request.images[0] = {base.data(), side, side};
        // The sampler scripts pass 0 or 1 as their first argument, so both entries are filled,
        // here with the same pixels.
        request.images[1] = {base.data(), side, side};
        RenderRequest fastRequest = request;
        // Copied after the script, size and images are set, so the engine flag is the only
        // difference between the two requests being timed.
        fastRequest.fastEngine = true;
        wxString path;
        wxString luaPath;
        // Both sides pass 0 threads, the default count, so the ratio compares the engines and not
        // the number of threads. As in ComparePaths, above 1 means the second one, here the fast
        // engine, won.
        const auto [l, f] = AlternatingMedians(
            pairs, [&] { return TimeOnce(request, 0, luaPath); }, [&] { return TimeOnce(fastRequest, 0, path); });
        std::printf("%-20s %4dx%-4d %11.1f %11.1f %7.2fx  %s\n", c.name, c.size, c.size, l, f, l / f,
                    static_cast<const char*>(path.utf8_str()));
    }
}

// The window's thread wakes every few milliseconds while a render runs (it
// repaints, reads Escape). How late those wake-ups come with every CPU
// rendering against all but one (the window's default), alternating.
void CompareWaitingThread(int pairs)
{
    const unsigned cpus = UsableCpuCount();
    // With one CPU, "all but one" would be 0 threads, which the other comparisons use to ask for
    // the default count, so there would be nothing to compare.
    if (cpus < 2)
        return;
    RenderRequest request;
    request.scriptText = "local a = 0\nfor i = 1, 6 do a = a + math.sin(nx * i * 3.1) * math.cos(ny * i * 2.7) end\n"
                         "return 128 + a * 20, math.atan2(ny - 0.5, nx - 0.5) * 40, 0";
    request.width = 2048;
    request.height = 2048;
    std::printf("\nthe waiting thread's wake-ups during a 2048x2048 render, %d alternating pairs (gaps in ms)\n", pairs);
    std::printf("%-10s %9s %9s %9s %9s\n", "threads", "median", "p99", "max", "render ms");
    std::vector<double> gaps[2];
    std::vector<double> times[2];
    for (int i = 0; i < pairs * 2; ++i)
    {
        // Each pair of rounds holds both settings once, so each gets exactly `pairs` renders while
        // the one that goes first alternates. For i = 2 the sum is 2 + 1 = 3, giving 1; for i = 3
        // it is 3 + 1 = 4, giving 0.
        const int which = (i + i / 2) % 2;  // 0 1 1 0 0 1 ...
        request.threads = which == 0 ? static_cast<int>(cpus) : static_cast<int>(cpus) - 1;
        // Restarted for every render, so the first gap counts from just before the call and the
        // time between two renders never enters the gaps.
        Clock::time_point last = Clock::now();
        // Set anew in each round, because the lambda refers to this round's `which` and `last`,
        // which are gone when the round ends. The clock is read once per wake-up and serves as the
        // end of one gap and the start of the next, so no time is lost between them.
        request.onWait = [&] {
            const Clock::time_point now = Clock::now();
            gaps[which].push_back(Milliseconds(now - last));
            last = now;
        };
        const Clock::time_point start = Clock::now();
        RenderScript(request);
        times[which].push_back(Milliseconds(Clock::now() - start));
    }
    for (int which = 0; which < 2; ++which)
    {
        std::vector<double>& g = gaps[which];
        // The median, the 99th percentile and the maximum are all read by position below, so the
        // gaps must be in ascending order first.
        std::sort(g.begin(), g.end());
        // With 250 gaps the index is 250 * 99 / 100 = 247. No gaps at all, as when a render ends
        // before the first wake-up, print as 0.
        const double p99 = g.empty() ? 0 : g[std::min(g.size() - 1, g.size() * 99 / 100)];
        std::printf("%-10d %9.2f %9.2f %9.2f %9.1f\n", which == 0 ? int(cpus) : int(cpus) - 1,
                    g.empty() ? 0 : g[g.size() / 2], p99, g.empty() ? 0 : g.back(), Median(times[which]));
    }
}

}  // namespace

int main(int argc, char** argv)
{
    // Keeps wxWidgets initialised until main returns, without starting a GUI.
    wxInitializer initializer;
    if (!initializer.IsOk())
        return 1;
    // atoi gives 0 for text that is no number, and the lower limit turns that into 1, so the
    // medians and best times always have a value.
    const int repeats = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    const int pairs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;

    // A synthetic 2048 x 2048 base image for the samplers.
    const int32_t side = 2048;
    // Three bytes a pixel, 12582912 in all. The requests below hold only a pointer to this buffer,
    // so it must neither be resized nor freed before the last render.
    std::vector<unsigned char> base(static_cast<size_t>(side) * side * 3);
    for (size_t i = 0; i < base.size(); ++i)
        base[i] = static_cast<unsigned char>(i * 7 + i / 4096);

    const struct
    {
        const char* name;
        const char* script;
        int32_t size;
    } cases[] = {
        {"gradient (default-like)", "local r=nx*255\nlocal g=ny*255\nlocal b=seqIndex\nreturn r, g, b", 2048},
        {"math-heavy", "local d = math.sqrt((nx-0.5)^2 + (ny-0.5)^2)\n"
                       "return 128 + 127 * math.sin(d * 40 - nt * 6.28), d * 255, 255 - d * 255", 2048},
        {"math.random", "return math.random(0, 255), math.random(0, 255), math.random(0, 255)", 2048},
        {"GetRGB wrap", "return C.GetRGB(0, x * 1.37, y * 0.73, 1)", 2048},
        {"GetRGBNormal", "return C.GetRGBNormal(1, nx * 2, ny * 2, 1)", 2048},
        {"GetRGBQuad 8x8 box", "return C.GetRGBQuad(0, x, y, x + 8, y, x, y + 8, x + 8, y + 8)", 512},
        {"whole-image fill", "-- SERIAL\nfor i = 1, height do local ri = r[i] for j = 1, width do ri[j] = i + j end end\n"
                             "return r, g, b", 1024},
        {"whole-image math.random", "-- SERIAL\nlocal random = math.random\n"
                                    "for i = 1, height do local ri = r[i] for j = 1, width do ri[j] = random(255) end end\n"
                                    "return r, g, b", 1024},
    };
    std::printf("%-26s %7s %10s %12s\n", "script", "size", "best ms", "Mpixel/s");
    for (const auto& c : cases)
    {
        RenderRequest request;
        request.scriptText = c.script;
        request.width = c.size;
        request.height = c.size;
        request.images[0] = {base.data(), side, side};
        request.images[1] = {base.data(), side, side};
        wxString message;
        const double ms = TimeRender(request, repeats, message);
        // Pixels per millisecond divided by 1000 are megapixels per second: 2048 x 2048 in 100 ms
        // prints 41.94. A script that left a message still gets its row, but the mark says that
        // its time is no measure of a full render.
        std::printf("%-26s %4dx%-4d %8.1f %12.2f%s\n", c.name, c.size, c.size, ms,
                    double(c.size) * c.size / (ms * 1000.0), message.empty() ? "" : "  (script error!)");
    }

    ComparePaths(base, side, pairs);
    CompareEngines(base, side, pairs);
    CompareWaitingThread(pairs);

    // Cancel latency: from setting the flag to the render's return.
    const char* runaway[] = {
        "while true do end",
        "return C.GetRGBQuad(0, 0, 0, 1e9, 0, 0, 1e9, 1e9, 1e9)",
        "-- SERIAL\nwhile true do end",
    };
    // Every script runs first with the flag off, then with it on; the script text printed is the
    // same, so the path at the end of the row helps to tell them apart.
    for (const bool fastEngine : {false, true})
    for (const char* script : runaway)
    {
        // Declared before the thread and joined within the same round, so the flag outlives both
        // its users, and each render starts with it cleared.
        std::atomic<bool> cancel{false};
        RenderRequest request;
        request.scriptText = script;
        request.images[0] = {base.data(), side, side};
        request.cancel = &cancel;
        request.fastEngine = fastEngine;
        Clock::time_point flagged;
        std::thread canceller([&] {
            // Gives the render time to get going before it is cancelled, so the latency is that of
            // a script at work.
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            // Noted before the flag is set, so the latency cannot miss any of the time after it.
            // It is a plain variable, which is why main reads it only after the join.
            flagged = Clock::now();
            cancel.store(true);
        });
        const RenderResult result = RenderScript(request);
        // Taken before the join, so waiting for the other thread is not counted. A render that
        // ended by itself within the 300 ms would show up as a negative latency.
        const auto returned = Clock::now();
        canceller.join();
        std::printf("cancel latency %-58s %8.2f ms  %s\n", script, Milliseconds(returned - flagged),
                    static_cast<const char*>(result.renderPath.utf8_str()));
    }
    return 0;
}
