#pragma once
// How many threads image encoding may keep busy.

// The CPUs this process may run on: its affinity mask where the system has
// one (taskset, a container's cpuset), otherwise the machine's count; at
// least 1.
int ImageThreads();
