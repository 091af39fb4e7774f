/*
 * Renders one band of rows with an interpreter of its own. Work lowers the thread's priority when
 * asked, then RenderBand builds the LuaState, PrepareBand loads the script into it and RenderRows
 * calls it pixel by pixel, row after row. Messages, the failing pixel and the counts go into the
 * BandReport given to SetUp, so SetUp must run before Work.
 */
#include "core/engine/ThreadCallLua_cls.h"

#include "core/engine/HostFunctions.h"
#include "core/engine/LuaState.h"
#include "core/engine/PixelCall.h"
#include "core/platform/Platform.h"

namespace
{

void RenderRows(lua_State* L, const BandJob& job, BandReport& report)
{
    const RenderRequest& request = *job.request;
    // Counted here and stored once: the bands' reports sit side by side, and
    // a store per pixel into them makes the threads fight over cache lines.
    PixelProblems problems;
    problems.map = job.problemMap;
    problems.keep = request.keepProblems;
    // The destructor hands the counts over on every way out, cancel and error included. Declared
    // after problems, store is destroyed first, while problems is still alive.
    struct Store
    {
        BandReport& report;
        PixelProblems& problems;
        ~Store() { report.problems += problems.Totals(); }
    } store{report, problems};
    for (int32_t y = job.first; y < job.end; ++y)
    {
        const double ny = NormalisedRow(request, y);
        // Three bytes a pixel: with width 100, row 2 starts at byte 600. The casts come before the
        // multiplication, so a large image cannot overflow int32_t.
        unsigned char* out = job.pixels + (static_cast<size_t>(y) * static_cast<size_t>(request.width)) * 3;
        for (int32_t x = 0; x < request.width; ++x, out += 3)
        {
            if (CancelRequested(request))
            {
                report.errorText += "cancelled";
                return;
            }
            if (!CallPixel(L, request, x, y, ny, out, problems))
            {
                // A call also fails when cancelling interrupts it; that is not counted as a script
                // error, though its message and pixel are still reported.
                if (!CancelRequested(request))
                    problems.RecordError(x, y);
                report.errorText += LuaErrorMessage(L);
                report.failX = x;
                report.failY = y;
                return;
            }
        }
        if (request.rowsDone != nullptr)
            request.rowsDone->fetch_add(1, std::memory_order_relaxed);
    }
}

}  // namespace

bool PrepareBand(const LuaState& lua, const BandJob& job, BandReport& report)
{
    if (!lua)
    {
        report.kind = ScriptErrorKind::Fault;
        report.errorText += "not enough memory to start the script interpreter";
        return false;
    }
    // An empty band still creates and closes its interpreter, and reports no
    // call; the script not compiling is no band's own, and each says so.
    std::string setupError;
    std::string compileError;
    if (!PrepareScript(lua.get(), RegisterPixelHostFunctions, *job.host, *job.script, setupError, compileError,
                       job.request->sandbox))
    {
        if (job.first < job.end && job.request->width > 0)
        {
            report.kind = ScriptErrorKind::Fault;
            report.errorText += setupError;
        }
        return false;
    }
    // PrepareScript returns true even when the script does not compile; only compileError tells.
    if (!compileError.empty())
    {
        report.kind = ScriptErrorKind::Compile;
        report.errorText = compileError;
        return false;
    }
    return true;
}

void RenderBand(const BandJob& job, BandReport& report)
{
    LuaState lua(job.memoryLimit, job.request->cancel);
    if (PrepareBand(lua, job, report))
        RenderRows(lua.get(), job, report);
}

ThreadCallLua_cls::~ThreadCallLua_cls() = default;

void ThreadCallLua_cls::SetUp(const BandJob& band, BandReport& bandReport)
{
    job = band;
    report = &bandReport;
}

void ThreadCallLua_cls::Work()
{
    if (job.request->yieldToSave)
        LowerThisThreadPriority();
    RenderBand(job, *report);
}
