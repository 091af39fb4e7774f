// ProcessPipe on Windows: CreateProcess with pipes, and the cleanup for an
// exit that cannot run destructors.
#include "core/platform/ProcessPipe.h"
#include "core/platform/ProcessPipeShared.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <mutex>
#include <thread>

#include <windows.h>

#include <cstdio>

using namespace process_pipe_shared;

namespace
{
// UTF-8 to UTF-16 in two calls: the first measures, the second fills. With the byte count given
// explicitly, the length includes no terminator. Empty text returns early because the call rejects
// a zero length.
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
    // Counts the backslashes directly before the current character, which matter only when a quote
    // follows. They are already in the line, so a quote adds the same number again plus one to
    // escape itself: a\"b becomes a\\\"b.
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

// The handles in process are valid only while running is true; Wait closes them and clears the
// flag. The reader thread closes errorRead itself, and tailMutex guards the tail it shares with
// ErrorTail.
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
    // Closes the input so the child sees its end, then waits. With keepWaiting, each wait that
    // times out after 10 ms asks whether to go on, and a false answer terminates the child. The
    // unlimited wait after the loop is needed then, as TerminateProcess returns before the process
    // is gone; in the other cases it returns once the child has ended.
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
        // Joined before the result is returned, so ErrorTail is complete after a Finish.
        if (errorReader.joinable())
            errorReader.join();
        CloseHandle(process.hProcess);
        CloseHandle(process.hThread);
        running = false;
        return int(code);
    }
};

ProcessPipe::ProcessPipe() : impl(new Impl) {}

// Ends a child that is still running and joins its reader, as a joinable std::thread must not be
// destroyed.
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
    // Both ends of each pipe were created inheritable. This side's ends must not be: a child
    // holding the write end of its own input would never see that input end.
    SetHandleInformation(impl->input, HANDLE_FLAG_INHERIT, 0);
    SetHandleInformation(impl->errorRead, HANDLE_FLAG_INHERIT, 0);
    std::wstring line;
    for (const std::string& argument : arguments)
    {
        // The line is empty only before the first argument, as even an empty argument adds a pair
        // of quotes.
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
    // With no application name given, the program comes from the first quoted argument and is
    // searched for. The command line must be a writable buffer, which &line[0] provides. TRUE lets
    // the child inherit the two pipe ends it needs.
    const BOOL created = CreateProcessW(nullptr, &line[0], nullptr, nullptr, TRUE, CREATE_NO_WINDOW, nullptr,
                                        nullptr, &startup, &impl->process);
    // Read at once, because the CloseHandle calls below may change the last error.
    const DWORD lastError = GetLastError();
    // The child has its own copies. While errorWrite stayed open here, the reader's ReadFile would
    // not report the end after the child exits.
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
    // Runs until ReadFile fails, as it does with a broken pipe once the write ends are closed.
    // Reading all along keeps the child from blocking on a full error pipe.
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

// Sends the bytes in pieces of at most 1 MiB, since WriteFile counts in 32 bits: 2.5 MiB goes out
// as 1, 1 and 0.5 MiB when each write is taken whole. With the input closed it returns false,
// unless count is 0.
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

// A stopped child has exit code 1 from TerminateProcess, which would look like the program's own
// failure, so stopped turns the result into -1.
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
    // Termination is only requested here; Wait sees it through, joins the reader and closes the
    // handles.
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

// Works from the process id alone, opening a handle of its own, so it needs no ProcessPipe object.
// The child is ended before the file is deleted, as an open file can refuse deletion.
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

std::string ProcessPipe::ErrorTail() const
{
    std::lock_guard<std::mutex> lock(impl->tailMutex);
    return impl->tail;
}
