#include "imageio/ParallelPngWriter.h"

#include "core/platform/Platform.h"

#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <climits>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <thread>
#include <vector>

namespace
{

constexpr int kBytesPerPixel = 3;
// A row longer than this would make a strip's chunk overflow its 31-bit length.
constexpr size_t kMaxRowBytes = size_t(1) << 30;
// deflate takes its input length as 32 bits.
constexpr size_t kMaxDeflateInput = size_t(1) << 30;

// Room before a strip's deflate bytes for the chunk length, the chunk type
// and (first strip) the zlib header; after them for (last strip) the
// adler32 and the chunk's crc.
constexpr size_t kLead = 4 + 4 + 2;
constexpr size_t kTail = 4 + 4;

enum Filter : unsigned char
{
    kFilterNone = 0,
    kFilterSub = 1,
    kFilterUp = 2,
    kFilterAverage = 3,
    kFilterPaeth = 4,
};

void PutUint32(unsigned char* at, uint32_t value)
{
    at[0] = static_cast<unsigned char>(value >> 24);
    at[1] = static_cast<unsigned char>(value >> 16);
    at[2] = static_cast<unsigned char>(value >> 8);
    at[3] = static_cast<unsigned char>(value);
}

// libpng's measure of a filtered byte: its distance from zero taken as signed.
inline size_t Cost(unsigned v)
{
    return v < 128 ? v : 256 - v;
}

// Each filter fills out[1..n] and returns the row's cost, stopping (with a
// cost above limit, the rest of out unfilled) once it is beaten: that
// changes no choice, since only a strictly smaller cost wins.
size_t FilterSub(const unsigned char* row, size_t n, unsigned char* out, size_t limit)
{
    out[0] = kFilterSub;
    size_t sum = 0;
    size_t i = 0;
    for (; i < kBytesPerPixel && i < n; ++i)
    {
        out[i + 1] = row[i];
        sum += Cost(row[i]);
    }
    for (; i < n; ++i)
    {
        const unsigned v = static_cast<unsigned char>(row[i] - row[i - kBytesPerPixel]);
        out[i + 1] = static_cast<unsigned char>(v);
        sum += Cost(v);
        if (sum > limit)
            break;
    }
    return sum;
}

size_t FilterUp(const unsigned char* row, const unsigned char* prev, size_t n, unsigned char* out, size_t limit)
{
    out[0] = kFilterUp;
    size_t sum = 0;
    for (size_t i = 0; i < n; ++i)
    {
        const unsigned v = static_cast<unsigned char>(row[i] - prev[i]);
        out[i + 1] = static_cast<unsigned char>(v);
        sum += Cost(v);
        if (sum > limit)
            break;
    }
    return sum;
}

size_t FilterAverage(const unsigned char* row, const unsigned char* prev, size_t n, unsigned char* out, size_t limit)
{
    out[0] = kFilterAverage;
    size_t sum = 0;
    size_t i = 0;
    for (; i < kBytesPerPixel && i < n; ++i)
    {
        const unsigned v = static_cast<unsigned char>(row[i] - prev[i] / 2);
        out[i + 1] = static_cast<unsigned char>(v);
        sum += Cost(v);
    }
    for (; i < n; ++i)
    {
        const unsigned v = static_cast<unsigned char>(row[i] - (prev[i] + row[i - kBytesPerPixel]) / 2);
        out[i + 1] = static_cast<unsigned char>(v);
        sum += Cost(v);
        if (sum > limit)
            break;
    }
    return sum;
}

inline int PaethPredictor(int a, int b, int c)
{
    const int p = b - c;
    const int q = a - c;
    const int pa = p < 0 ? -p : p;
    const int pb = q < 0 ? -q : q;
    const int pc = p + q < 0 ? -(p + q) : p + q;
    return (pa <= pb && pa <= pc) ? a : (pb <= pc) ? b : c;
}

size_t FilterPaeth(const unsigned char* row, const unsigned char* prev, size_t n, unsigned char* out, size_t limit)
{
    out[0] = kFilterPaeth;
    size_t sum = 0;
    size_t i = 0;
    for (; i < kBytesPerPixel && i < n; ++i)
    {
        const unsigned v = static_cast<unsigned char>(row[i] - prev[i]);
        out[i + 1] = static_cast<unsigned char>(v);
        sum += Cost(v);
    }
    for (; i < n; ++i)
    {
        const int predicted = PaethPredictor(row[i - kBytesPerPixel], prev[i], prev[i - kBytesPerPixel]);
        const unsigned v = static_cast<unsigned char>(row[i] - predicted);
        out[i + 1] = static_cast<unsigned char>(v);
        sum += Cost(v);
        if (sum > limit)
            break;
    }
    return sum;
}

// Buffers one thread reuses for every strip it filters.
struct Scratch
{
    explicit Scratch(size_t rowBytes)
        : zeros(rowBytes, 0),
          trial(rowBytes + 1),
          best(rowBytes + 1)
    {
    }
    std::vector<unsigned char> zeros;  // the row above the first
    std::vector<unsigned char> trial;
    std::vector<unsigned char> best;
    std::vector<unsigned char> filtered;  // the strip's rows, filtered
};

// Filters one row into out (n + 1 bytes) the way libpng chooses by default:
// None, Sub, Up, Average, Paeth in that order, a later one only when its
// cost is strictly smaller.
void FilterRow(const unsigned char* row, const unsigned char* prev, size_t n, unsigned char* out, Scratch& scratch)
{
    size_t lowest = 0;
    for (size_t i = 0; i < n; ++i)
        lowest += Cost(row[i]);
    unsigned char* trial = scratch.trial.data();
    unsigned char* best = scratch.best.data();
    bool filtered = false;
    const auto consider = [&](size_t cost) {
        if (cost < lowest)
        {
            lowest = cost;
            std::swap(trial, best);
            filtered = true;
        }
    };
    consider(FilterSub(row, n, trial, lowest));
    consider(FilterUp(row, prev, n, trial, lowest));
    consider(FilterAverage(row, prev, n, trial, lowest));
    consider(FilterPaeth(row, prev, n, trial, lowest));
    if (filtered)
    {
        std::memcpy(out, best, n + 1);
    }
    else
    {
        out[0] = kFilterNone;
        std::memcpy(out + 1, row, n);
    }
}

// A strip's IDAT chunk in the making: kLead bytes of room, the deflate
// bytes, kTail bytes of room.
struct StripBytes
{
    std::unique_ptr<unsigned char[]> bytes;
    size_t deflateSize = 0;
    uLong deflateCrc = 0;
    uLong adler = 0;  // of the strip's filtered bytes
    size_t filteredSize = 0;
    bool ready = false;
};

class ZStream
{
public:
    ZStream() { std::memset(&stream, 0, sizeof(stream)); }
    ZStream(const ZStream&) = delete;
    ZStream& operator=(const ZStream&) = delete;
    ~ZStream()
    {
        if (open)
            deflateEnd(&stream);
    }
    bool Open(int level)
    {
        // libpng's defaults for filtered rows: a 32 KiB window, memory level
        // 8, the strategy for filtered data. Raw: the strips share one header.
        open = deflateInit2(&stream, level, Z_DEFLATED, -15, 8, Z_FILTERED) == Z_OK;
        return open;
    }
    z_stream stream;

private:
    bool open = false;
};

struct Layout
{
    const unsigned char* rgb;
    size_t rowBytes;  // without the filter byte
    int height;
    int rowsPerStrip;
    int strips;
    int level;
};

// Filters and compresses strip k into result; false on a zlib failure.
bool MakeStrip(const Layout& layout, int k, Scratch& scratch, StripBytes& result)
{
    const int firstRow = k * layout.rowsPerStrip;
    const int endRow = std::min(layout.height, firstRow + layout.rowsPerStrip);
    const size_t lineBytes = layout.rowBytes + 1;
    const size_t size = lineBytes * static_cast<size_t>(endRow - firstRow);
    scratch.filtered.resize(size);
    for (int y = firstRow; y < endRow; ++y)
    {
        const unsigned char* row = layout.rgb + static_cast<size_t>(y) * layout.rowBytes;
        const unsigned char* prev = y == 0 ? scratch.zeros.data() : row - layout.rowBytes;
        FilterRow(row, prev, layout.rowBytes, scratch.filtered.data() + static_cast<size_t>(y - firstRow) * lineBytes,
                  scratch);
    }
    result.filteredSize = size;
    result.adler = adler32_z(adler32_z(0, nullptr, 0), scratch.filtered.data(), size);

    ZStream z;
    if (!z.Open(layout.level))
        return false;
    const bool last = k == layout.strips - 1;
    // The bound covers the end of the stream; a sync flush adds at most an
    // empty stored block.
    size_t capacity = deflateBound(&z.stream, static_cast<uLong>(std::min(size, size_t(ULONG_MAX)))) + 16;
    result.bytes.reset(new unsigned char[kLead + capacity + kTail]);
    size_t used = 0;
    size_t fed = 0;
    const int endFlush = last ? Z_FINISH : Z_SYNC_FLUSH;
    for (;;)
    {
        if (z.stream.avail_in == 0 && fed < size)
        {
            const size_t piece = std::min(size - fed, kMaxDeflateInput);
            z.stream.next_in = scratch.filtered.data() + fed;
            z.stream.avail_in = static_cast<uInt>(piece);
            fed += piece;
        }
        if (used == capacity)
        {
            const size_t larger = capacity * 2;
            std::unique_ptr<unsigned char[]> grown(new unsigned char[kLead + larger + kTail]);
            std::memcpy(grown.get() + kLead, result.bytes.get() + kLead, used);
            result.bytes = std::move(grown);
            capacity = larger;
        }
        const size_t room = std::min(capacity - used, kMaxDeflateInput);
        z.stream.next_out = result.bytes.get() + kLead + used;
        z.stream.avail_out = static_cast<uInt>(room);
        const int flush = fed == size && z.stream.avail_in == 0 ? endFlush : Z_NO_FLUSH;
        const int status = deflate(&z.stream, flush);
        if (status == Z_STREAM_ERROR)
            return false;
        used += room - z.stream.avail_out;
        if (flush == Z_FINISH && status == Z_STREAM_END)
            break;
        // A sync flush is complete once deflate leaves output room unused.
        if (flush == Z_SYNC_FLUSH && z.stream.avail_out != 0)
            break;
    }
    result.deflateSize = used;
    result.deflateCrc = crc32_z(crc32_z(0, nullptr, 0), result.bytes.get() + kLead, used);
    return true;
}

// The zlib header for a 32 KiB window at this level, as zlib writes it.
void ZlibHeader(int level, unsigned char* at)
{
    const unsigned method = 0x78;
    const int zlibLevel = level == kDefaultPngLevel ? 6 : level;
    const unsigned levelFlags = zlibLevel < 2 ? 0 : zlibLevel < 6 ? 1 : zlibLevel == 6 ? 2 : 3;
    unsigned flags = levelFlags << 6;
    flags += 31 - (method * 256 + flags) % 31;
    at[0] = static_cast<unsigned char>(method);
    at[1] = static_cast<unsigned char>(flags);
}

bool WriteAll(wxOutputStream& out, const unsigned char* bytes, size_t size)
{
    out.Write(bytes, size);
    return out.LastWrite() == size && out.IsOk();
}

// The signature, IHDR and sBIT.
bool WriteHead(wxOutputStream& out, int width, int height)
{
    unsigned char head[8 + 25 + 15];
    static const unsigned char signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::memcpy(head, signature, 8);
    unsigned char* ihdr = head + 8;
    PutUint32(ihdr, 13);
    std::memcpy(ihdr + 4, "IHDR", 4);
    PutUint32(ihdr + 8, static_cast<uint32_t>(width));
    PutUint32(ihdr + 12, static_cast<uint32_t>(height));
    ihdr[16] = 8;  // bits a channel
    ihdr[17] = 2;  // RGB
    ihdr[18] = 0;  // deflate
    ihdr[19] = 0;  // adaptive filtering
    ihdr[20] = 0;  // not interlaced
    PutUint32(ihdr + 21, static_cast<uint32_t>(crc32(0, ihdr + 4, 17)));
    unsigned char* sbit = ihdr + 25;
    PutUint32(sbit, 3);
    std::memcpy(sbit + 4, "sBIT", 4);
    sbit[8] = sbit[9] = sbit[10] = 8;
    PutUint32(sbit + 11, static_cast<uint32_t>(crc32(0, sbit + 4, 7)));
    return WriteAll(out, head, sizeof(head));
}

bool WriteEnd(wxOutputStream& out)
{
    unsigned char iend[12];
    PutUint32(iend, 0);
    std::memcpy(iend + 4, "IEND", 4);
    PutUint32(iend + 8, static_cast<uint32_t>(crc32(0, iend + 4, 4)));
    return WriteAll(out, iend, sizeof(iend));
}

// What the threads share while they make strips and the caller's thread
// writes them in order.
struct Work
{
    const Layout& layout;
    // How far strip making may run ahead of writing: bounds the memory
    // held in finished strips when the disk is slower than the threads.
    const int window;
    std::vector<StripBytes> strips;
    std::atomic<int> next{0};
    std::atomic<int> written{0};
    std::atomic<bool> failed{false};
    std::mutex mutex;
    std::condition_variable changed;

