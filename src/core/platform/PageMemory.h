#pragma once
// Large buffers as mappings of their own, whole pages and nothing more: a
// freed one goes back to the system at once instead of leaving a hole in the
// heap, and one of an exact number of pages (a 256 x 256 RGB image) costs
// no extra page for the allocator's header. Where there is no mmap, the heap.

#include <cstddef>

// Null when memory runs out; bytes must not be 0.
void* AllocatePages(size_t bytes);
// Gives back what AllocatePages(bytes) returned; null is ignored.
void FreePages(void* memory, size_t bytes);
