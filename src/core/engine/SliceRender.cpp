#include "core/engine/SliceRender.h"

#include "core/engine/HostFunctions.h"
#include "core/engine/LuaState.h"
#include "core/engine/LuaStateContext.h"
#include "core/engine/PixelCall.h"
#include "core/engine/ScriptDiagnostics.h"
#include "core/engine/SliceWatch.h"
#include "core/engine/ThreadCallLua_cls.h"
#include "core/platform/Platform.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <vector>

namespace
{

constexpr std::chrono::milliseconds kSlicePollInterval(3);
// Rows are handed out in chunks of about this many pixels: small enough that
// a few heavy rows spread over the threads, large enough that taking one
// costs nothing beside the calls.
constexpr int32_t kChunkPixels = 2048;
// Each slice's share of the image is at least this many pixels: setting up an
// interpreter costs about as much as a few thousand calls, and every thread
// of a frame leaves the allocator an arena of its own that it keeps (a
// sequence of small frames with a save beside each grew by a megabyte with
// 15 slices of 256 x 256).
constexpr int64_t kSlicePixels = 16384;

// What every slice shares; it lives in RenderSlices' frame, which outlives
// the slices (all are joined before it returns).
struct SliceShared
{
    const RenderRequest* request = nullptr;
    const HostContext* host = nullptr;
    const std::string* script = nullptr;
    unsigned char* pixels = nullptr;
    ProblemMapWriter* problemMap = nullptr;
    size_t memoryLimit = 0;  // each slice's cap
    size_t bandLimit = 0;    // each band's
    int32_t chunkRows = 1;
    std::atomic<int32_t> nextRow{0};
    // Set by the first slice that gives up; the others stop at their next
    // pixel or hook.
    std::atomic<bool> abandon{false};
    std::atomic<int32_t> rowsCounted{0};
};

// One cache line each: the slices write theirs while the others run.
struct alignas(64) SliceReport
{
    bool finished = false;   // every row it took is done, nothing recorded
    bool cancelled = false;  // stopped by the cancel flag
    std::string why;         // why the bands must render, when it gave up
    int32_t whyX = -1;       // the pixel that gave the reason, -1 for none
    int32_t whyY = -1;
    ProblemCounts problems;
};

std::string AtPixel(const std::string& what, int32_t x, int32_t y)
{
    return what + " at pixel (" + std::to_string(x) + ", " + std::to_string(y) + ")";
}

int CollectProtected(lua_State* L)
{
    lua_gc(L, LUA_GCCOLLECT, 0);
    return 0;
}

class Slice
{
public:
    Slice(SliceShared& shared, SliceReport& report)
        : shared(shared), request(*shared.request), report(report)
    {
    }

    void Run()
    {
        LuaState lua(shared.memoryLimit, request.cancel);
        if (!lua)
            return GiveUp("an interpreter could not be created");
        lua_State* L = lua.get();
        void* ud = nullptr;
        lua_getallocf(L, &ud);
        LuaStateContext& context = *static_cast<LuaStateContext*>(ud);
        context.abandon = &shared.abandon;

        std::string setupError;
        std::string compileError;
        if (!PrepareScript(L, RegisterPixelHostFunctions, *shared.host, *shared.script, setupError, compileError,
                           request.sandbox, true))
            return GiveUp("an interpreter could not be set up");
        if (!compileError.empty())
            return GiveUp("the script does not compile");
        if (lua_sliceeffect(L) != 0)
            return GiveUp(SliceEffectText(L) + " before the first pixel");
        lua_slicemode(L, 1);
        if (!RenderRows(L))
            return;
        // Pending finalizers and weak entries that the bands' collections
        // would have met between pixels are met here, still in slice mode.
        lua_pushcfunction(L, CollectProtected);
        if (lua_pcall(L, 0, 0, 0) != LUA_OK)
            return GiveUp(lua_sliceeffect(L) != 0 ? SliceEffectText(L) + " after the last pixel"
                                                  : "an error after the last pixel");
        if (lua_sliceeffect(L) != 0)
            return GiveUp(SliceEffectText(L) + " after the last pixel");
        // The bands' collections run at other moments: near the limit, a
        // call that fits here might not fit there.
        if (context.peak > shared.bandLimit / 2)
            return GiveUp("the script's memory came near the limit");
        report.finished = true;
    }

private:
    void GiveUp(const std::string& why, int32_t x = -1, int32_t y = -1)
    {
        report.why = x >= 0 ? AtPixel(why, x, y) : why;
        report.whyX = x;
        report.whyY = y;
        shared.abandon.store(true, std::memory_order_relaxed);
    }

