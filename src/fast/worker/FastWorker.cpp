// tintlathe-fast-worker: renders one per-pixel job on LuaJIT. The render
// that starts it passes a shared-memory block (FastProtocol.h) as the
// descriptor named by its one argument; the worker fills the pixel buffer
// and the problem map in that block, four bands on four threads as the Lua
// 5.2 engine renders them, and exits 0 when every band ended well. Anything else (an error, a limit,
// a crash) leaves `finished` at 0 and the render is done again on Lua 5.2.

#include "core/fast/FastProtocol.h"
#include "fast/worker/FastHost.h"
#include "fast/worker/FastPrelude.h"
#include "fast/worker/WorkerSeccomp.h"

extern "C" {
#include <lauxlib.h>
#include <lua.h>
#include <lualib.h>
}

#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#ifdef __SANITIZE_ADDRESS__
// The leak check at exit stops the threads with ptrace, which the seccomp
// filter refuses, and the worker would end in a failure; the parent, not
// filtered, keeps its own leak check.
extern "C" const char* __asan_default_options()
{
    return "detect_leaks=0";
}
#endif

namespace
{

// The byte count of one interpreter. Each RunBand has its own, touched by one thread, so it needs
// no lock; a limit of 0 means no cap.
struct CappedAllocator
{
    size_t used = 0;
    size_t limit = 0;
};

// Lua's allocator callback: nsize 0 frees, anything else allocates or resizes. A null return
// becomes a memory error in Lua, which lua_pcall reports as a failed band.
void* CappedAlloc(void* ud, void* ptr, size_t osize, size_t nsize)
{
    auto* cap = static_cast<CappedAllocator*>(ud);
    const size_t old = ptr != nullptr ? osize : 0;
    if (nsize == 0)
    {
        std::free(ptr);
        cap->used -= old;
        return nullptr;
    }
    // Only growth is refused, since Lua expects shrinking to succeed. With limit 1000 and used
    // 900, growing a block from 100 to 250 would give 1050, so it is refused and the old block
    // stays valid and counted.
    if (nsize > old && cap->limit != 0 && cap->used - old + nsize > cap->limit)
        return nullptr;
    void* grown = std::realloc(ptr, nsize);
    // When realloc fails the old block still exists, so used must stay as it was.
    if (grown != nullptr)
        cap->used = cap->used - old + nsize;
    return grown;
}

struct StateCloser
{
    void operator()(lua_State* L) const { lua_close(L); }
};

// Guards header.failure, which several band threads may want to write at once.
std::mutex failureLock;

// Keeps the first message only: an empty failure text means none was written yet. snprintf cuts a
// long message to the field and ends it with a zero.
void Fail(FastJobHeader& header, const std::string& why)
{
    std::lock_guard<std::mutex> hold(failureLock);
    if (header.failure[0] != '\0')
        return;
    std::snprintf(header.failure, sizeof header.failure, "%s", why.c_str());
}

// Copies the message out, because Lua's pointer dies with the state. lua_tostring gives null for
// an error value such as a table.
std::string TopMessage(lua_State* L)
{
    const char* text = lua_tostring(L, -1);
    return text != nullptr ? text : "an error that is not a string";
}

// Runs one band or slice on the calling thread with an interpreter of its own: the prelude leaves
// its loop function on the stack, the script then defines its globals, and the loop is called
// last. A step that fails puts its reason in why and returns false.
bool RunBand(int k, const FastJobHeader& header, const char* script, FastProblemCounts& problems, std::string& why)
{
    CappedAllocator cap;
    // The cap holds for each interpreter, so four bands may together use four times memoryLimit.
    cap.limit = header.memoryLimit;
    // Declared after cap so that it is destroyed first: lua_close still frees its blocks through
    // cap.
    std::unique_ptr<lua_State, StateCloser> state(lua_newstate(CappedAlloc, &cap));
    lua_State* L = state.get();
    if (L == nullptr)
    {
        why = "no interpreter";
        return false;
    }
    luaL_openlibs(L);
    if (luaL_loadbuffer(L, kFastPrelude, std::strlen(kFastPrelude), "=prelude") != 0)
    {
        why = "prelude: " + TopMessage(L);
        return false;
    }
    // The prelude reads the band number as its "..."; its one result, the loop, stays on the
    // stack.
    lua_pushinteger(L, k);
    if (lua_pcall(L, 1, 1, 0) != 0)
    {
        why = "prelude: " + TopMessage(L);
        return false;
    }
    // Keeps no results, so the loop function is on top again when its arguments are pushed.
    if (luaL_loadbuffer(L, script, header.scriptBytes, "=script") != 0 || lua_pcall(L, 0, 0, 0) != 0)
    {
        why = TopMessage(L);
        return false;
    }
    const int64_t h = header.height;
    // Neighbouring bands share a bound, so no row is lost or drawn twice: 10 rows in four bands
    // start at 0, 2, 5 and 7. The 64-bit h keeps the product from overflowing.
    lua_pushnumber(L, static_cast<double>(k * h / kFastBands));
    lua_pushnumber(L, static_cast<double>((k + 1) * h / kFastBands));
    lua_pushnumber(L, header.width);
    lua_pushnumber(L, header.height);
    lua_pushnumber(L, header.seqIndex);
    lua_pushnumber(L, static_cast<double>(header.nt));
    // A number here selects the slice loop, which ignores the two row bounds; nil selects the band
    // loop. Either way seven arguments are pushed.
    if (header.slices > 0)
        lua_pushnumber(L, header.chunkRows);
    else
        lua_pushnil(L);
    if (lua_pcall(L, 7, 0, 0) != 0)
    {
        why = TopMessage(L);
        return false;
    }
    // Read on the thread that ran the loop; a failed band leaves the caller's counts untouched.
    problems = ThreadProblems();
    return true;
}

constexpr int kMaxSlices = 1024;

// Subtracts instead of adding, so a huge offset cannot wrap round: offset 90 with 20 bytes in 100
// fails because 20 is more than the 10 left.
bool Inside(uint64_t offset, uint64_t bytes, uint64_t total)
{
    return offset <= total && bytes <= total - offset;
}

}  // namespace

