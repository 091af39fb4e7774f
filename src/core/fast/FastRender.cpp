/*
 * Renders a per-pixel script in a separate LuaJIT process and says through the return value
 * whether the result stands. RenderFast first turns down what that engine cannot take, then lays
 * out one shared block, fills in the header and inputs, starts the worker and polls the header's
 * atomics until the process ends, when pixels, counts and flags are copied back. False comes with
 * a reason in whyNot and leaves the caller to render another way; true also covers a cancelled
 * render and a failed pixel allocation. The header and inputs must be complete before the worker
 * starts.
 */
#include "core/fast/FastRender.h"

#include "core/engine/LuaState.h"
#include "core/engine/ProblemMap.h"
#include "core/engine/ScriptDiagnostics.h"
#include "core/fast/FastGate.h"
#include "core/fast/FastProtocol.h"
#include "core/platform/Platform.h"
#include "core/platform/WorkerProcess.h"

extern "C" {
#include <lauxlib.h>
}

#include <algorithm>
#include <chrono>
#include <clocale>
#include <cstring>
#include <new>
#include <system_error>
#include <thread>
#include <vector>

static_assert(kFastProblemWrapped == kProblemWrapped && kFastProblemNaN == kProblemNaN
                  && kFastProblemInfinite == kProblemInfinite && kFastProblemNotNumber == kProblemNotNumber,
              "the worker marks the map with the ProblemBit values");

