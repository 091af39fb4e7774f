/*
 * Resolves what an output name leads to, writes bytes through a raw descriptor and hands over
 * standard output. The Windows and POSIX halves define the same small helpers (OpenFile,
 * WriteSome, SyncDescriptor and others), so the OutputFile methods at the end are written once on
 * top of them. Opening, reading, writing, syncing and closing report failure through Fail, which
 * keeps the first code; after that Write and Sync refuse and Close returns false. The order is one
 * of the open calls, then the writes, then Sync if the bytes must reach the disk, then Close,
 * whose result covers them all.
 */
#include "core/platform/OutputFile.h"

#include <cerrno>
#include <cstring>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>

OutputTarget InspectOutput(const wxString& path)
{
    OutputTarget target;
    target.path = path;
    struct _stat64 st;
    if (_wstat64(path.wc_str(), &st) != 0)
    {
        target.kind = errno == ENOENT ? OutputKind::Missing : OutputKind::Broken;
        target.error = errno;
        return target;
    }
    if (st.st_mode & _S_IFDIR)
        target.kind = OutputKind::Folder;
    else if (st.st_mode & _S_IFREG)
    {
        target.kind = OutputKind::Regular;
        target.readOnly = (st.st_mode & _S_IWRITE) == 0;
    }
    else
        target.kind = OutputKind::Stream;
    return target;
}

bool ProcessIsRunning(int64_t processId)
{
    // SYNCHRONIZE is the one right the wait below needs. A refusal for lack of access still proves
    // that the process exists.
    HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, DWORD(processId));
    if (!process)
        return GetLastError() == ERROR_ACCESS_DENIED;
    // A process handle becomes signalled when the process ends, so a wait of zero milliseconds
    // that times out means it still runs.
    const bool running = WaitForSingleObject(process, 0) == WAIT_TIMEOUT;
    CloseHandle(process);
    return running;
}

int64_t ThisProcessId()
{
    return int64_t(GetCurrentProcessId());
}

wxString TakeStandardOutput()
{
    return wxString();
}

std::FILE* TakeStandardOutputStream()
{
    return stdout;
}

int FilePermissions(const wxString& path)
{
    struct _stat64 st;
    return _wstat64(path.wc_str(), &st) == 0 ? int(st.st_mode & 0777) : -1;
}

namespace
{
int OpenFile(const wxString& path, int flags)
{
    // Without _O_BINARY the runtime would turn each 0x0A byte into 0x0D 0x0A and so change the
    // data.
    return _wopen(path.wc_str(), flags | _O_BINARY, _S_IREAD | _S_IWRITE);
}
ptrdiff_t WriteSome(int fd, const void* bytes, size_t count)
{
    // _write takes an unsigned count and returns an int, so one call is held to 1 GiB; the loop in
    // OutputFile::Write sends the rest. A 3 GiB buffer takes at least three calls.
    return _write(fd, bytes, unsigned(count > (1u << 30) ? (1u << 30) : count));
}
ptrdiff_t ReadSome(int fd, void* bytes, size_t count)
{
    return _read(fd, bytes, unsigned(count > (1u << 30) ? (1u << 30) : count));
}
bool SyncDescriptor(int fd)
{
    return _commit(fd) == 0 || errno == EBADF;
}
bool ChangeMode(int, unsigned)
{
    return true;
}
long long DescriptorSize(int fd)
{
    return _filelengthi64(fd);
}
int CloseDescriptor(int fd)
{
    return _close(fd);
}
constexpr int kCreateNew = _O_WRONLY | _O_CREAT | _O_EXCL;
constexpr int kStreamOpen = _O_WRONLY;
constexpr int kReadOpen = _O_RDONLY;
}  // namespace

#else
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <string>

namespace
{
constexpr int kMaxLinks = 40;

// "a/b/c.png" gives "a/b", "c.png" gives "." and "/c.png" gives "/", where cutting at the slash
// would leave an empty name.
std::string FolderOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// A link inside /proc (what /dev/stdout and /dev/fd/N lead to) names an
// open descriptor, not a path: its target may be "pipe:[123]".
bool InsideProc(const std::string& path)
{
    char resolved[PATH_MAX];
    if (realpath(FolderOf(path).c_str(), resolved) == nullptr)
        return false;
    return std::strncmp(resolved, "/proc/", 6) == 0 || std::strcmp(resolved, "/proc") == 0;
}
}  // namespace

