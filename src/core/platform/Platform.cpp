/*
 * Answers questions about the machine and the process and adjusts standard input, the allocator
 * and thread priority, with one set of bodies for Windows and one for other systems. The functions
 * share no state and need no order among themselves. A memory figure that cannot be read comes
 * back as 0, while the CPU count falls back to the number of hardware threads.
 */
#include "core/platform/Platform.h"

#include <cerrno>
#include <thread>

namespace
{

unsigned HardwareThreads()
{
    // The standard lets this return 0 when the number is unknown.
    const unsigned count = std::thread::hardware_concurrency();
    return count > 0 ? count : 1;
}

}  // namespace

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <windows.h>

uint64_t PhysicalMemoryBytes()
{
    MEMORYSTATUSEX status;
    // The call fails unless the structure's size is filled in first.
    status.dwLength = sizeof(status);
    return GlobalMemoryStatusEx(&status) ? status.ullTotalPhys : 0;
}

uint64_t ResidentMemoryBytes()
{
    return 0;
}

unsigned UsableCpuCount()
{
    return HardwareThreads();
}

bool IsTerminal(FILE* stream)
{
    return _isatty(_fileno(stream)) != 0;
}

void SetStdinBinary()
{
    _setmode(_fileno(stdin), _O_BINARY);
}

void KeepLargeBuffersInProcess()
{
}

void LowerThisThreadPriority()
{
    SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_BELOW_NORMAL);
}

#else
#include <unistd.h>
#ifdef __linux__
#include <sched.h>
#include <sys/resource.h>
#endif
#ifdef __GLIBC__
#include <malloc.h>
#endif

uint64_t PhysicalMemoryBytes()
{
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGESIZE);
    if (pages <= 0 || pageSize <= 0)
        return 0;
    // Both factors are widened first, since the product can overflow a 32-bit long.
    return static_cast<uint64_t>(pages) * static_cast<uint64_t>(pageSize);
}

uint64_t ResidentMemoryBytes()
{
#ifdef __linux__
    // statm: total program size, then resident pages.
    FILE* statm = std::fopen("/proc/self/statm", "r");
    if (statm == nullptr)
        return 0;
    unsigned long long size = 0;
    unsigned long long resident = 0;
    const bool read = std::fscanf(statm, "%llu %llu", &size, &resident) == 2;
    std::fclose(statm);
    const long pageSize = sysconf(_SC_PAGESIZE);
    if (!read || pageSize <= 0)
        return 0;
    return static_cast<uint64_t>(resident) * static_cast<uint64_t>(pageSize);
#else
    return 0;
#endif
}

unsigned UsableCpuCount()
{
#ifdef __linux__
    // The mask may be wider than cpu_set_t on very large machines: grow it
    // until the kernel takes it.
    for (int cpus = CPU_SETSIZE; cpus <= (1 << 20); cpus *= 2)
    {
        cpu_set_t* set = CPU_ALLOC(cpus);
        if (set == nullptr)
            break;
        const size_t size = CPU_ALLOC_SIZE(cpus);
        CPU_ZERO_S(size, set);
        if (sched_getaffinity(0, size, set) == 0)
        {
            const int count = CPU_COUNT_S(size, set);
            CPU_FREE(set);
            return count > 0 ? static_cast<unsigned>(count) : 1;
        }
        CPU_FREE(set);
        // EINVAL says the mask is too small, so the next round doubles it, from 1024 CPUs to 2048
        // and on; another error would not be cured by growing.
        if (errno != EINVAL)
            break;
    }
#endif
    return HardwareThreads();
}

bool IsTerminal(FILE* stream)
{
    return isatty(fileno(stream)) != 0;
}

void SetStdinBinary()
{
}

void KeepLargeBuffersInProcess()
{
#ifdef __GLIBC__
    mallopt(M_MMAP_THRESHOLD, 64 << 20);
    mallopt(M_TRIM_THRESHOLD, 256 << 20);
#endif
}
void LowerThisThreadPriority()
{
#ifdef __linux__
    // On Linux the nice value belongs to the thread named by its id.
    const int current = getpriority(PRIO_PROCESS, static_cast<id_t>(gettid()));
    // Adds 10 to the present value but stops at 19, the weakest priority: 0 becomes 10, 12 becomes
    // 19.
    setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), current + 10 > 19 ? 19 : current + 10);
#endif
}
#endif
