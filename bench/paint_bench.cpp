// Prints how long one paint of the preview takes for a huge image against a
// small one, at 100% and 400%: the paint cuts out only the visible part, so
// both should cost about the same.
// Usage (needs a display): paint_bench [repeats]

#include "BenchToolkit.h"
#include "gui/preview/PreviewPanel_cls.h"
#include "gui/preview/ShowBitmap_cls.h"

#include <wx/app.h>
#include <wx/frame.h>
#include <wx/init.h>
#include <wx/log.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace
{

using Clock = std::chrono::steady_clock;

double Milliseconds(Clock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

struct Timing
{
    double best;
    double median;
};

Timing Summarise(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return {values.front(), values[values.size() / 2]};
}

wxImage MakeImage(int side)
{
    wxImage image(side, side, false);
    unsigned char* p = image.GetData();
    const size_t bytes = static_cast<size_t>(side) * side * 3;
    for (size_t i = 0; i < bytes; ++i)
        p[i] = static_cast<unsigned char>(i * 31 + i / 7919);
    return image;
}

// A real paint: invalidate, then let the toolkit deliver the paint event.
Timing TimeWindowPaint(ShowBitmap_cls* view, int repeats, int& paints)
{
    std::vector<double> times;
    for (int i = 0; i < repeats; ++i)
    {
        const int before = paints;
        view->clientWidth = -1;  // set again only by a paint that drew the image
        const auto start = Clock::now();
        view->Refresh();
        view->Update();
        while ((paints == before || view->clientWidth < 0) && Milliseconds(Clock::now() - start) < 2000.0)
            wxTheApp->Yield(true);
        times.push_back(Milliseconds(Clock::now() - start));
        if (view->clientWidth < 0)
            std::printf("(a paint did not arrive within 2 s)\n");
    }
    return Summarise(times);
}

}  // namespace

int main(int argc, char** argv)
{
    const int repeats = argc > 1 ? std::max(1, std::atoi(argv[1])) : 15;

    if (!StartBenchToolkit(argv))
        return 1;

    {
        wxFrame* frame = new wxFrame(nullptr, wxID_ANY, "paint bench");
        PreviewPanel_cls* panel = new PreviewPanel_cls(frame);
        ShowBitmap_cls* view = panel->bitmapView;
        int paints = 0;
        view->Bind(wxEVT_PAINT, [&paints](wxPaintEvent& e) {
            ++paints;
            e.Skip();
        });
        frame->SetClientSize(800, 640);
        frame->Show();
        for (int i = 0; i < 20; ++i)
            wxTheApp->Yield(true);
        const wxSize viewSize = view->GetClientSize();
        std::printf("view client area %d x %d, %d paints each\n", viewSize.x, viewSize.y, repeats);

        const auto made = Clock::now();
        wxImage huge = MakeImage(16384);
        std::printf("made the 16384 x 16384 image in %.0f ms\n", Milliseconds(Clock::now() - made));
        wxImage small = MakeImage(256);

        // A picture exactly as large as the image area, to compare like with
        // like at 100% (a 256 x 256 image fits and draws fewer pixels).
        wxImage viewSized = MakeImage(1).Scale(viewSize.x - 4, viewSize.y - 4);
        struct Subject
        {
            const char* name;
            wxImage* image;
        } subjects[] = {{"256 x 256", &small}, {"view-sized", &viewSized}, {"16384 x 16384", &huge}};

        std::printf("one paint: Refresh + Update until the paint handler has drawn the image\n");
        std::printf("%-6s %-15s %10s %10s\n", "zoom", "image", "best ms", "median ms");
        for (const float zoom : {1.0f, 4.0f})
        {
            Timing window[3];
            for (int k = 0; k < 3; ++k)
            {
                view->image = subjects[k].image;
                view->zoom = zoom;
                view->scrollX = 0.5f;
                view->scrollY = 0.5f;
                window[k] = TimeWindowPaint(view, repeats, paints);
                std::printf("%4.0f%%  %-15s %10.3f %10.3f\n", zoom * 100.0f, subjects[k].name, window[k].best,
                            window[k].median);
            }
            std::printf("%4.0f%%  %-15s %9.2fx %9.2fx\n", zoom * 100.0f, "huge / 256", window[2].best / window[0].best,
                        window[2].median / window[0].median);
            std::printf("%4.0f%%  %-15s %9.2fx %9.2fx\n", zoom * 100.0f, "huge / view", window[2].best / window[1].best,
                        window[2].median / window[1].median);
        }
        view->image = nullptr;
        frame->Destroy();
        for (int i = 0; i < 5; ++i)
            wxTheApp->Yield(true);
    }

    wxTheApp->OnExit();
    wxEntryCleanup();
    return 0;
}
