#include "core/engine/ThreadCallLua_cls.h"

#include "core/engine/LuaState.h"
#include "core/engine/NumberConversion.h"

namespace
{

// Stack layout left by PrepareScript.
constexpr int kGlobalsIndex = 1;
constexpr int kScriptKeyIndex = 2;

void RenderRows(lua_State* L, const BandJob& job, BandReport& report)
{
    const float fw = static_cast<float>(job.width);
    const float fh = static_cast<float>(job.height);
    for (int32_t y = job.first; y < job.end; ++y)
    {
        const double ny = static_cast<double>(static_cast<float>(y) / fh);
        unsigned char* out = job.pixels + (static_cast<size_t>(y) * static_cast<size_t>(job.width)) * 3;
        for (int32_t x = 0; x < job.width; ++x, out += 3)
        {
            if (job.cancel != nullptr && job.cancel->load(std::memory_order_relaxed))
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
            lua_pushnumber(L, job.width);
            lua_pushnumber(L, job.height);
            lua_pushnumber(L, job.seqIndex);
            lua_pushnumber(L, static_cast<double>(job.nt));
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
                report.wrapped += WrapsByte(v) ? 1 : 0;
                out[c] = LowByte(v);
            }
            lua_settop(L, kScriptKeyIndex);
        }
    }
}

}  // namespace

void RenderBand(const BandJob& job, BandReport& report)
{
    LuaState lua(job.memoryLimit, job.cancel);
    if (!lua)
    {
        report.errorText += "not enough memory to start the script interpreter";
        return;
    }
    // An empty band still creates and closes its interpreter, and reports nothing.
    std::string setupError;
    if (!PrepareScript(lua.get(), HostSet::PerPixel, *job.script, setupError))
    {
        if (job.first < job.end && job.width > 0)
            report.errorText += setupError;
        return;
    }
    RenderRows(lua.get(), job, report);
}

ThreadCallLua_cls::ThreadCallLua_cls()
    : wxThread(wxTHREAD_JOINABLE)
{
}

ThreadCallLua_cls::~ThreadCallLua_cls() = default;

bool ThreadCallLua_cls::SetUp(std::atomic<unsigned char>* doneFlag, const std::string& wrappedScript,
                              int32_t imageWidth, int32_t imageHeight, int32_t firstRow,
                              int32_t endRow, int32_t index, float normalizedTime,
                              unsigned char* pixelBuffer, BandReport* bandReport,
                              size_t interpreterMemoryLimit, const std::atomic<bool>* cancelFlag,
                              bool (*createWorker)(ThreadCallLua_cls& worker))
{
    done = doneFlag;
    script = wrappedScript;
    report = bandReport;
    job.script = &script;
    job.width = imageWidth;
    job.height = imageHeight;
    job.first = firstRow;
    job.end = endRow;
    job.seqIndex = index;
    job.nt = normalizedTime;
    job.pixels = pixelBuffer;
    job.memoryLimit = interpreterMemoryLimit;
    job.cancel = cancelFlag;
    if (createWorker != nullptr)
        return createWorker(*this);
    return Create() == wxTHREAD_NO_ERROR;
}

wxThread::ExitCode ThreadCallLua_cls::Entry()
{
    RenderBand(job, *report);
    // Last touch of shared state: the driver reads the error text as soon as
    // it sees 1.
    done->store(1, std::memory_order_release);
    return 0;
}
