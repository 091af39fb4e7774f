#include "core/engine/ScriptEngine.h"

#include "core/platform/Platform.h"
#include "core/engine/LuaState.h"
#include "core/engine/SerialMode.h"
#include "core/engine/ThreadCallLua_cls.h"

#include <wx/utils.h>

#include <string>

namespace
{

constexpr int kBands = 4;

}  // namespace

PixelBuffer AllocatePixelBuffer(int32_t width, int32_t height)
{
    PixelBuffer buffer;
    if (width < 0 || height < 0)
        return buffer;
    const uint64_t pixels = static_cast<uint64_t>(static_cast<uint32_t>(width) * static_cast<uint32_t>(height));
    const uint64_t bytes = pixels * 3;
    if (pixels != static_cast<uint64_t>(width) * static_cast<uint64_t>(height) || bytes > 0xFFFFFFFFull)
        return buffer;
    // Zeroed, so rows no call wrote (after an error) are black, not noise.
    buffer.data.reset(static_cast<unsigned char*>(std::calloc(bytes != 0 ? bytes : 1, 1)));
    if (buffer.data)
    {
        buffer.width = width;
        buffer.height = height;
    }
    return buffer;
}

bool AllocateResultPixels(const RenderRequest& request, RenderResult& result)
{
    result.pixels = AllocatePixelBuffer(request.width, request.height);
    if (result.pixels.data)
        return true;
    result.messageText = wxString::Format("The image of %d x %d pixels is too large to allocate.", request.width,
                                          request.height);
    return false;
}

bool IsWholeImageScript(const wxString& scriptText)
{
    return scriptText.find("SERIAL") != wxString::npos;
}

size_t DefaultMemoryLimit(bool wholeImage)
{
    uint64_t share = PhysicalMemoryBytes() / 4 * 3;
    if (share == 0)
        share = uint64_t(8) << 30;
    if (!wholeImage)
        share /= kBands;
    if (share > SIZE_MAX)
        share = SIZE_MAX;
    return static_cast<size_t>(share);
}

wxString WrapPixelScript(const wxString& body)
{
    return "function script(x,y,nx,ny,width,height,seqIndex,nt)\n" + body + "\nend\n";
}

wxString WrapSerialScript(const wxString& body)
{
    return "function script(width,height,seqIndex)\n"
           "r = {}\n"
           "g = {}\n"
           "b = {}\n"
           "for i = 1, height do\n"
           "r[i] = {}\n"
           "g[i] = {}\n"
           "b[i] = {}\n"
           "for j = 1, width do\n"
           "r[i][j] = 0\n"
           "g[i][j] = 0\n"
           "b[i][j] = 0\n"
           "end end\n"
           + body + "\nend\n";
}

void BandRows(int k, int32_t height, int32_t& first, int32_t& end)
{
    first = static_cast<int32_t>((static_cast<int64_t>(k) * height) / kBands);
    end = static_cast<int32_t>((static_cast<int64_t>(k + 1) * height) / kBands);
}

namespace
{

RenderResult RenderBands(const RenderRequest& request)
{
    RenderResult result;
    // No workers on a buffer that does not exist.
    if (!AllocateResultPixels(request, result))
        return result;

    const std::string script = ToScriptBytes(WrapPixelScript(request.scriptText));
    const size_t limit = request.memoryLimit != 0 ? request.memoryLimit : DefaultMemoryLimit(false);

    scriptHostState.images[0] = request.images[0];
    scriptHostState.images[1] = request.images[1];
    scriptHostState.tableKeys = request.tableKeys;
    scriptHostState.tableValues = request.tableValues;
    scriptHostState.tableSize = request.tableSize;
    scriptHostState.outputWidth = request.width;
    scriptHostState.outputHeight = request.height;
    scriptHostState.cancel = request.cancel;

    std::atomic<unsigned char> done[kBands];
    BandReport reports[kBands];
    ThreadCallLua_cls* workers[kBands] = {};
    for (int k = 0; k < kBands; ++k)
    {
        done[k].store(0, std::memory_order_relaxed);
        int32_t first = 0;
        int32_t end = 0;
        BandRows(k, request.height, first, end);
        auto* worker = new ThreadCallLua_cls;
        if (!worker->SetUp(&done[k], script, request.width, request.height, first, end,
                           request.seqIndex, request.nt, result.pixels.data.get(), &reports[k], limit,
                           request.cancel, request.createWorker))
        {
            delete worker;
            reports[k].errorText = "the worker thread for rows " + std::to_string(first) + " to " + std::to_string(end)
                        + " could not be created";
            done[k].store(1, std::memory_order_relaxed);
            continue;
        }
        if (worker->Run() == wxTHREAD_NO_ERROR)
            workers[k] = worker;
        else
        {
            reports[k].errorText = "the worker thread for rows " + std::to_string(first) + " to " + std::to_string(end)
                        + " could not be started";
            done[k].store(1, std::memory_order_relaxed);
        }
    }
    for (int k = 0; k < kBands; ++k)
        while (done[k].load(std::memory_order_acquire) == 0)
        {
            wxMilliSleep(3);
            if (request.onWait)
                request.onWait();
        }
    // Each has set its flag, so the joins return at once.
    for (ThreadCallLua_cls* worker : workers)
        if (worker != nullptr)
        {
            worker->Wait();
            delete worker;
        }

    // Band order, one line each.
    for (const BandReport& report : reports)
    {
        result.wrappedValues += report.wrapped;
        if (report.errorText.empty())
            continue;
        const wxString text = MessageFromBytes(report.errorText);
        if (result.firstError.empty())
        {
            result.firstError = text;
            result.errorX = report.failX;
            result.errorY = report.failY;
        }
        result.messageText += text + "\n";
    }
    result.scriptError = !result.messageText.empty();
    result.cancelled = request.cancel != nullptr && request.cancel->load(std::memory_order_acquire);
    return result;
}

}  // namespace

RenderResult RenderScript(const RenderRequest& request)
{
    if (IsWholeImageScript(request.scriptText))
        return RenderWholeImage(request);
    return RenderBands(request);
}
