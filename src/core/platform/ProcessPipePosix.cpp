// ProcessPipe on POSIX systems: posix_spawnp with pipes, and the cleanup
// for an exit that cannot run destructors.
#include "core/platform/ProcessPipe.h"
#include "core/platform/ProcessPipeShared.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <mutex>
#include <thread>

#include <cerrno>
#include <csignal>
#include <ctime>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace process_pipe_shared;

extern char** environ;

// The child's state: pid is 0 when there is no child to wait for, and nonzero from a successful
// Start until Wait has reaped it, which is what Running reports. Once the reader thread runs,
// errorRead is its own to read and close. input is -1 once closed, so closing twice does no harm.
struct ProcessPipe::Impl
{
    pid_t pid = 0;
    int input = -1;
    int errorRead = -1;
    std::thread errorReader;
    // Guards tail, which the reader thread extends while ErrorTail may be copying it on another.
    mutable std::mutex tailMutex;
    std::string tail;

    void CloseInput()
    {
        if (input >= 0)
            close(input);
        input = -1;
    }
    // Closes the child's input first, because a program that reads until end of input would
    // otherwise never exit. Without keepWaiting it blocks until the child ends. With it, the child
    // is polled and keepWaiting asked after each look that finds it running; a false answer kills
    // the child and falls through to the blocking waitpid, which reaps it. The result is the exit
    // code, so exit(3) gives 3, or -1 when a signal ended the child.
    int Wait(const std::function<bool()>& keepWaiting = nullptr)
    {
        CloseInput();
        int status = 0;
        if (keepWaiting)
        {
            pid_t got = 0;
            while ((got = waitpid(pid, &status, WNOHANG)) == 0 || (got < 0 && errno == EINTR))
            {
                if (got == 0 && !keepWaiting())
                {
                    kill(pid, SIGKILL);
                    break;
                }
                // 10 ms times 1000000 is 10000000 ns, below the one second that tv_nsec must stay
                // under.
                const timespec pause = {0, kFinishPollMs * 1000000L};
                nanosleep(&pause, nullptr);
            }
            if (got == pid)
            {
                pid = 0;
                // The reader ends when the last write end of the error pipe closes, so after this
                // join the tail holds everything that was sent.
                if (errorReader.joinable())
                    errorReader.join();
                return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            }
        }
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR)
        {
        }
        pid = 0;
        if (errorReader.joinable())
            errorReader.join();
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
};

ProcessPipe::ProcessPipe() : impl(new Impl) {}

// A child still running is killed and reaped here; that also joins the reader, since destroying a
// joinable std::thread terminates the program.
ProcessPipe::~ProcessPipe()
{
    if (impl->pid != 0)
        Kill();
}

