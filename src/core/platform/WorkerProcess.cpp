/*
 * Runs a helper program that shares one block of memory with this process. SharedBlock::Create
 * makes the block, Start launches the helper with its descriptor, and Ended or Kill later reaps
 * the helper. The block must be created before Start; the helper's copy of the descriptor is its
 * own, so each side can let go separately. Failures come back as false with a text in why.
 */
#include "core/platform/WorkerProcess.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <vector>

extern char** environ;

SharedBlock::~SharedBlock()
{
    if (data != nullptr)
        munmap(data, size);
    if (fd >= 0)
        close(fd);
}

bool SharedBlock::Create(size_t bytes, std::string& why)
{
    fd = memfd_create("tintlathe-fast", MFD_CLOEXEC);
    if (fd < 0)
    {
        why = std::string("memfd_create: ") + std::strerror(errno);
        return false;
    }
    // A new memfd has length 0; growing it gives zeroed bytes. On failure here or below, fd stays
    // set and the destructor closes it.
    if (ftruncate(fd, static_cast<off_t>(bytes)) != 0)
    {
        why = std::string("ftruncate: ") + std::strerror(errno);
        return false;
    }
    void* mapped = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    // MAP_FAILED is not null, so data is set only after this check; the destructor would otherwise
    // unmap a bad address.
    if (mapped == MAP_FAILED)
    {
        why = std::string("mmap: ") + std::strerror(errno);
        return false;
    }
    data = static_cast<unsigned char*>(mapped);
    size = bytes;
    return true;
}

WorkerProcess::~WorkerProcess()
{
    Kill();
}

// The file actions run in the child in the order they are added, so the block is at 3 before
// everything from 4 up is closed.
bool WorkerProcess::Start(const std::string& program, const SharedBlock& block, std::string& why)
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    // dup2 onto itself clears close-on-exec, so this works when it is 3 already.
    posix_spawn_file_actions_adddup2(&actions, block.Descriptor(), 3);
    posix_spawn_file_actions_addclosefrom_np(&actions, 4);
    // argv needs writable strings, hence the copy of the path. posix_spawn takes it as it is,
    // without a PATH search.
    std::vector<char> path(program.begin(), program.end());
    path.push_back('\0');
    char fdArg[] = "3";
    char* argv[] = {path.data(), fdArg, nullptr};
    pid_t child = -1;
    const int failed = posix_spawn(&child, path.data(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    if (failed != 0)
    {
        why = program + ": " + std::strerror(failed);
        return false;
    }
    pid = child;
    return true;
}

// Polls without blocking. An exit(3) gives 3 and a death by SIGKILL gives -9; a failed waitpid
// gives -1. With no child it returns true and leaves exitCode untouched.
bool WorkerProcess::Ended(int& exitCode)
{
    if (pid < 0)
        return true;
    int status = 0;
    const pid_t done = waitpid(pid, &status, WNOHANG);
    if (done == 0)
        return false;
    // Once reaped, the number may go to another process, so it is forgotten before Kill could
    // signal it.
    pid = -1;
    exitCode = done < 0 ? -1 : WIFEXITED(status) ? WEXITSTATUS(status) : WIFSIGNALED(status) ? -WTERMSIG(status) : -1;
    return true;
}

void WorkerProcess::Kill()
{
    if (pid < 0)
        return;
    kill(pid, SIGKILL);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR)
    {
    }
    pid = -1;
}

void PrefaultForWriting(void* data, size_t bytes)
{
#ifdef MADV_POPULATE_WRITE
    const uintptr_t page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
    // Rounds the start up and the end down to whole pages, so only pages fully inside the range
    // are touched. With 4096-byte pages, address 5000 and 10000 bytes give 8192 to 12288, one
    // page. A range without a whole page is skipped.
    const uintptr_t first = (reinterpret_cast<uintptr_t>(data) + page - 1) & ~(page - 1);
    const uintptr_t end = (reinterpret_cast<uintptr_t>(data) + bytes) & ~(page - 1);
    if (end > first)
        madvise(reinterpret_cast<void*>(first), end - first, MADV_POPULATE_WRITE);
#else
    (void)data;
    (void)bytes;
#endif
}

std::string FindHelperProgram(const std::string& name)
{
    char self[PATH_MAX];
    // readlink adds no terminator, so the string is built from the returned length.
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0)
        return {};
    std::string dir(self, static_cast<size_t>(n));
    // Cuts the program's own name: /opt/bin/tool leaves /opt/bin. The folder beside it is tried
    // first, and only an executable candidate is returned.
    dir.erase(dir.find_last_of('/'));
    for (const std::string& candidate : {dir + "/" + name, dir + "/../libexec/tintlathe/" + name})
        if (access(candidate.c_str(), X_OK) == 0)
            return candidate;
    return {};
}
