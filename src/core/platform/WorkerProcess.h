#pragma once
// A helper program with one block of shared memory between it and this
// process (Linux: a memfd, passed as the child's descriptor 3, mapped by
// both). The child inherits nothing else: its standard streams are
// /dev/null and every other descriptor is closed. Ending it is SIGKILL,
// which also stops code that never looks at a flag; destroying a running
// one kills and reaps it.

#include <cstddef>
#include <string>

class SharedBlock
{
public:
    SharedBlock() = default;
    ~SharedBlock();
    SharedBlock(const SharedBlock&) = delete;
    SharedBlock& operator=(const SharedBlock&) = delete;

    // A zeroed block of `bytes`; false with why when the system refuses.
    bool Create(size_t bytes, std::string& why);
    unsigned char* Data() const { return data; }
    size_t Size() const { return size; }
    int Descriptor() const { return fd; }

private:
    int fd = -1;
    unsigned char* data = nullptr;
    size_t size = 0;
};

class WorkerProcess
{
public:
    WorkerProcess() = default;
    ~WorkerProcess();
    WorkerProcess(const WorkerProcess&) = delete;
    WorkerProcess& operator=(const WorkerProcess&) = delete;

    // Runs `program` with the block as descriptor 3 and "3" as its one
    // argument; false with why when it could not be started.
    bool Start(const std::string& program, const SharedBlock& block, std::string& why);
    // True once it has ended; then exitCode is its status, or -(signal)
    // when a signal ended it.
    bool Ended(int& exitCode);
    // SIGKILL and reap.
    void Kill();

private:
    int pid = -1;
};

// Makes the pages of [data, data + bytes) present and writable now, so that
// later writes and reads take no page faults; a kernel that cannot
// (before Linux 5.14) leaves them to fault as usual.
void PrefaultForWriting(void* data, size_t bytes);

// The worker program beside the running one (the build folder), or in
// ../libexec/tintlathe/ from it (an installed copy); empty when neither.
std::string FindHelperProgram(const std::string& name);
