#pragma once
// Runs another program with a pipe to its standard input, never through a
// shell: the arguments reach it exactly as given, so a file name with
// spaces, quotes or a leading '-' is one argument and nothing else. Its
// standard output is discarded; the tail of its standard error is kept for
// the message when it fails. The program is looked up on the PATH.
//
// Writing to a program that has already ended fails (false), it does not
// end this process. Destroying a running pipe kills the program and waits
// for it.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class ProcessPipe
{
public:
    enum class StartResult
    {
        Started,
        NotFound,  // no such program on the PATH
        Failed,    // anything else; Error() says what
    };

    ProcessPipe();
    ~ProcessPipe();
    ProcessPipe(const ProcessPipe&) = delete;
    ProcessPipe& operator=(const ProcessPipe&) = delete;

    // arguments[0] is the program's name. UTF-8 throughout.
    StartResult Start(const std::vector<std::string>& arguments);
    // Writes all bytes to the program's standard input; false once the
    // program has stopped reading.
    bool Write(const void* bytes, size_t count);
    // Closes the program's standard input and waits for it to end. Returns
    // its exit status, or -1 when it did not exit normally (a signal).
    int Finish();
    // The same, asking keepWaiting every few milliseconds meanwhile; when it
    // says false the program is killed (and waited for) and the answer is -1.
    int Finish(const std::function<bool()>& keepWaiting);
    // Ends the program at once and waits for it.
    void Kill();

    bool Running() const;
    // The last lines of the program's standard error (up to a few KiB),
    // after Finish or Kill.
    std::string ErrorTail() const;
    // What went wrong in Start, in words.
    const std::string& Error() const { return error; }
    // The operating system's id of the running program, 0 when none.
    int64_t ProcessId() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl;
    std::string error;
};

// For an exit that cannot run destructors (a second Ctrl+C, a script that
// does not stop): the one child program to kill and the one temporary file
// to remove first. Registering replaces what was registered; an empty path
// and a pid of 0 clear it. RunExitCleanup is safe in a signal handler.
void RegisterExitCleanup(int64_t processId, const std::string& temporaryPath);
void RunExitCleanup();