OutputTarget InspectOutput(const wxString& path)
{
    OutputTarget target;
    target.path = path;
    std::string current(path.fn_str());
    struct stat st;
    // Follows links one hop at a time with lstat, since stat would not tell the final name. Up to
    // 40 links are followed; if the name reached then is a link too, the answer is ELOOP.
    for (int hop = 0;; ++hop)
    {
        if (lstat(current.c_str(), &st) != 0)
        {
            target.error = errno;
            target.kind = errno == ENOENT ? OutputKind::Missing : OutputKind::Broken;
            // The name reached so far, not the one given: for a dangling link this is the file to
            // create.
            target.path = wxString(current.c_str(), wxConvFile);
            return target;
        }
        if (!S_ISLNK(st.st_mode))
            break;
        if (hop == kMaxLinks)
        {
            target.kind = OutputKind::Broken;
            target.error = ELOOP;
            return target;
        }
        // Must come before readlink, whose answer here may be no path at all.
        if (InsideProc(current))
        {
            // Written through the name given, which opens that descriptor's file.
            if (stat(current.c_str(), &st) != 0)
            {
                target.kind = OutputKind::Broken;
                target.error = errno;
                return target;
            }
            target.kind = S_ISDIR(st.st_mode) ? OutputKind::Folder : OutputKind::Stream;
            return target;
        }
        char link[PATH_MAX];
        const ssize_t length = readlink(current.c_str(), link, sizeof(link) - 1);
        if (length < 0)
        {
            target.kind = OutputKind::Broken;
            target.error = errno;
            return target;
        }
        const std::string next(link, size_t(length));
        // A relative target counts from the folder of its link: "a/b.png" linking to "c.png"
        // becomes "a/c.png". An absolute target replaces the whole name, and a link named without
        // a folder needs no prefix.
        current = next[0] == '/' || current.find('/') == std::string::npos ? next : FolderOf(current) + "/" + next;
    }
    target.path = wxString(current.c_str(), wxConvFile);
    if (S_ISREG(st.st_mode))
    {
        target.kind = OutputKind::Regular;
        // The mode bits are tested as well because an access check lets root write even to a 0444
        // file. AT_EACCESS asks for the effective user, the one an open would be judged by.
        target.readOnly = (st.st_mode & 0222) == 0 || faccessat(AT_FDCWD, current.c_str(), W_OK, AT_EACCESS) != 0;
    }
    else if (S_ISDIR(st.st_mode))
        target.kind = OutputKind::Folder;
    else if (S_ISFIFO(st.st_mode) || S_ISCHR(st.st_mode) || S_ISSOCK(st.st_mode))
    {
        target.kind = OutputKind::Stream;
        target.path = path;
    }
    else
        target.kind = OutputKind::Other;
    return target;
}

bool ProcessIsRunning(int64_t processId)
{
    // kill gives zero and negative ids a meaning of their own (process groups, or every process),
    // and a larger value would not survive the cast to pid_t.
    if (processId <= 0 || processId > INT_MAX)
        return false;
    // Signal 0 delivers nothing and only checks. EPERM means the process exists but belongs to
    // someone else, so ESRCH alone counts as gone.
    return kill(pid_t(processId), 0) == 0 || errno != ESRCH;
}

int64_t ThisProcessId()
{
    return int64_t(getpid());
}

wxString TakeStandardOutput()
{
    // The copy gets number 3 or above, so it cannot land in a standard slot that happens to be
    // closed, and programs started by exec do not inherit it.
    const int image = fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 3);
    if (image < 0)
        return wxString();
    // Text still buffered belongs to the old destination, so it must leave before dup2 redirects
    // the descriptor.
    std::fflush(stdout);
    if (dup2(STDERR_FILENO, STDOUT_FILENO) < 0)
    {
        close(image);
        return wxString();
    }
    // The name refers to the copy by number, so the copy has to stay open for as long as the name
    // is in use.
    return wxString::Format("/dev/fd/%d", image);
}

std::FILE* TakeStandardOutputStream()
{
    const int record = fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 3);
    if (record < 0)
        return stdout;
    std::fflush(stdout);
    std::FILE* stream = fdopen(record, "w");
    if (stream == nullptr || dup2(STDERR_FILENO, STDOUT_FILENO) < 0)
    {
        // The stream owns the descriptor once fdopen succeeds, so fclose closes both; a bare close
        // is right only without a stream.
        if (stream != nullptr)
            std::fclose(stream);
        else
            close(record);
        return stdout;
    }
    return stream;
}

int FilePermissions(const wxString& path)
{
    struct stat st;
    return stat(path.fn_str(), &st) == 0 && S_ISREG(st.st_mode) ? int(st.st_mode & 0777) : -1;
}