    // False when the slice stopped before its rows were done.
    bool RenderRows(lua_State* L)
    {
        PixelProblems problems;
        problems.map = shared.problemMap;
        problems.keep = request.keepProblems;
        struct Store
        {
            SliceReport& report;
            PixelProblems& problems;
            ~Store() { report.problems += problems.Totals(); }
        } store{report, problems};
        const int32_t width = request.width;
        const int32_t height = request.height;
        for (;;)
        {
            const int32_t first = shared.nextRow.fetch_add(shared.chunkRows, std::memory_order_relaxed);
            if (first >= height)
                return true;
            const int32_t end = std::min(height, first + shared.chunkRows);
            for (int32_t y = first; y < end; ++y)
            {
                const double ny = NormalisedRow(request, y);
                unsigned char* out = shared.pixels + (static_cast<size_t>(y) * static_cast<size_t>(width)) * 3;
                for (int32_t x = 0; x < width; ++x, out += 3)
                {
                    if (CancelRequested(request))
                    {
                        report.cancelled = true;
                        return false;
                    }
                    if (shared.abandon.load(std::memory_order_relaxed))
                        return false;
                    const bool called = CallPixel(L, request, x, y, ny, out, problems);
                    if (lua_sliceeffect(L) != 0)
                    {
                        GiveUp(SliceEffectText(L), x, y);
                        return false;
                    }
                    if (!called)
                    {
                        if (CancelRequested(request))
                            report.cancelled = true;
                        else if (!shared.abandon.load(std::memory_order_relaxed))
                            GiveUp("the script raised an error", x, y);
                        return false;
                    }
                }
                if (request.rowsDone != nullptr)
                {
                    request.rowsDone->fetch_add(1, std::memory_order_relaxed);
                    shared.rowsCounted.fetch_add(1, std::memory_order_relaxed);
                }
            }
        }
    }

    SliceShared& shared;
    const RenderRequest& request;
    SliceReport& report;
};

// A ThreadCallLua_cls, so that the request's createWorker hook sees slices
// as it sees bands.
class SliceWorker_cls : public ThreadCallLua_cls
{
public:
    SliceWorker_cls(SliceShared& shared, SliceReport& report)
        : shared(shared), report(report)
    {
    }

protected:
    void Work() override
    {
        if (shared.request->yieldToSave)
            LowerThisThreadPriority();
        Slice(shared, report).Run();
    }

private:
    SliceShared& shared;
    SliceReport& report;
};

}  // namespace

