/*
 * Renders one band of image rows by calling a script once per pixel, in an interpreter of the
 * band's own, on a joinable thread. SetUp fills the job and creates the thread; once run, Entry
 * passes the job to RenderBand, which prepares the interpreter and leaves the pixel loop to
 * RenderRows. Errors and cancellation are appended to the band's error text, and the done flag is
 * set last.
 */
#include "script/ThreadCallLua_cls.h"

#include "script/LuaState.h"
#include "script/NumberConversion.h"

namespace
{

// Stack layout left by PrepareScript.
constexpr int kGlobalsIndex = 1;
// The key under which the globals table in slot 1 holds the script's function.
constexpr int kScriptKeyIndex = 2;

void RenderRows(lua_State* L, const BandJob& job, std::string& errorText)
{
    const float fw = static_cast<float>(job.width);
    const float fh = static_cast<float>(job.height);
    for (int32_t y = job.first; y < job.end; ++y)
    {
        // Divided in single precision and only then widened: row 1 of 3 gives about 0.33333334.
        // The last row stays below 1.
        const double ny = static_cast<double>(static_cast<float>(y) / fh);
        unsigned char* out = job.pixels + (static_cast<size_t>(y) * static_cast<size_t>(job.width)) * 3;
        for (int32_t x = 0; x < job.width; ++x, out += 3)
        {
            // Relaxed order is enough, as the flag guards no other data. Pixels not yet reached
            // keep what the buffer held.
            if (job.cancel != nullptr && job.cancel->load(std::memory_order_relaxed))
            {
                errorText += "cancelled";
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
                errorText += LuaErrorMessage(L);
                return;
            }
            // The call always leaves three values, padded with nil, and lua_tonumberx reads nil as
            // 0.
            out[0] = LowByte(lua_tonumberx(L, -3, nullptr));
            out[1] = LowByte(lua_tonumberx(L, -2, nullptr));
            out[2] = LowByte(lua_tonumberx(L, -1, nullptr));
            // Drops the three results; left there, they would pile up with every pixel until the
            // stack overflowed.
            lua_settop(L, kScriptKeyIndex);
        }
    }
}

}  // namespace

void RenderBand(const BandJob& job, std::string& errorText)
{
    LuaState lua(job.memoryLimit, job.cancel);
    if (!lua)
    {
        errorText += "not enough memory to start the script interpreter";
        return;
    }
    // An empty band still creates and closes its interpreter, and reports nothing.
    std::string setupError;
    if (!PrepareScript(lua.get(), HostSet::PerPixel, *job.script, setupError))
    {
        if (job.first < job.end && job.width > 0)
            errorText += setupError;
        return;
    }
    RenderRows(lua.get(), job, errorText);
}

// A joinable thread does not delete itself: the owner waits for it and then deletes the object.
ThreadCallLua_cls::ThreadCallLua_cls()
    : wxThread(wxTHREAD_JOINABLE)
{
}

ThreadCallLua_cls::~ThreadCallLua_cls() = default;

bool ThreadCallLua_cls::SetUp(std::atomic<unsigned char>* doneFlag, const std::string& wrappedScript,
                              int32_t imageWidth, int32_t imageHeight, int32_t firstRow,
                              int32_t endRow, int32_t index, float normalizedTime,
                              unsigned char* pixelBuffer, std::string* bandError,
                              size_t interpreterMemoryLimit, const std::atomic<bool>* cancelFlag,
                              bool (*createWorker)(ThreadCallLua_cls& worker))
{
    done = doneFlag;
    // The job points at this copy, so the caller's string may go away. The flags, pixel buffer and
    // error text are kept as pointers and must outlive the thread.
    script = wrappedScript;
    errorText = bandError;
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
    // A given function replaces the usual Create call, and its result is returned as it is.
    if (createWorker != nullptr)
        return createWorker(*this);
    return Create() == wxTHREAD_NO_ERROR;
}

wxThread::ExitCode ThreadCallLua_cls::Entry()
{
    RenderBand(job, *errorText);
    // Last touch of shared state: the driver reads the error text as soon as
    // it sees 1.
    done->store(1, std::memory_order_release);
    return 0;
}
