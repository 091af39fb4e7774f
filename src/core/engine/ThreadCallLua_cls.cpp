#include "core/engine/ThreadCallLua_cls.h"

#include "core/engine/HostFunctions.h"
#include "core/engine/LuaState.h"
#include "core/engine/NumberConversion.h"
#include "core/platform/Platform.h"

namespace
{

// Stack layout left by PrepareScript.
constexpr int kGlobalsIndex = 1;
constexpr int kScriptKeyIndex = 2;

void RenderRows(lua_State* L, const BandJob& job, BandReport& report)
{
    const RenderRequest& request = *job.request;
    const float fw = static_cast<float>(request.width);
    const float fh = static_cast<float>(request.height);
    // Counted here and stored once: the bands' reports sit side by side, and
    // a store per pixel into them makes the threads fight over cache lines.
    uint64_t wrapped = 0;
    struct Store
    {
        BandReport& report;
        uint64_t& wrapped;
        ~Store() { report.wrapped += wrapped; }
    } store{report, wrapped};
    for (int32_t y = job.first; y < job.end; ++y)
    {
        const double ny = static_cast<double>(static_cast<float>(y) / fh);
        unsigned char* out = job.pixels + (static_cast<size_t>(y) * static_cast<size_t>(request.width)) * 3;
        for (int32_t x = 0; x < request.width; ++x, out += 3)
        {
            if (CancelRequested(request))
            {
                report.errorText += "cancelled";
                return;
            }
            // Raw lookup: a metatable on _G cannot raise outside a protected call.
            lua_pushvalue(L, kScriptKeyIndex);
            lua_rawget(L, kGlobalsIndex);
            lua_pushnumber(L, x);
            lua_pushnumber(L, y);
            lua_pushnumber(L, static_cast<double>(static_cast<float>(x) / fw));
            lua_pushnumber(L, ny);
            lua_pushnumber(L, request.width);
            lua_pushnumber(L, request.height);
            lua_pushnumber(L, request.seqIndex);
            lua_pushnumber(L, static_cast<double>(request.nt));
            if (lua_pcall(L, 8, 3, 0) != LUA_OK)
            {
                report.errorText += LuaErrorMessage(L);
                report.failX = x;
                report.failY = y;
                return;
            }
            for (int c = 0; c < 3; ++c)
            {
                const double v = lua_tonumberx(L, c - 3, nullptr);
                wrapped += WrapsByte(v) ? 1 : 0;
                out[c] = LowByte(v);
            }
            lua_settop(L, kScriptKeyIndex);
        }
        if (request.rowsDone != nullptr)
            request.rowsDone->fetch_add(1, std::memory_order_relaxed);
    }
}

}  // namespace

void RenderBand(const BandJob& job, BandReport& report)
{
    LuaState lua(job.memoryLimit, job.request->cancel);
    if (!lua)
    {
        report.kind = ScriptErrorKind::Fault;
        report.errorText += "not enough memory to start the script interpreter";
        return;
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
        return;
    }
    if (!compileError.empty())
    {
        report.kind = ScriptErrorKind::Compile;
        report.errorText = compileError;
        return;
    }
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