    Work(const Layout& l, int threads)
        : layout(l),
          window(2 * threads + 2),
          strips(static_cast<size_t>(l.strips))
    {
    }

    // Makes the next strip nobody has taken; false when none is left or the
    // write has failed. A helper waits while the strip is too far ahead of
    // the writing; the writing thread (mayWait false) takes none then.
    bool MakeOne(Scratch& scratch, bool mayWait)
    {
        int k = next.load();
        if (mayWait)
        {
            k = next.fetch_add(1);
            if (k >= layout.strips)
                return false;
            std::unique_lock<std::mutex> lock(mutex);
            changed.wait(lock, [&] { return k < written.load() + window || failed.load(); });
        }
        else
        {
            do
            {
                if (k >= layout.strips || k >= written.load() + window)
                    return false;
            } while (!next.compare_exchange_weak(k, k + 1));
        }
        if (failed.load())
            return false;
        StripBytes made;
        bool ok = false;
        try
        {
            ok = MakeStrip(layout, k, scratch, made);
        }
        catch (const std::bad_alloc&)
        {
        }
        {
            std::lock_guard<std::mutex> lock(mutex);
            if (ok)
            {
                made.ready = true;
                strips[static_cast<size_t>(k)] = std::move(made);
            }
            else
            {
                failed = true;
            }
        }
        changed.notify_all();
        return ok;
    }

