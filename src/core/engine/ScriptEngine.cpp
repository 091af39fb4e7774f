#include "core/engine/ScriptEngine.h"

#include "core/engine/LuaState.h"
#include "core/engine/ScriptDiagnostics.h"
#include "core/engine/SliceRender.h"
#include "core/engine/WholeImageMode.h"
#include "core/engine/ThreadCallLua_cls.h"
#include "core/fast/FastRender.h"
#include "core/params/ParamDeclarations.h"
#include "core/platform/Platform.h"

#include <chrono>
#include <string>

namespace
{

// How often the driver looks at the bands (and calls onWait) while it waits.
constexpr std::chrono::milliseconds kBandPollInterval(3);

std::string BandFault(int32_t first, int32_t end, const char* what)
{
    return "the worker thread for rows " + std::to_string(first) + " to " + std::to_string(end) + " could not be "
           + what;
}

RenderResult RenderBands(const RenderRequest& request)
{
    RenderResult result;
    // No workers on a buffer that does not exist.
    if (!AllocateResultPixels(request, result))
        return result;

    // Shared, read-only, by all bands; this frame outlives them, as every
    // band is joined below before it returns.
    const std::string script = ToScriptBytes(WrapPixelScript(request.scriptText));
    const HostContext host = HostContextFor(request);
    const size_t limit = MemoryLimitFor(request, false);
    ProblemMapWriter problemMap(result.problemMap, request.width, request.height);

    BandReport reports[kRenderBands];
    ThreadCallLua_cls* workers[kRenderBands] = {};
    for (int k = 0; k < kRenderBands; ++k)
    {
        BandJob job;
        job.request = &request;
        job.host = &host;
        job.script = &script;
        job.pixels = result.pixels.data.get();
        job.problemMap = request.keepProblems ? &problemMap : nullptr;
        job.memoryLimit = limit;
        BandRows(k, request.height, job.first, job.end);

        auto* worker = new ThreadCallLua_cls;
        worker->SetUp(job, reports[k]);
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
            reports[k].kind = ScriptErrorKind::Fault;
            reports[k].errorText = BandFault(job.first, job.end, "created");
            break;
        case WorkerStart::NotRun:
            reports[k].kind = ScriptErrorKind::Fault;
            reports[k].errorText = BandFault(job.first, job.end, "started");
            break;
        }
    }
    for (ThreadCallLua_cls* worker : workers)
        if (worker != nullptr)
            worker->WaitUntilDone(kBandPollInterval, &request.onWait);
    // Each is done, so the joins return at once.
    for (ThreadCallLua_cls*& worker : workers)
        JoinFinished(worker);

    // Band order; the same error from several bands once.
    std::vector<ScriptError> errors;
    for (const BandReport& report : reports)
    {
        result.problems += report.problems;
        if (report.errorText.empty())
            continue;
        ScriptError error = MakeScriptError(report.kind, MessageFromBytes(report.errorText), false, request.scriptText);
        error.x = report.failX;
        error.y = report.failY;
        AddScriptError(errors, error);
    }
    result.cancelled = request.cancel != nullptr && request.cancel->load(std::memory_order_acquire);
    SetResultErrors(request, std::move(errors), result);
    return result;
}

// The whole image runs on a thread of its own too, so the caller keeps
// calling onWait even while the script is stuck inside one library call.
class WholeImageWorker : public WorkerThread
{
public:
    explicit WholeImageWorker(const RenderRequest& request)
        : job(request)
    {
        // Called by the waiting thread only: the window polls keys there.
        job.onWait = nullptr;
    }
    RenderResult result;

protected:
    void Work() override { result = RenderWholeImage(job); }

private:
    RenderRequest job;
};

RenderResult RenderWholeImageAside(const RenderRequest& request)
{
    auto* worker = new WholeImageWorker(request);
    switch (StartWorker(*worker))
    {
    case WorkerStart::Running:
        break;
    case WorkerStart::NotCreated:
        delete worker;
        return RenderWholeImage(request);
    case WorkerStart::NotRun:
        // It cannot be joined; let go of it and render here.
        return RenderWholeImage(request);
    }
    worker->WaitUntilDone(kBandPollInterval, &request.onWait);
    RenderResult result = std::move(worker->result);
    JoinFinished(worker);
    return result;
}