// Exits with 2 for wrong usage, 3 for a block it cannot use, 1 when a band failed and 0 when all
// ended well.
int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "tintlathe-fast-worker is started by tintlathe and tintlathe-render\n");
        return 2;
    }
    const int fd = std::atoi(argv[1]);
    struct stat info;
    // The size is checked before mapping, as reading a header past the end of the object would
    // raise SIGBUS.
    if (fd < 0 || fstat(fd, &info) != 0 || info.st_size < static_cast<off_t>(sizeof(FastJobHeader)))
        return 3;
    const uint64_t total = static_cast<uint64_t>(info.st_size);
    void* base = mmap(nullptr, total, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    // The mapping stays valid after its descriptor is closed.
    close(fd);
    if (base == MAP_FAILED)
        return 3;
    auto* bytes = static_cast<unsigned char*>(base);
    auto& header = *static_cast<FastJobHeader*>(base);
    if (header.magic != kFastJobMagic || header.version != kFastJobVersion || header.totalBytes != total)
        return 3;
    const uint64_t pixelBytes = static_cast<uint64_t>(header.width) * static_cast<uint64_t>(header.height) * 3;
    // The pixel buffer has three bytes a pixel, the map one a pixel and the marks one a row: 24, 8
    // and 2 bytes for a 4 by 2 image.
    if (header.width <= 0 || header.height <= 0 || !Inside(header.pixelsOffset, pixelBytes, total)
        || !Inside(header.scriptOffset, header.scriptBytes, total)
        || !Inside(header.tableOffset, header.tableSize * 2 * sizeof(float), total)
        || !Inside(header.mapOffset, pixelBytes / 3, total) || !Inside(header.rowMarksOffset, header.height, total))
        return 3;

#ifndef __SANITIZE_ADDRESS__
    // AddressSanitizer reserves terabytes of address space for its shadow,
    // so a sanitizer build keeps to the allocator's cap per state.
    if (header.addressLimit != 0)
#else
    if (false)
#endif
    {
        const rlimit limit{header.addressLimit, header.addressLimit};
        setrlimit(RLIMIT_AS, &limit);
    }

    // Linux keeps the nice value per thread and new threads inherit it, so this must come before
    // the bands start.
    if (header.lowerPriority != 0)
        setpriority(PRIO_PROCESS, 0, 5);
    // Threads inherit the filter too, so script code first runs after this call.
    DropToComputeOnly();

    // This state is shared by all bands and is filled before the threads start.
    FastHostState& host = FastHost();
    host.header = &header;
    host.pixels = bytes + header.pixelsOffset;
    host.map = bytes + header.mapOffset;
    host.rowMarks = bytes + header.rowMarksOffset;
    host.width = header.width;
    host.keepMap = header.keepMap != 0;
    for (int slot = 0; slot < 2; ++slot)
    {
        const uint64_t size = static_cast<uint64_t>(header.imageWidth[slot]) * header.imageHeight[slot] * 3;
        // A missing image, or one that does not fit the block, leaves its slot unset and the job
        // goes on.
        if (header.imageOffset[slot] == 0 || !Inside(header.imageOffset[slot], size, total))
            continue;
        host.host.images[slot] = {bytes + header.imageOffset[slot], header.imageWidth[slot], header.imageHeight[slot]};
    }
    if (header.tableSize != 0)
    {
        host.host.tableKeys = reinterpret_cast<const float*>(bytes + header.tableOffset);
        // The values follow the keys directly: with tableSize 3, keys are floats 0 to 2 and values
        // 3 to 5.
        host.host.tableValues = host.host.tableKeys + header.tableSize;
        host.host.tableSize = header.tableSize;
    }
    host.host.outputWidth = header.width;
    host.host.outputHeight = header.height;
    RandGenerator generators[kFastBands];
    for (int k = 0; k < kFastBands; ++k)
        host.random[k] = &generators[k];

    const char* script = reinterpret_cast<const char*>(bytes + header.scriptOffset);
    const int threads = header.slices > 0 ? std::min(header.slices, kMaxSlices) : kFastBands;
    // With 0 rows a chunk, the slice loop would end where it begins and draw nothing of the rows
    // it took.
    if (header.chunkRows < 1)
        header.chunkRows = 1;
    // One char per thread, as vector<bool> packs its flags into shared words and parallel writes
    // would race.
    std::vector<char> ok(threads, 0);
    std::vector<FastProblemCounts> problems(threads);
    std::vector<std::thread> bands(threads);
    for (int k = 0; k < threads; ++k)
    {
        // k is captured by value because the loop changes it; what is captured by reference lives
        // until the joins below.
        bands[k] = std::thread([&, k] {
            std::string why;
            // A slice's number only names its generator, which it never uses.
            ok[k] = RunBand(k % kFastBands, header, script, problems[k], why);
            if (!ok[k])
                Fail(header, why);
        });
    }
    bool all = true;
    FastProblemCounts sum;
    for (int k = 0; k < threads; ++k)
    {
        // Every thread is joined even after a failure, since destroying a joinable one ends the
        // process. The join also makes its ok and problems entries visible here.
        bands[k].join();
        all = all && ok[k];
        sum.wrapped += problems[k].wrapped;
        sum.nan += problems[k].nan;
        sum.infinite += problems[k].infinite;
        sum.notNumber += problems[k].notNumber;
    }
    header.wrapped = sum.wrapped;
    header.nan = sum.nan;
    header.infinite = sum.infinite;
    header.notNumber = sum.notNumber;
    // Stored last, with release order, so a reader that loads 1 with acquire order also sees the
    // pixels and counts.
    header.finished.store(all ? 1 : 0, std::memory_order_release);
    return all ? 0 : 1;
}