bool RenderSlices(const RenderRequest& request, int threads, RenderResult& result, std::string& whyNot)
{
    if (!AllocateResultPixels(request, result))
    {
        whyNot = "the image could not be allocated";
        return false;
    }
    const std::string script = ToScriptBytes(WrapPixelScript(request.scriptText));
    const HostContext host = HostContextFor(request);

    SliceShared shared;
    shared.request = &request;
    shared.host = &host;
    shared.script = &script;
    shared.pixels = result.pixels.data.get();
    // A slice that gives up leaves marks that the bands' render replaces.
    ProblemMapWriter problemMap(result.problemMap, request.width, request.height);
    shared.problemMap = request.keepProblems ? &problemMap : nullptr;
    // An image of few rows still gets a chunk for every band at least.
    shared.chunkRows = std::clamp<int32_t>(kChunkPixels / std::max<int32_t>(1, request.width), 1,
                                           std::max<int32_t>(1, request.height / (4 * kRenderBands)));
    // No more interpreters than chunks, nor than the image's pixels give work
    // for, but as many as the bands have.
    const int64_t chunks = (static_cast<int64_t>(request.height) + shared.chunkRows - 1) / shared.chunkRows;
    const int64_t worth = static_cast<int64_t>(request.width) * request.height / kSlicePixels;
    const int count = static_cast<int>(
        std::max<int64_t>(1, std::min<int64_t>({threads, chunks, std::max<int64_t>(worth, kRenderBands)})));
    shared.bandLimit = MemoryLimitFor(request, false);
    // A cap the user gave is each interpreter's; the default share of memory
    // is spread over the slices as over the bands. A slice that needs more
    // gives up, and the bands have their whole share.
    shared.memoryLimit = request.memoryLimit != 0
                             ? request.memoryLimit
                             : std::min(shared.bandLimit, DefaultMemoryLimit(false) / count * kRenderBands);

    std::unique_ptr<SliceReport[]> reports(new SliceReport[count]);
    std::vector<SliceWorker_cls*> workers(count, nullptr);
    bool started = true;
    for (int k = 0; k < count && started; ++k)
    {
        auto* worker = new SliceWorker_cls(shared, reports[k]);
        std::function<bool()> create;
        if (request.createWorker != nullptr)
            create = [&request, worker] { return request.createWorker(*worker); };
        switch (StartWorker(*worker, create))
        {
        case WorkerStart::Running:
            workers[k] = worker;
            break;
        case WorkerStart::NotCreated:
            delete worker;
            started = false;
            break;
        case WorkerStart::NotRun:
            started = false;
            break;
        }
    }
    if (!started)
        shared.abandon.store(true, std::memory_order_relaxed);
    for (SliceWorker_cls* worker : workers)
        if (worker != nullptr)
            worker->WaitUntilDone(kSlicePollInterval, &request.onWait);
    for (SliceWorker_cls*& worker : workers)
        JoinFinished(worker);

    bool cancelledSlice = false;
    bool finished = started;
    const SliceReport* first = nullptr;
    for (int k = 0; k < count; ++k)
    {
        const SliceReport& report = reports[k];
        cancelledSlice = cancelledSlice || report.cancelled;
        finished = finished && report.finished;
        // The earliest pixel's reason, so the text does not depend on timing.
        if (!report.why.empty()
            && (first == nullptr || first->whyY < 0
                || (report.whyY >= 0
                    && (report.whyY < first->whyY || (report.whyY == first->whyY && report.whyX < first->whyX)))))
            first = &report;
    }
    result.cancelled = request.cancel != nullptr && request.cancel->load(std::memory_order_acquire);
    if (result.cancelled)
    {
        std::vector<ScriptError> errors;
        if (!finished || cancelledSlice)
        {
            ScriptError cancelled;
            cancelled.message = cancelled.text = "cancelled";
            errors.push_back(cancelled);
        }
        SetResultErrors(request, std::move(errors), result);
        result.renderPath = wxString::Format(count == 1 ? "fast: %d thread, cancelled" : "fast: %d threads, cancelled",
                                             count);
        return true;
    }
    if (!finished)
    {
        whyNot = !started ? std::string("a worker thread could not be started")
                 : first != nullptr ? first->why
                                    : std::string("a slice stopped early");
        if (request.rowsDone != nullptr)
            request.rowsDone->fetch_sub(shared.rowsCounted.load(std::memory_order_relaxed), std::memory_order_relaxed);
        result = RenderResult();
        return false;
    }
    for (int k = 0; k < count; ++k)
        result.problems += reports[k].problems;
    SetResultErrors(request, {}, result);
    result.renderPath = wxString::Format(count == 1 ? "fast: %d thread" : "fast: %d threads", count);
    return true;
}
