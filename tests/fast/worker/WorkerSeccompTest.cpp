// After DropToComputeOnly a process can still read files, allocate and run
// threads, and can no longer write a file, make a folder, start a program or
// open a socket. Each check runs in a child, which the filter binds for good.

#include "fast/worker/WorkerSeccomp.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

namespace
{

// Counted in the parent only; after fork a child changes its own copy, so its verdict has to
// travel back as an exit status.
int failures = 0;

// Runs check in a child after the filter; the child's exit status is 0 when
// check returned true.
void InChild(const char* what, bool (*check)(const std::string&), const std::string& dir)
{
    const pid_t child = fork();
    if (child == 0)
    {
        // Status 3 tells a filter that failed to install from a failed check, which gives 1. _exit
        // skips the stdio buffers copied by fork, so the parent's pending output is not printed
        // twice.
        if (!DropToComputeOnly())
            _exit(3);
        _exit(check(dir) ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    // A child killed by a signal fails too. The raw status is printed, so on Linux exit code 1
    // shows as 256 and 3 as 768.
    const bool ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    std::printf("%s: %s (status %d)\n", ok ? "ok" : "FAIL", what, status);
    failures += ok ? 0 : 1;
}

// Accepts only EPERM, so a missing path does not pass for a refusal. It must directly follow the
// call it judges, before errno changes.
bool Refused(int result)
{
    return result < 0 && errno == EPERM;
}

}  // namespace

int main()
{
    char pattern[] = "/tmp/seccomp-test-XXXXXX";
    const char* made = mkdtemp(pattern);
    if (made == nullptr)
        return 2;
    const std::string dir = made;
    const std::string existing = dir + "/existing";
    // Written by the unfiltered parent; later checks rely on the first byte being t and the length
    // being 4.
    if (FILE* f = std::fopen(existing.c_str(), "w"))
    {
        std::fputs("text", f);
        std::fclose(f);
    }

    InChild("reads a file", [](const std::string& d) {
        const int fd = open((d + "/existing").c_str(), O_RDONLY);
        char c = 0;
        return fd >= 0 && read(fd, &c, 1) == 1 && c == 't';
    }, dir);
    InChild("allocates and runs a thread", [](const std::string&) {
        void* p = mmap(nullptr, 1 << 20, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        bool ran = false;
        std::thread([&ran] { ran = true; }).join();
        return p != MAP_FAILED && ran && mprotect(p, 4096, PROT_READ | PROT_EXEC) == 0;
    }, dir);
    InChild("creates no file", [](const std::string& d) {
        return Refused(open((d + "/new").c_str(), O_WRONLY | O_CREAT, 0600))
               && Refused(openat(AT_FDCWD, (d + "/new").c_str(), O_RDWR | O_CREAT, 0600))
               && Refused(creat((d + "/new").c_str(), 0600));
    }, dir);
    InChild("changes no file", [](const std::string& d) {
        const std::string e = d + "/existing";
        // O_RDONLY with O_TRUNC asks for read access yet would empty the file, so the access mode
        // alone does not decide.
        return Refused(open(e.c_str(), O_WRONLY | O_APPEND)) && Refused(open(e.c_str(), O_RDONLY | O_TRUNC))
               && Refused(unlink(e.c_str())) && Refused(rename(e.c_str(), (d + "/moved").c_str()))
               && Refused(truncate(e.c_str(), 0)) && Refused(chmod(e.c_str(), 0777))
               && Refused(mkdir((d + "/folder").c_str(), 0700));
    }, dir);
    InChild("starts no program and opens no socket", [](const std::string&) {
        char* const argv[] = {const_cast<char*>("/bin/true"), nullptr};
        // Signal 0 delivers nothing and only tests permission, so the parent survives even if kill
        // goes through.
        return Refused(execv("/bin/true", argv)) && Refused(socket(AF_INET, SOCK_STREAM, 0))
               && Refused(kill(getppid(), 0));
    }, dir);

    struct stat info;
    // The parent looks without the filter, so this does not depend on what the calls reported.
    const bool untouched = stat((dir + "/new").c_str(), &info) != 0 && stat((dir + "/folder").c_str(), &info) != 0
                           && stat(existing.c_str(), &info) == 0 && info.st_size == 4;
    std::printf("%s: nothing on disk changed\n", untouched ? "ok" : "FAIL");
    failures += untouched ? 0 : 1;
    unlink(existing.c_str());
    rmdir((dir + "/new").c_str());
    rmdir((dir + "/folder").c_str());
    rmdir(dir.c_str());
    return failures == 0 ? 0 : 1;
}