namespace
{

// A longer interval delays both the reaction to a cancel and the moment a finished worker is
// noticed, by up to this much.
constexpr std::chrono::milliseconds kPollInterval(3);
// As the Lua 5.2 slices share out rows: chunks of about this many pixels,
// and no slice with less than a share of this many.
constexpr int64_t kChunkPixels = 2048;
constexpr int64_t kSlicePixels = 16384;

// Whether Lua 5.2 compiles the wrapped text (it only loads, never runs it).
bool Compiles(const std::string& wrapped)
{
    LuaState state(size_t(64) << 20, nullptr);
    if (!state)
        return false;
    // Either the compiled chunk or an error message is left on the stack; neither is popped, as
    // the state is local to this call.
    return luaL_loadbuffer(state.get(), wrapped.data(), wrapped.size(), "=script") == LUA_OK;
}

// Byte offsets into the shared block. An image offset of 0 means the slot is empty, which is
// unambiguous because the header occupies offset 0.
struct Layout
{
    uint64_t script = 0, images[2] = {0, 0}, table = 0, pixels = 0, map = 0, rowMarks = 0, total = 0;
};

// Walks `next` through the block, rounding it up after each part: a 100 by 50 image takes 15000
// bytes and moves it on by 15040. The first factor of each product is widened to 64 bits, so large
// sizes do not overflow int.
Layout LayoutFor(const RenderRequest& request, size_t scriptBytes)
{
    Layout at;
    uint64_t next = FastJobAligned(sizeof(FastJobHeader));
    at.script = next;
    next = FastJobAligned(next + scriptBytes);
    for (int slot = 0; slot < 2; ++slot)
        if (request.images[slot].Present())
        {
            at.images[slot] = next;
            next = FastJobAligned(next + uint64_t(request.images[slot].width) * request.images[slot].height * 3);
        }
    at.table = next;
    // Two floats an entry, as all the keys come first and then all the values: 10 entries take 80
    // bytes, rounded up to 128.
    next = FastJobAligned(next + uint64_t(request.tableSize) * 2 * sizeof(float));
    at.pixels = next;
    next = FastJobAligned(next + uint64_t(request.width) * request.height * 3);
    at.map = next;
    next = FastJobAligned(next + uint64_t(request.width) * request.height);
    at.rowMarks = next;
    next = FastJobAligned(next + uint64_t(request.height));
    at.total = next;
    return at;
}

// Undoes this attempt's progress when the worker fails, so that a second render of the same
// request does not count its rows twice.
void TakeBackRows(const RenderRequest& request, int32_t counted)
{
    if (request.rowsDone != nullptr && counted != 0)
        request.rowsDone->fetch_sub(counted, std::memory_order_relaxed);
}

// The worker's counts and marked rows into the result, as Lua 5.2 keeps
// them; a clean render reads neither the map nor the row marks.
void TakeProblems(const RenderRequest& request, const FastJobHeader& header, const uint8_t* map,
                  const uint8_t* rowMarks, RenderResult& result)
{
    ProblemCounts& counts = result.problems;
    // With no map kept, the kinds are folded into one number: 5 wrapped, 2 NaN and 1 infinite give
    // 8.
    if (!request.keepProblems)
    {
        counts.wrapped = header.wrapped + header.nan + header.infinite;
        return;
    }
    counts.wrapped = header.wrapped;
    counts.nan = header.nan;
    counts.infinite = header.infinite;
    counts.notNumber = header.notNumber;
    if (!counts.Any())
        return;
    ProblemMapWriter writer(result.problemMap, request.width, request.height);
    const size_t width = static_cast<size_t>(request.width);
    for (int32_t y = 0; y < request.height; ++y)
    {
        if (rowMarks[y] == 0)
            continue;
        // When the writer gives no row, its flags are dropped, while the counts taken above still
        // stand.
        uint8_t* row = writer.Row(y);
        if (row != nullptr)
            std::memcpy(row, map + static_cast<size_t>(y) * width, width);
    }
}

// The copy back of a large frame is memory-bound: one thread moves about a
// third of what the machine can, so the rows are shared out in chunks.
void CopyInParallel(unsigned char* to, const unsigned char* from, size_t bytes, int32_t threads)
{
    constexpr size_t kChunk = size_t(4) << 20;
    const size_t wanted = threads > 0 ? size_t(threads) : size_t(UsableCpuCount());
    // One thread for each full 4 MiB, at most eight: a 1920 by 1080 frame (about 5.9 MiB) is
    // copied by the caller alone, a 7680 by 4320 one (about 95 MiB) by eight. The outer max covers
    // frames under 4 MiB, where the division gives 0.
    const size_t count = std::max<size_t>(1, std::min<size_t>({wanted, 8, bytes / kChunk}));
    if (count == 1)
    {
        std::memcpy(to, from, bytes);
        return;
    }
    // Rounded up so that the shares cover every byte; the last one is cut to what remains.
    const size_t share = (bytes + count - 1) / count;
    std::vector<std::thread> helpers;
    for (size_t k = 1; k < count; ++k)
    {
        const size_t first = k * share;
        const size_t n = std::min(share, bytes - first);
        try
        {
            helpers.emplace_back([=] { std::memcpy(to + first, from + first, n); });
        }
        catch (const std::system_error&)
        {
            std::memcpy(to + first, from + first, n);  // no thread to spare: this one does it
        }
    }
    // The calling thread copies the first share itself, then joins the helpers, so both buffers
    // need only outlive this call.
    std::memcpy(to, from, std::min(share, bytes));
    for (std::thread& helper : helpers)
        helper.join();
}

}  // namespace