ProcessPipe::StartResult ProcessPipe::Start(const std::vector<std::string>& arguments)
{
    if (arguments.empty() || impl->pid != 0)
    {
        error = "no program to start";
        return StartResult::Failed;
    }
    // Close-on-exec everywhere: the child gets only the ends dup2 gives it.
    int inputPipe[2] = {-1, -1};
    int errorPipe[2] = {-1, -1};
    // If the second pipe2 fails, the first pipe is open and has to be closed here; ends that were
    // not opened are still -1 and are skipped.
    if (pipe2(inputPipe, O_CLOEXEC) != 0 || pipe2(errorPipe, O_CLOEXEC) != 0)
    {
        for (int fd : {inputPipe[0], inputPipe[1]})
            if (fd >= 0)
                close(fd);
        error = std::string("cannot create a pipe: ") + std::strerror(errno);
        return StartResult::Failed;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The copies dup2 makes lack close-on-exec, so these survive into the program while the
    // original pipe ends close at exec.
    posix_spawn_file_actions_adddup2(&actions, inputPipe[0], STDIN_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, errorPipe[1], STDERR_FILENO);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    // Its own process group: Ctrl+C in the terminal reaches this program,
    // which decides what becomes of the child. Default signal handling, so
    // that ignoring SIGPIPE here does not carry over.
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    sigaddset(&defaults, SIGINT);
    sigaddset(&defaults, SIGTERM);
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setsigmask(&attributes, &none);
    // Group 0 means a new group whose id is the child's own pid.
    posix_spawnattr_setpgroup(&attributes, 0);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);

    std::vector<char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    // The result is the error number itself, not -1 with errno, hence strerror(spawned) below. The
    // program is looked up in PATH and gets this process's environment.
    const int spawned = posix_spawnp(&pid, argv[0], &actions, &attributes, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    // The child holds its own copies. Keeping errorPipe[1] open here would mean the reader never
    // sees end of file, and keeping inputPipe[0] would mean writes to a dead child never fail with
    // EPIPE.
    close(inputPipe[0]);
    close(errorPipe[1]);
    if (spawned != 0)
    {
        close(inputPipe[1]);
        close(errorPipe[0]);
        if (spawned == ENOENT)
            return StartResult::NotFound;
        error = "cannot start " + arguments[0] + ": " + std::strerror(spawned);
        return StartResult::Failed;
    }
    impl->pid = pid;
    impl->input = inputPipe[1];
    impl->errorRead = errorPipe[0];
    Impl* state = impl.get();
    // Drains the error pipe all the time, so a talkative child does not block on a full pipe while
    // this side is busy writing its input. The lock is taken only to append, not during the
    // blocking read.
    impl->errorReader = std::thread([state] {
        char buffer[512];
        for (;;)
        {
            const ssize_t got = read(state->errorRead, buffer, sizeof(buffer));
            if (got < 0 && errno == EINTR)
                continue;
            if (got <= 0)
                break;
            std::lock_guard<std::mutex> lock(state->tailMutex);
            KeepTail(state->tail, buffer, size_t(got));
        }
        close(state->errorRead);
        state->errorRead = -1;
    });
    return StartResult::Started;
}

// Loops because write may take only part of the bytes: if 65536 of 100000 go through, the next
// round sends the remaining 34464. It blocks while the pipe is full, and returns false when the
// input is closed or a write fails.
bool ProcessPipe::Write(const void* bytes, size_t count)
{
    if (impl->input < 0)
        return false;
    // A reader that has gone raises SIGPIPE, which would end this process:
    // hold it back on this thread and take it off again, so the write
    // simply fails with EPIPE.
    sigset_t pipeOnly, previous;
    sigemptyset(&pipeOnly);
    sigaddset(&pipeOnly, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipeOnly, &previous);
    sigset_t pendingBefore;
    sigpending(&pendingBefore);
    // A SIGPIPE that was pending before this call belongs to someone else and must not be consumed
    // below.
    const bool wasPending = sigismember(&pendingBefore, SIGPIPE) == 1;

    const char* next = static_cast<const char*>(bytes);
    bool ok = true;
    while (count > 0)
    {
        const ssize_t wrote = write(impl->input, next, count);
        if (wrote < 0)
        {
            if (errno == EINTR)
                continue;
            ok = false;
            break;
        }
        next += wrote;
        count -= size_t(wrote);
    }
    if (!ok && !wasPending)
    {
        // The zero timeout makes this a poll: it takes the SIGPIPE the failed write left pending,
        // or returns at once when the failure had another cause. It must come before the old mask
        // is restored, or the signal would be delivered then.
        const timespec zero = {0, 0};
        while (sigtimedwait(&pipeOnly, nullptr, &zero) < 0 && errno == EINTR)
        {
        }
    }
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    return ok;
}

int ProcessPipe::Finish()
{
    return impl->pid != 0 ? impl->Wait() : -1;
}

// stopped records that keepWaiting said no, so the result is -1 even if the child managed to exit
// normally just before the kill.
int ProcessPipe::Finish(const std::function<bool()>& keepWaiting)
{
    bool stopped = false;
    const int status = impl->pid != 0 ? impl->Wait([&] { return !(stopped = !keepWaiting()); }) : -1;
    return stopped ? -1 : status;
}

void ProcessPipe::Kill()
{
    if (impl->pid == 0)
        return;
    // SIGKILL only ends the child; Wait then reaps it, joins the reader and resets pid, so a later
    // call does nothing.
    kill(impl->pid, SIGKILL);
    impl->Wait();
}

bool ProcessPipe::Running() const
{
    return impl->pid != 0;
}

int64_t ProcessPipe::ProcessId() const
{
    return impl->pid;
}

// Uses only an atomic load, kill and unlink, which a signal handler may call, and does not wait
// for the child. A pid of 0 or an empty path means there is nothing to clean up; kill with 0 would
// hit this process's own group.
void RunExitCleanup()
{
    const int64_t pid = cleanupPid.load();
    if (pid > 0)
        kill(pid_t(pid), SIGKILL);
    if (cleanupPath[0] != '\0')
        unlink(cleanupPath);
}

std::string ProcessPipe::ErrorTail() const
{
    std::lock_guard<std::mutex> lock(impl->tailMutex);
    return impl->tail;
}
