/*
 * Turns stop requests from outside into calls of one callback on an ordinary thread. On Windows
 * the console's own thread calls it through a global pointer into the live watcher. On POSIX the
 * signal handler only writes the signal number into a pipe, and the watcher's thread reads it and
 * makes the call. Both halves keep process-wide state, so a second watcher would overwrite the
 * first one's. The destructor takes the handlers out before it drops what they use.
 */
#include "core/platform/StopSignals.h"

#include <thread>

#ifdef _WIN32
#include <windows.h>

namespace
{
std::function<void(const char*)>* handler = nullptr;

BOOL WINAPI OnConsoleEvent(DWORD event)
{
    // The system calls this on a thread of its own.
    const char* name = event == CTRL_C_EVENT ? "Ctrl+C" : event == CTRL_BREAK_EVENT ? "Ctrl+Break" : "close";
    // FALSE passes the event on to the next handler, in the end the system's default one.
    if (handler == nullptr)
        return FALSE;
    (*handler)(name);
    return TRUE;
}
}  // namespace

struct StopSignalWatcher::Impl
{
    std::function<void(const char*)> onStop;
};

StopSignalWatcher::StopSignalWatcher(std::function<void(const char* name)> onStop) : impl(new Impl{std::move(onStop)})
{
    // Set before registering, as an event can arrive as soon as the handler is in place.
    handler = &impl->onStop;
    SetConsoleCtrlHandler(OnConsoleEvent, TRUE);
}

StopSignalWatcher::~StopSignalWatcher()
{
    SetConsoleCtrlHandler(OnConsoleEvent, FALSE);
    handler = nullptr;
}

#else
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace
{
constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};
// Written by the handler, read by the watcher's thread: the self-pipe.
volatile sig_atomic_t writeEnd = -1;

extern "C" void OnStopSignal(int number)
{
    // The handler can interrupt code between a failed call and its look at errno, so write must
    // leave no trace there.
    const int saved = errno;
    // The three signal numbers are small and nonzero, so they fit a byte and cannot be mistaken
    // for the 0 that ends the thread.
    const unsigned char byte = static_cast<unsigned char>(number);
    // Non-blocking: a pipe full of unread requests loses nothing that matters.
    if (write(writeEnd, &byte, 1) < 0)
    {
    }
    errno = saved;
}

const char* SignalName(int number)
{
    switch (number)
    {
    case SIGINT:
        return "SIGINT";
    case SIGTERM:
        return "SIGTERM";
    default:
        return "SIGHUP";
    }
}
}  // namespace

struct StopSignalWatcher::Impl
{
    int ends[2] = {-1, -1};
    struct sigaction previous[3];
    std::thread thread;
};

StopSignalWatcher::StopSignalWatcher(std::function<void(const char* name)> onStop) : impl(new Impl)
{
    // Close-on-exec: a command the script starts must not hold the pipe.
    if (pipe2(impl->ends, O_CLOEXEC) != 0)
        return;
    fcntl(impl->ends[1], F_SETFL, O_NONBLOCK);
    // The pipe and its reader have to exist before sigaction below lets the first signal in.
    writeEnd = impl->ends[1];
    const int readEnd = impl->ends[0];
    impl->thread = std::thread([readEnd, onStop] {
        unsigned char byte = 0;
        for (;;)
        {
            const ssize_t got = read(readEnd, &byte, 1);
            if (got < 0 && errno == EINTR)
                continue;
            // 0 is the destructor's word to end.
            if (got <= 0 || byte == 0)
                return;
            onStop(SignalName(byte));
        }
    });
    struct sigaction action = {};
    action.sa_handler = OnStopSignal;
    sigemptyset(&action.sa_mask);
    // Blocking calls that can be restarted resume after the handler instead of failing with EINTR.
    action.sa_flags = SA_RESTART;
    for (int i = 0; i < 3; ++i)
        sigaction(kSignals[i], &action, &impl->previous[i]);
}

StopSignalWatcher::~StopSignalWatcher()
{
    // Without a thread the pipe could not be made, and the constructor returned before installing
    // any handler.
    if (!impl->thread.joinable())
        return;
    for (int i = 0; i < 3; ++i)
        sigaction(kSignals[i], &impl->previous[i], nullptr);
    // Queued behind signals already in the pipe, so the thread reports those before it ends.
    const unsigned char end = 0;
    while (write(impl->ends[1], &end, 1) < 0 && errno == EINTR)
    {
    }
    impl->thread.join();
    writeEnd = -1;
    close(impl->ends[0]);
    close(impl->ends[1]);
}
#endif