namespace
{
int OpenFile(const wxString& path, int flags)
{
    int fd = -1;
    do
        fd = open(path.fn_str(), flags | O_CLOEXEC, 0666);
    while (fd < 0 && errno == EINTR);
    return fd;
}

// SIGPIPE held back on this thread for one write, and taken off again if
// that write raised it: a reader that has gone is an error, not an end.
class PipeSignalHeld
{
public:
    PipeSignalHeld()
    {
        sigemptyset(&pipeOnly);
        sigaddset(&pipeOnly, SIGPIPE);
        pthread_sigmask(SIG_BLOCK, &pipeOnly, &previous);
        sigset_t pending;
        sigpending(&pending);
        // Remembers a SIGPIPE that was waiting before the write, so that the destructor leaves it
        // for whoever it was meant for.
        wasPending = sigismember(&pending, SIGPIPE) == 1;
    }
    ~PipeSignalHeld()
    {
        sigset_t pending;
        sigpending(&pending);
        if (!wasPending && sigismember(&pending, SIGPIPE) == 1)
        {
            const timespec zero = {0, 0};
            // Takes the signal off the queue without waiting, as the timeout is zero. This must
            // happen before the old mask returns, or unblocking would deliver it.
            while (sigtimedwait(&pipeOnly, nullptr, &zero) < 0 && errno == EINTR)
            {
            }
        }
        pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    }

private:
    sigset_t pipeOnly;
    sigset_t previous;
    bool wasPending = false;
};

ptrdiff_t WriteSome(int fd, const void* bytes, size_t count)
{
    PipeSignalHeld held;
    return write(fd, bytes, count);
}
ptrdiff_t ReadSome(int fd, void* bytes, size_t count)
{
    return read(fd, bytes, count);
}
bool SyncDescriptor(int fd)
{
    // Pipes and devices have nothing to flush.
    return fsync(fd) == 0 || errno == EINVAL || errno == EROFS;
}
bool ChangeMode(int fd, unsigned mode)
{
    return fchmod(fd, mode & 0777) == 0;
}
long long DescriptorSize(int fd)
{
    struct stat st;
    return fstat(fd, &st) == 0 ? static_cast<long long>(st.st_size) : -1;
}
int CloseDescriptor(int fd)
{
    return close(fd);
}
constexpr int kCreateNew = O_WRONLY | O_CREAT | O_EXCL;
constexpr int kStreamOpen = O_WRONLY | O_NOCTTY;
constexpr int kReadOpen = O_RDONLY;
}  // namespace
#endif

wxString SystemErrorText(int error)
{
    switch (error)
    {
    case ENOSPC:
        return "the disk is full";
#ifdef EDQUOT
    case EDQUOT:
        return "the disk quota is used up";
#endif
    case EACCES:
    case EPERM:
        return "permission denied";
    case EROFS:
        return "the file system is read-only";
    case ENOENT:
        return "the folder does not exist";
    case EPIPE:
        return "the reading end of the pipe was closed";
    case ELOOP:
        return "too many levels of symbolic links";
    default:
        return wxString(std::strerror(error), wxConvLibc);
    }
}

OutputFile::~OutputFile()
{
    if (fd >= 0)
        CloseDescriptor(fd);
}

OutputFile& OutputFile::operator=(OutputFile&& other) noexcept
{
    // Without this test, assigning an object to itself would close its own descriptor.
    if (this != &other)
    {
        if (fd >= 0)
            CloseDescriptor(fd);
        fd = std::exchange(other.fd, -1);
        error = std::exchange(other.error, 0);
        written = std::exchange(other.written, 0);
    }
    return *this;
}

// Returns false so that callers can write "ok || Fail(errno)". After a write failed with ENOSPC,
// the EBADF of a later Write changes nothing; a code of 0 is stored as EIO so that the failure
// still shows.
bool OutputFile::Fail(int code)
{
    if (error == 0)
        error = code != 0 ? code : EIO;
    return false;
}

bool OutputFile::CreateNew(const wxString& path)
{
    fd = OpenFile(path, kCreateNew);
    return fd >= 0 || Fail(errno);
}

bool OutputFile::OpenStream(const wxString& path)
{
    fd = OpenFile(path, kStreamOpen);
    return fd >= 0 || Fail(errno);
}

bool OutputFile::OpenForReading(const wxString& path)
{
    fd = OpenFile(path, kReadOpen);
    return fd >= 0 || Fail(errno);
}

// Loops until everything is out: if 60 of 100 bytes are taken, the next call starts at byte 60
// with 40 left. An interrupted call is repeated with nothing advanced.
bool OutputFile::Write(const void* bytes, size_t count)
{
    if (fd < 0 || error != 0)
        return Fail(EBADF);
    const char* next = static_cast<const char*>(bytes);
    while (count > 0)
    {
        const ptrdiff_t wrote = WriteSome(fd, next, count);
        if (wrote < 0 && errno == EINTR)
            continue;
        // Zero bytes taken counts as a full disk; going round again could loop forever.
        if (wrote <= 0)
            return Fail(wrote < 0 ? errno : ENOSPC);
        next += wrote;
        count -= size_t(wrote);
        written += wrote;
    }
    return true;
}

long long OutputFile::Read(void* bytes, size_t count)
{
    for (;;)
    {
        const ptrdiff_t got = fd >= 0 ? ReadSome(fd, bytes, count) : -1;
        if (got >= 0)
            return got;
        if (errno != EINTR)
        {
            Fail(errno);
            return -1;
        }
    }
}

bool OutputFile::SetPermissions(unsigned mode)
{
    return fd >= 0 && ChangeMode(fd, mode);
}

bool OutputFile::Sync()
{
    if (fd < 0 || error != 0)
        return Fail(EBADF);
    return SyncDescriptor(fd) || Fail(errno);
}

long long OutputFile::Size()
{
    return fd >= 0 ? DescriptorSize(fd) : -1;
}

bool OutputFile::Close()
{
    if (fd < 0)
        return false;
    const int result = CloseDescriptor(fd);
    // Cleared even when closing failed, so the destructor cannot close a number that another open
    // may have received since.
    fd = -1;
    // Some file systems (NFS) report a failed write only here.
    return (result == 0 || Fail(errno)) && error == 0;
}
