/*
 * Takes buffers from private anonymous mappings where mmap exists, and from malloc elsewhere.
 */
#include "core/platform/PageMemory.h"

#include <cstdlib>

#if defined(__unix__) || defined(__APPLE__)
#include <sys/mman.h>

void* AllocatePages(size_t bytes)
{
    void* memory = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    // mmap signals failure with MAP_FAILED, which is not null.
    return memory == MAP_FAILED ? nullptr : memory;
}

void FreePages(void* memory, size_t bytes)
{
    if (memory != nullptr)
        munmap(memory, bytes);
}
#else
void* AllocatePages(size_t bytes)
{
    return std::malloc(bytes);
}

void FreePages(void* memory, size_t)
{
    std::free(memory);
}
#endif