bool RenderFast(const RenderRequest& request, RenderResult& result, std::string& whyNot)
{
    if (IsWholeImageScript(request.scriptText))
    {
        whyNot = "whole-image mode";
        return false;
    }
    // Lua 5.2 reads and prints numbers with the locale's decimal point.
    const char* point = std::localeconv()->decimal_point;
    if (point == nullptr || std::strcmp(point, ".") != 0)
    {
        whyNot = "the decimal point is not \".\"";
        return false;
    }
    const std::string body = ToScriptBytes(request.scriptText);
    // This must come before the gate, whose tokenizer counts on valid Lua.
    if (!Compiles(ToScriptBytes(WrapPixelScript(request.scriptText))))
    {
        whyNot = "the script does not compile";
        return false;
    }
    const FastGateVerdict verdict = CheckFastGate(body);
    if (!verdict.accepted)
    {
        whyNot = "the script " + verdict.reason;
        return false;
    }
    // The newline before `end` keeps a comment on the body's last line from swallowing it.
    const std::string script = "function script(x,y,nx,ny,width,height,seqIndex,nt)\n" + verdict.body + "\nend\n";
    if (!Compiles(script))
    {
        whyNot = "the rewritten script does not compile";
        return false;
    }
    const std::string worker = FindHelperProgram("tintlathe-fast-worker");
    if (worker.empty())
    {
        whyNot = "tintlathe-fast-worker was not found";
        return false;
    }
    // The sizes below are cast to unsigned and the chunk size divides by the width, so neither may
    // be zero or negative.
    if (request.width <= 0 || request.height <= 0)
    {
        whyNot = "an empty image";
        return false;
    }

    const Layout at = LayoutFor(request, script.size());
    SharedBlock block;
    std::string why;
    if (!block.Create(at.total, why))
    {
        whyNot = "no shared memory (" + why + ")";
        return false;
    }
    unsigned char* bytes = block.Data();
    // Constructing in place sets the magic, the version and the zeroed counters; only fields that
    // differ from their defaults are assigned below.
    auto* header = new (bytes) FastJobHeader;
    header->totalBytes = at.total;
    header->width = request.width;
    header->height = request.height;
    header->seqIndex = request.seqIndex;
    header->nt = request.nt;
    header->scriptOffset = at.script;
    header->scriptBytes = script.size();
    std::memcpy(bytes + at.script, script.data(), script.size());
    for (int slot = 0; slot < 2; ++slot)
        if (at.images[slot] != 0)
        {
            const BaseImageView& image = request.images[slot];
            header->imageWidth[slot] = image.width;
            header->imageHeight[slot] = image.height;
            header->imageOffset[slot] = at.images[slot];
            std::memcpy(bytes + at.images[slot], image.data, size_t(image.width) * image.height * 3);
        }
    header->tableOffset = at.table;
    header->tableSize = request.tableSize;
    if (request.tableSize != 0)
    {
        std::memcpy(bytes + at.table, request.tableKeys, request.tableSize * sizeof(float));
        std::memcpy(bytes + at.table + request.tableSize * sizeof(float), request.tableValues,
                    request.tableSize * sizeof(float));
    }
    header->pixelsOffset = at.pixels;
    header->mapOffset = at.map;
    header->rowMarksOffset = at.rowMarks;
    header->keepMap = request.keepProblems ? 1 : 0;
    header->lowerPriority = request.yieldToSave ? 1 : 0;
    const size_t limit = MemoryLimitFor(request, false);
    header->memoryLimit = limit;
    // Room for the four interpreters, the block, the threads' stacks and
    // LuaJIT's machine code; beyond it the worker's allocations fail.
    const int64_t threads = request.threads > 0 ? request.threads : static_cast<int64_t>(UsableCpuCount());
    const int64_t pixels = int64_t(request.width) * request.height;
    // 256 by 256 pixels give 65536 / 16384 = 4 slices at most, which is not above kFastBands, so
    // such an image keeps the four bands.
    const int64_t slices = std::min<int64_t>(threads, std::max<int64_t>(1, pixels / kSlicePixels));
    if (verdict.independentPixels && slices > kFastBands)
    {
        // A chunk is at least one row, so slices beyond the height would find nothing to do.
        header->slices = static_cast<int32_t>(std::min<int64_t>(slices, request.height));
        // A width of 500 gives chunks of 4 rows; from 2049 up the division gives 0 and is raised
        // to 1.
        header->chunkRows = static_cast<int32_t>(std::max<int64_t>(1, kChunkPixels / request.width));
    }
    header->addressLimit = at.total + uint64_t(std::max<int32_t>(kFastBands, header->slices)) * limit + (uint64_t(2) << 30);

    // The result's buffer and the block's pixels are faulted in on a thread
    // of their own while the worker starts and renders: fresh pages cost as
    // much as the copy, and the waiting thread has nothing else to do.
    if (!AllocateResultPixels(request, result))
        return true;  // its message says why nothing was rendered
    const size_t pixelBytes = size_t(request.width) * request.height * 3;
    // Joins on every way out of the function. It is declared after `block` and so destroyed before
    // it, which keeps the pages mapped while a thread still touches them.
    struct Prefaulter
    {
        std::thread threads[2];
        void Join()
        {
            for (std::thread& t : threads)
                if (t.joinable())
                    t.join();
        }
        ~Prefaulter() { Join(); }
    } prefault;
    unsigned char* resultPixels = result.pixels.data.get();
    unsigned char* blockPixels = bytes + at.pixels;
    prefault.threads[0] = std::thread([blockPixels, pixelBytes] { PrefaultForWriting(blockPixels, pixelBytes); });
    prefault.threads[1] = std::thread([resultPixels, pixelBytes] { PrefaultForWriting(resultPixels, pixelBytes); });

    WorkerProcess process;
    if (!process.Start(worker, block, why))
    {
        whyNot = "the worker could not start (" + why + ")";
        return false;
    }
    int32_t counted = 0;
    int exitCode = 0;
    while (!process.Ended(exitCode))
    {
        // The worker is killed before its pixels are copied, so the result keeps whatever it had
        // drawn. Returning true stops the caller from rendering again after a cancel.
        if (CancelRequested(request))
        {
            process.Kill();
            std::memcpy(resultPixels, bytes + at.pixels, pixelBytes);
            result.cancelled = true;
            SetResultErrors(request, std::vector<ScriptError>(1), result);
            result.renderPath = "fast engine: cancelled";
            return true;
        }
        if (request.onWait)
            request.onWait();
        // Relaxed is enough, as the number only feeds the progress count and no pixels are read on
        // the strength of it.
        const int32_t rows = header->rowsDone.load(std::memory_order_relaxed);
        // Adds just the growth since the last poll: from 40 to 55 rows adds 15.
        if (request.rowsDone != nullptr && rows > counted)
            request.rowsDone->fetch_add(rows - counted, std::memory_order_relaxed);
        counted = rows > counted ? rows : counted;
        std::this_thread::sleep_for(kPollInterval);
    }
    // Exit status 0 alone does not prove a full image; `finished` must also say that every band
    // ended well.
    if (exitCode != 0 || header->finished.load(std::memory_order_acquire) != 1)
    {
        TakeBackRows(request, counted);
        // The length is bounded because a message filling the whole array would have no
        // terminator.
        const std::string failure(header->failure, strnlen(header->failure, sizeof header->failure));
        if (exitCode < 0)
            whyNot = "the worker was ended by signal " + std::to_string(-exitCode);
        else if (!failure.empty())
            whyNot = "the worker stopped: " + failure;
        else
            whyNot = "the worker stopped with status " + std::to_string(exitCode);
        return false;
    }
    // Both threads must be done with the pages before the copy writes the result.
    prefault.Join();
    TakeProblems(request, *header, bytes + at.map, bytes + at.rowMarks, result);
    CopyInParallel(resultPixels, bytes + at.pixels, pixelBytes, request.threads);
    // Adds the rows finished after the last poll, so the total comes to exactly the height: 1080
    // rows with 1010 counted adds 70.
    if (request.rowsDone != nullptr && request.height > counted)
        request.rowsDone->fetch_add(request.height - counted, std::memory_order_relaxed);
    SetResultErrors(request, {}, result);
    result.renderPath = header->slices > 0
                            ? "fast engine: " + std::to_string(header->slices) + " slices on LuaJIT"
                            : "fast engine: four bands on LuaJIT";
    return true;
}