    void Wrote(int count)
    {
        {
            std::lock_guard<std::mutex> lock(mutex);
            written = count;
        }
        changed.notify_all();
    }

    void Fail()
    {
        {
            std::lock_guard<std::mutex> lock(mutex);
            failed = true;
        }
        changed.notify_all();
    }
};

// The strip makers beside the caller's thread: stopped and joined however
// the write ends.
class Helpers
{
public:
    explicit Helpers(Work& w)
        : work(w)
    {
    }
    Helpers(const Helpers&) = delete;
    Helpers& operator=(const Helpers&) = delete;
    ~Helpers()
    {
        work.Fail();
        for (std::thread& thread : threads)
            thread.join();
    }
    // A thread that could not be started leaves its strips to the others.
    void Start(int count)
    {
        threads.reserve(static_cast<size_t>(std::max(count, 0)));
        for (int i = 0; i < count; ++i)
        {
            try
            {
                threads.emplace_back([this] {
                    try
                    {
                        Scratch scratch(work.layout.rowBytes);
                        while (work.MakeOne(scratch, true))
                        {
                        }
                    }
                    catch (const std::bad_alloc&)
                    {
                        work.Fail();
                    }
                });
            }
            catch (const std::exception&)
            {
                break;
            }
        }
    }

private:
    Work& work;
    std::vector<std::thread> threads;
};

bool WriteStrips(wxOutputStream& out, Work& work, int threads)
{
    const Layout& layout = work.layout;
    Helpers helpers(work);
    helpers.Start(threads - 1);
    Scratch scratch(layout.rowBytes);
    uLong adler = adler32(0, nullptr, 0);
    for (int k = 0; k < layout.strips; ++k)
    {
        StripBytes strip;
        for (;;)
        {
            {
                std::unique_lock<std::mutex> lock(work.mutex);
                StripBytes& slot = work.strips[static_cast<size_t>(k)];
                if (slot.ready)
                {
                    strip = std::move(slot);
                    break;
                }
                if (work.failed)
                    return false;
            }
            // Rather than wait, make a strip nobody has taken yet.
            if (work.MakeOne(scratch, false))
                continue;
            std::unique_lock<std::mutex> lock(work.mutex);
            work.changed.wait(lock, [&] { return work.strips[static_cast<size_t>(k)].ready || work.failed.load(); });
        }

        const bool first = k == 0;
        const bool last = k == layout.strips - 1;
        adler = adler32_combine(adler, strip.adler, static_cast<z_off_t>(strip.filteredSize));
        unsigned char* data = strip.bytes.get() + kLead;
        unsigned char* start = first ? data - 2 : data;
        unsigned char* end = data + strip.deflateSize;
        if (first)
            ZlibHeader(layout.level, start);
        uLong crc = crc32(0, reinterpret_cast<const Bytef*>("IDAT"), 4);
        if (first)
            crc = crc32(crc, start, 2);
        crc = crc32_combine(crc, strip.deflateCrc, static_cast<z_off_t>(strip.deflateSize));
        if (last)
        {
            PutUint32(end, static_cast<uint32_t>(adler));
            crc = crc32(crc, end, 4);
            end += 4;
        }
        const size_t length = static_cast<size_t>(end - start);
        if (length > 0x7FFFFFFFu)
            return false;
        PutUint32(start - 8, static_cast<uint32_t>(length));
        std::memcpy(start - 4, "IDAT", 4);
        PutUint32(end, static_cast<uint32_t>(crc));
        if (!WriteAll(out, start - 8, length + 12))
            return false;
        work.Wrote(k + 1);
    }
    return true;
}

}  // namespace

