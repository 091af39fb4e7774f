#include "core/platform/ProcessPipe.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <mutex>
#include <thread>

namespace
{
// Enough for ffmpeg's last few error lines.
constexpr size_t kErrorTailBytes = 4096;
// How often a Finish that may be stopped looks at the program.
constexpr int kFinishPollMs = 10;

void KeepTail(std::string& tail, const char* bytes, size_t count)
{
    tail.append(bytes, count);
    if (tail.size() > kErrorTailBytes)
        tail.erase(0, tail.size() - kErrorTailBytes);
}

// Signal-safe storage for RunExitCleanup: fixed size, written only while no
// exit can be under way that reads it half-written (a torn path at worst
// removes nothing).
std::atomic<int64_t> cleanupPid{0};
char cleanupPath[4096] = {};
}  // namespace

#ifdef _WIN32
#include <windows.h>

#include <cstdio>

namespace
{
std::wstring Widen(const std::string& text)
{
    if (text.empty())
        return std::wstring();
    const int length = MultiByteToWideChar(CP_UTF8, 0, text.data(), int(text.size()), nullptr, 0);
    std::wstring wide(size_t(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), int(text.size()), &wide[0], length);
    return wide;
}

// The quoting CommandLineToArgvW undoes: the program sees each argument whole.
void AppendQuoted(std::wstring& line, const std::wstring& argument)
{
    line += L'"';
    size_t backslashes = 0;
    for (wchar_t c : argument)
    {
        if (c == L'\\')
            ++backslashes;
        else
        {
            if (c == L'"')
                line.append(backslashes + 1, L'\\');
            backslashes = 0;
        }
        line += c;
    }
    line.append(backslashes, L'\\');
    line += L'"';
}
}  // namespace

struct ProcessPipe::Impl
{
    PROCESS_INFORMATION process = {};
    HANDLE input = nullptr;
    HANDLE errorRead = nullptr;
    std::thread errorReader;
    mutable std::mutex tailMutex;
    std::string tail;
    bool running = false;

    void CloseInput()
    {
        if (input)
            CloseHandle(input);
        input = nullptr;
    }
    int Wait(const std::function<bool()>& keepWaiting = nullptr)
    {
        CloseInput();
        if (keepWaiting)
        {
            while (WaitForSingleObject(process.hProcess, kFinishPollMs) == WAIT_TIMEOUT)
            {
                if (!keepWaiting())
                {
                    TerminateProcess(process.hProcess, 1);
                    break;
                }
            }
        }
        WaitForSingleObject(process.hProcess, INFINITE);
        DWORD code = 0;
        GetExitCodeProcess(process.hProcess, &code);
        if (errorReader.joinable())
            errorReader.join();
        CloseHandle(process.hProcess);
        CloseHandle(process.hThread);
        running = false;
        return int(code);
    }
};

ProcessPipe::ProcessPipe() : impl(new Impl) {}

ProcessPipe::~ProcessPipe()
{
    if (impl->running)
        Kill();
}

