#pragma once
// The few calls that differ between operating systems.

#include <cstdint>
#include <cstdio>

// The CPUs this process may run on (its affinity mask on Linux, so taskset,
// cgroup cpusets and batch schedulers are followed), at least 1.
unsigned UsableCpuCount();

// Installed physical memory in bytes, or 0 when it cannot be told.
uint64_t PhysicalMemoryBytes();

// The process's resident memory in bytes now, or 0 when it cannot be told.
uint64_t ResidentMemoryBytes();

// Whether the stream is attached to a terminal (for progress lines).
bool IsTerminal(FILE* stream);

// Reads standard input as bytes, without newline translation.
void SetStdinBinary();

// Keeps freed memory of large, short-lived buffers (a paint's cut-out and
// bitmap) in the process instead of handing it back to the system at once,
// where touching fresh pages again costs more than the paint itself.
void KeepLargeBuffersInProcess();

// Lowers the calling thread's scheduling priority a few steps (never raises
// it: that needs privileges). Threads created later do not inherit it from
// the caller's siblings, only from the caller.
void LowerThisThreadPriority();
