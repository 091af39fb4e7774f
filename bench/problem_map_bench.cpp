// What keeping the problem map costs a render: the same cheap scripts with
// the map kept and without it, in alternating pairs, medians printed with
// the overhead. The scripts are the cheapest per pixel, where the map's
// share shows most: one clean, one whose every pixel wraps (every pixel is
// marked), one with NaN on a tenth of them.
// Usage: problem_map_bench [side] [pairs]

#include "core/engine/ScriptEngine.h"

#include <wx/init.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace
{

using Clock = std::chrono::steady_clock;

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

double TimeOnce(RenderRequest request, bool keep)
{
    request.keepProblems = keep;
    const auto start = Clock::now();
    RenderResult result = RenderScript(request);
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

}  // namespace

int main(int argc, char** argv)
{
    wxInitializer initializer;
    const int side = argc > 1 ? std::atoi(argv[1]) : 1024;
    const int pairs = argc > 2 ? std::atoi(argv[2]) : 15;
    const struct
    {
        const char* name;
        const char* script;
    } scripts[] = {
        {"clean", "return 1, 2, 3"},
        {"every pixel wraps", "return x, y, 300"},
        {"NaN on a tenth", "if x % 10 == 0 then return 0 / 0, 0, 0 end return 1, 2, 3"},
    };
    std::printf("%d x %d, %d alternating pairs, medians\n", side, side, pairs);
    for (int threads : {4, 0})
        for (const auto& s : scripts)
        {
            RenderRequest request;
            request.scriptText = s.script;
            request.width = side;
            request.height = side;
            request.threads = threads;
            TimeOnce(request, true);  // warm up
            std::vector<double> with;
            std::vector<double> without;
            std::vector<double> ratios;
            for (int i = 0; i < pairs; ++i)
            {
                // Each pair in both orders, so neither always runs second.
                if (i % 2 == 0)
                {
                    with.push_back(TimeOnce(request, true));
                    without.push_back(TimeOnce(request, false));
                }
                else
                {
                    without.push_back(TimeOnce(request, false));
                    with.push_back(TimeOnce(request, true));
                }
                ratios.push_back(with.back() / without.back());
            }
            const double a = Median(with);
            const double b = Median(without);
            std::printf("%-8s %-18s with map %8.2f ms  without %8.2f ms  overhead %+5.1f%% (median of the pairs' "
                        "ratios %+5.1f%%)\n",
                        threads == 4 ? "bands" : "default", s.name, a, b, (a / b - 1) * 100,
                        (Median(ratios) - 1) * 100);
        }
    return 0;
}
