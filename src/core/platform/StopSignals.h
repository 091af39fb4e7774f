#pragma once
// The requests to stop that reach a command-line program from outside:
// Ctrl+C (SIGINT), SIGTERM and SIGHUP; on Windows the console's Ctrl+C,
// Ctrl+Break and close. Each is handed to a thread of the watcher's own, so
// what the program does about it need not be async-signal-safe. One watcher
// at a time; while none exists the signals have their usual effect.

#include <functional>
#include <memory>

class StopSignalWatcher
{
public:
    // onStop runs on the watcher's thread, once per request, with the
    // signal's name ("SIGTERM").
    explicit StopSignalWatcher(std::function<void(const char* name)> onStop);
    ~StopSignalWatcher();
    StopSignalWatcher(const StopSignalWatcher&) = delete;
    StopSignalWatcher& operator=(const StopSignalWatcher&) = delete;

private:
    struct Impl;
    std::unique_ptr<Impl> impl;
};