bool WritePng(wxOutputStream& out, const unsigned char* rgb, int width, int height, const PngWriteSettings& settings,
              PngWriteReport* report)
{
    if (rgb == nullptr || width < 1 || height < 1 || settings.level < kDefaultPngLevel || settings.level > 9)
        return false;
    const size_t rowBytes = static_cast<size_t>(width) * kBytesPerPixel;
    if (rowBytes + 1 > kMaxRowBytes)
        return false;
    const size_t lineBytes = rowBytes + 1;
    const size_t wanted = std::max<size_t>(settings.stripBytes, 1);
    const size_t rows = std::min<size_t>((wanted + lineBytes - 1) / lineBytes, static_cast<size_t>(height));
    const Layout layout{rgb,
                        rowBytes,
                        height,
                        static_cast<int>(rows),
                        static_cast<int>((static_cast<size_t>(height) + rows - 1) / rows),
                        settings.level == kDefaultPngLevel ? Z_DEFAULT_COMPRESSION : settings.level};

    int threads = settings.threads;
    if (threads <= 0)
        threads = static_cast<int>(UsableCpuCount());
    threads = std::min(threads, layout.strips);
    if (report != nullptr)
    {
        report->threads = threads;
        report->strips = layout.strips;
    }

    try
    {
        if (!WriteHead(out, width, height))
            return false;
        Work work(layout, threads);
        if (!WriteStrips(out, work, threads))
            return false;
        return WriteEnd(out);
    }
    catch (const std::bad_alloc&)
    {
        return false;
    }
}
