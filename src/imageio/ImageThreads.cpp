/*
 * On Linux, counts the CPUs in the affinity mask, falling back on the standard library's figure
 * when that call fails or counts none.
 */
#include "imageio/ImageThreads.h"

#include <thread>

#ifdef __linux__
#include <sched.h>
#endif

int ImageThreads()
{
#ifdef __linux__
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (sched_getaffinity(0, sizeof(allowed), &allowed) == 0)
    {
        const int count = CPU_COUNT(&allowed);
        if (count > 0)
            return count;
    }
#endif
    const unsigned count = std::thread::hardware_concurrency();
    return count > 0 ? static_cast<int>(count) : 1;
}