// The pixels, by the fastest way that gives the four bands' result.
RenderResult RenderLua(const RenderRequest& request);

RenderResult RenderWithParams(const RenderRequest& request)
{
    if (!request.fastEngine)
        return RenderLua(request);
    RenderResult fast;
    std::string whyNot;
    if (RenderFast(request, fast, whyNot))
        return fast;
    RenderResult result = RenderLua(request);
    result.renderPath = "Lua 5.2 (the fast engine declined: " + wxString::FromUTF8(whyNot) + "); " + result.renderPath;
    return result;
}

RenderResult RenderLua(const RenderRequest& request)
{
    if (IsWholeImageScript(request.scriptText))
    {
        RenderResult result = RenderWholeImageAside(request);
        result.renderPath = "whole image: one thread";
        return result;
    }
    const int threads = request.threads > 0 ? request.threads : static_cast<int>(UsableCpuCount());
    std::string whyNot = "threads " + std::to_string(kRenderBands) + " or fewer";
    if (threads > kRenderBands)
    {
        RenderResult fast;
        if (RenderSlices(request, threads, fast, whyNot))
            return fast;
    }
    RenderResult result = RenderBands(request);
    // Which slice met an error first depends on timing; the bands know the
    // first failing pixel in pixel order.
    const std::string raised = "the script raised an error";
    if (whyNot.compare(0, raised.size(), raised) == 0 && !result.errors.empty() && result.errors.front().x >= 0)
        whyNot = raised + " at pixel (" + std::to_string(result.errors.front().x) + ", "
                 + std::to_string(result.errors.front().y) + ")";
    result.renderPath = "four bands: " + whyNot;
    return result;
}

ScriptError DeclarationMessage(const ParamMessage& message, ScriptErrorKind kind)
{
    ScriptError error;
    error.kind = kind;
    error.line = message.line;
    error.text = MessageFromBytes(message.text);
    error.message = error.text;
    return error;
}

// Shown as a script that does not compile is: at the declaration's line,
// and nothing rendered.
RenderResult DeclarationErrors(const RenderRequest& request, const ParamDeclarations& declared)
{
    RenderResult result;
    if (AllocateResultPixels(request, result))
        SetResultErrors(request, DeclarationErrorList(declared), result);
    return result;
}

void AddDeclarationNotes(const RenderRequest& request, const ParamDeclarations& declared, RenderResult& result)
{
    result.paramNotes = DeclarationNotes(request, declared);
    result.messageText += result.paramNotes;
}

}  // namespace

bool RequestWithParams(const RenderRequest& request, ParamDeclarations& declared, RenderRequest& job)
{
    declared = ReadParamDeclarations(ToScriptBytes(request.scriptText));
    if (!declared.Ok())
        return false;
    job = request;
    job.params = std::make_shared<const ParamSet>(
        request.params ? KeepValuesAcrossEdit(*request.params, declared) : DefaultParamSet(declared));
    return true;
}

std::vector<ScriptError> DeclarationErrorList(const ParamDeclarations& declared)
{
    std::vector<ScriptError> errors;
    for (const ParamMessage& message : declared.errors)
        errors.push_back(DeclarationMessage(message, ScriptErrorKind::Compile));
    return errors;
}

wxString DeclarationNotes(const RenderRequest& request, const ParamDeclarations& declared)
{
    wxString notes;
    for (const ParamMessage& message : declared.notes)
        notes += FormatScriptError(DeclarationMessage(message, ScriptErrorKind::Runtime), request.scriptName, false, 0)
                 + "\n";
    return notes;
}

void BandRows(int k, int32_t height, int32_t& first, int32_t& end)
{
    first = static_cast<int32_t>((static_cast<int64_t>(k) * height) / kRenderBands);
    end = static_cast<int32_t>((static_cast<int64_t>(k + 1) * height) / kRenderBands);
}

RenderResult RenderScript(const RenderRequest& request)
{
    // Read once, before any pixel: a bad declaration renders nothing, and
    // every interpreter gets the same P.
    ParamDeclarations declared;
    RenderRequest job;
    if (!RequestWithParams(request, declared, job))
        return DeclarationErrors(request, declared);
    RenderResult result = RenderWithParams(job);
    AddDeclarationNotes(request, declared, result);
    return result;
}
