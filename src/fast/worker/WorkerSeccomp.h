#pragma once
// What the fast engine's worker may do to the machine once its block is
// mapped: compute, allocate and run threads. A seccomp filter refuses (with
// EPERM) every call that writes a file or a folder, starts a program, opens
// a socket or acts on another process. Linux only; false when the kernel
// has no seccomp, and the worker then runs as before (the gate keeps files,
// programs and the network out of reach of the scripts it sends anyway).

bool DropToComputeOnly();