ProcessPipe::StartResult ProcessPipe::Start(const std::vector<std::string>& arguments)
{
    SECURITY_ATTRIBUTES inherit = {sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    HANDLE inputRead = nullptr, errorWrite = nullptr;
    if (!CreatePipe(&inputRead, &impl->input, &inherit, 0) || !CreatePipe(&impl->errorRead, &errorWrite, &inherit, 0))
    {
        error = "cannot create a pipe";
        return StartResult::Failed;
    }
    SetHandleInformation(impl->input, HANDLE_FLAG_INHERIT, 0);
    SetHandleInformation(impl->errorRead, HANDLE_FLAG_INHERIT, 0);
    std::wstring line;
    for (const std::string& argument : arguments)
    {
        if (!line.empty())
            line += L' ';
        AppendQuoted(line, Widen(argument));
    }
    STARTUPINFOW startup = {};
    startup.cb = sizeof(startup);
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = inputRead;
    startup.hStdOutput = nullptr;
    startup.hStdError = errorWrite;
    const BOOL created = CreateProcessW(nullptr, &line[0], nullptr, nullptr, TRUE, CREATE_NO_WINDOW, nullptr,
                                        nullptr, &startup, &impl->process);
    const DWORD lastError = GetLastError();
    CloseHandle(inputRead);
    CloseHandle(errorWrite);
    if (!created)
    {
        impl->CloseInput();
        CloseHandle(impl->errorRead);
        if (lastError == ERROR_FILE_NOT_FOUND || lastError == ERROR_PATH_NOT_FOUND)
            return StartResult::NotFound;
        error = "cannot start " + (arguments.empty() ? std::string() : arguments[0]);
        return StartResult::Failed;
    }
    impl->running = true;
    Impl* state = impl.get();
    impl->errorReader = std::thread([state] {
        char buffer[512];
        DWORD got = 0;
        while (ReadFile(state->errorRead, buffer, sizeof(buffer), &got, nullptr) && got > 0)
        {
            std::lock_guard<std::mutex> lock(state->tailMutex);
            KeepTail(state->tail, buffer, got);
        }
        CloseHandle(state->errorRead);
    });
    return StartResult::Started;
}

bool ProcessPipe::Write(const void* bytes, size_t count)
{
    const char* next = static_cast<const char*>(bytes);
    while (count > 0 && impl->input)
    {
        DWORD wrote = 0;
        const DWORD chunk = DWORD(std::min<size_t>(count, 1 << 20));
        if (!WriteFile(impl->input, next, chunk, &wrote, nullptr))
            return false;
        next += wrote;
        count -= wrote;
    }
    return count == 0;
}

int ProcessPipe::Finish()
{
    return impl->running ? impl->Wait() : -1;
}

int ProcessPipe::Finish(const std::function<bool()>& keepWaiting)
{
    bool stopped = false;
    const int status = impl->running ? impl->Wait([&] { return !(stopped = !keepWaiting()); }) : -1;
    return stopped ? -1 : status;
}

void ProcessPipe::Kill()
{
    if (!impl->running)
        return;
    TerminateProcess(impl->process.hProcess, 1);
    impl->Wait();
}

bool ProcessPipe::Running() const
{
    return impl->running;
}

int64_t ProcessPipe::ProcessId() const
{
    return impl->running ? int64_t(impl->process.dwProcessId) : 0;
}

void RunExitCleanup()
{
    const int64_t pid = cleanupPid.load();
    if (pid != 0)
    {
        HANDLE process = OpenProcess(PROCESS_TERMINATE, FALSE, DWORD(pid));
        if (process)
        {
            TerminateProcess(process, 1);
            CloseHandle(process);
        }
    }
    if (cleanupPath[0] != '\0')
        DeleteFileW(Widen(cleanupPath).c_str());
}

#else
#include <cerrno>
#include <csignal>
#include <ctime>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

struct ProcessPipe::Impl
{
    pid_t pid = 0;
    int input = -1;
    int errorRead = -1;
    std::thread errorReader;
    mutable std::mutex tailMutex;
    std::string tail;

    void CloseInput()
    {
        if (input >= 0)
            close(input);
        input = -1;
    }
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
                const timespec pause = {0, kFinishPollMs * 1000000L};
                nanosleep(&pause, nullptr);
            }
            if (got == pid)
            {
                pid = 0;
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
    posix_spawnattr_setpgroup(&attributes, 0);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);

    std::vector<char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, argv[0], &actions, &attributes, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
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

void RunExitCleanup()
{
    const int64_t pid = cleanupPid.load();
    if (pid > 0)
        kill(pid_t(pid), SIGKILL);
    if (cleanupPath[0] != '\0')
        unlink(cleanupPath);
}
#endif

std::string ProcessPipe::ErrorTail() const
{
    std::lock_guard<std::mutex> lock(impl->tailMutex);
    return impl->tail;
}

void RegisterExitCleanup(int64_t processId, const std::string& temporaryPath)
{
    cleanupPid.store(0);
    cleanupPath[0] = '\0';
    // A path cut short could name another file: such a path is not kept.
    const size_t length = temporaryPath.size() < sizeof(cleanupPath) ? temporaryPath.size() : 0;
    std::memcpy(cleanupPath, temporaryPath.data(), length);
    cleanupPath[length] = '\0';
    cleanupPid.store(processId);
}
