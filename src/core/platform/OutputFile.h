#pragma once
// The operating system's side of writing a file the user named: what the
// name stands for (after its symbolic links), a descriptor whose every
// write is checked, and whether a process still runs. ReplaceFile.h builds
// the program's one way of writing files on these.

#include <wx/string.h>

#include <cstddef>
#include <cstdio>
#include <cstdint>
#include <utility>

enum class OutputKind
{
    Missing,  // nothing there yet (a dangling link names the file to create)
    Regular,  // a file, replaced by a rename
    Folder,
    Stream,   // a pipe, a terminal, a character device, a descriptor (/dev/stdout): written in place
    Other,    // a block device or anything else not to be written
    Broken,   // could not be looked at (a loop of links, no permission); error says why
};

struct OutputTarget
{
    OutputKind kind = OutputKind::Missing;
    // The file to write: the name given with every symbolic link followed
    // (relative links against their own folder). A stream keeps the name given.
    wxString path;
    // A regular file the user may not write, or one with no write permission
    // for anyone (even the administrator's writes then stop).
    bool readOnly = false;
    int error = 0;
};

OutputTarget InspectOutput(const wxString& path);

// The system's error text for an errno value, as the program's messages word it.
wxString SystemErrorText(int error);

// False only when no process has this id (one of another user still runs).
bool ProcessIsRunning(int64_t processId);
int64_t ThisProcessId();

// Standard output handed over for the program's own bytes: a name that
// writes to where standard output went, while standard output itself now
// goes to standard error, so that a script's print cannot mix into an image.
// Empty where this cannot be done.
wxString TakeStandardOutput();
// The same as a stream that shares standard output's position (text written
// after it by others follows it, as in "(a; b) > log"); standard output
// itself where it cannot be taken. Close it with std::fclose unless it is
// stdout.
std::FILE* TakeStandardOutputStream();

// A file open for writing. Every write is checked and completed (short
// writes are continued); the first failure is kept and later calls fail.
// A write to a pipe whose reader has gone fails with EPIPE instead of
// ending the process.
class OutputFile
{
public:
    OutputFile() = default;
    ~OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;
    OutputFile(OutputFile&& other) noexcept { *this = std::move(other); }
    OutputFile& operator=(OutputFile&& other) noexcept;

    // A new file that must not exist yet; permissions 0666 less the umask.
    bool CreateNew(const wxString& path);
    // An existing pipe, device or descriptor, written from its start.
    bool OpenStream(const wxString& path);
    // An existing regular file for reading, to sync or copy it.
    bool OpenForReading(const wxString& path);

    bool Write(const void* bytes, size_t count);
    // Reads up to count bytes; 0 at the end, -1 on failure.
    long long Read(void* bytes, size_t count);
    // Permissions of a file that replaces another (the low nine bits).
    bool SetPermissions(unsigned mode);
    // Flushes a disk file to the disk; nothing to do for a pipe or device.
    bool Sync();
    // The file's size now, -1 when not told.
    long long Size();
    bool Close();

    bool IsOpen() const { return fd >= 0; }
    int Error() const { return error; }
    long long Written() const { return written; }

private:
    bool Fail(int code);

    int fd = -1;
    int error = 0;
    long long written = 0;
};

// Permissions of a regular file (its low nine bits), -1 when not told.
int FilePermissions(const wxString& path);
