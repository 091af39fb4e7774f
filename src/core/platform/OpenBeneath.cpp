#include "core/platform/OpenBeneath.h"

#include <cerrno>

#ifdef __linux__

#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <deque>
#include <vector>

namespace
{

class Fd
{
public:
    explicit Fd(int descriptor = -1) : fd(descriptor) {}
    Fd(Fd&& other) noexcept : fd(other.release()) {}
    Fd& operator=(Fd&& other) noexcept
    {
        reset(other.release());
        return *this;
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    ~Fd() { reset(-1); }

    int get() const { return fd; }
    int release()
    {
        const int kept = fd;
        fd = -1;
        return kept;
    }
    void reset(int descriptor)
    {
        if (fd >= 0)
            close(fd);
        fd = descriptor;
    }

private:
    int fd;
};

// As the kernel counts them (MAXSYMLINKS).
constexpr int kMaxLinks = 40;

BeneathFile Failed(int error)
{
    BeneathFile result;
    result.error = error;
    return result;
}

BeneathFile Outside()
{
    BeneathFile result;
    result.outside = true;
    return result;
}

BeneathFile Opened(Fd& fd)
{
    BeneathFile result;
    result.file = fdopen(fd.get(), "r");
    if (result.file == nullptr)
        result.error = errno;
    else
        fd.release();
    return result;
}

void SplitInto(const std::string& path, std::deque<std::string>& pending)
{
    std::vector<std::string> parts;
    size_t start = 0;
    while (start <= path.size())
    {
        size_t end = path.find('/', start);
        if (end == std::string::npos)
            end = path.size();
        parts.push_back(path.substr(start, end - start));
        start = end + 1;
    }
    pending.insert(pending.begin(), parts.begin(), parts.end());
}

// 0: a kernel without openat2 (or a filter that forbids it) was seen.
std::atomic<int> kernelResolves{1};

bool OpenByKernel(const std::string& relative, BeneathFile& result)
{
    if (kernelResolves.load(std::memory_order_relaxed) == 0)
        return false;
    open_how how{};
    how.flags = O_RDONLY | O_CLOEXEC;
    how.resolve = RESOLVE_BENEATH | RESOLVE_NO_MAGICLINKS;
    // The kernel answers EAGAIN when a rename or mount anywhere in the system
    // raced with a ".." step: the lookup is simply tried again, and after
    // many such answers in a row this one open goes by the walk.
    for (int attempt = 0; attempt < 64; ++attempt)
    {
        Fd fd(static_cast<int>(syscall(SYS_openat2, AT_FDCWD, relative.c_str(), &how, sizeof(how))));
        if (fd.get() >= 0)
        {
            result = Opened(fd);
            return true;
        }
        const int error = errno;
        if (error == EAGAIN || error == EINTR)
            continue;
        if (error == ENOSYS || error == EPERM)
        {
            kernelResolves.store(0, std::memory_order_relaxed);
            return false;
        }
        result = error == EXDEV ? Outside() : Failed(error);
        return true;
    }
    return false;
}

// What RESOLVE_BENEATH does, by hand: every step is relative to a
// directory descriptor already held, and ".." returns to the one held
// before it, so a link swapped in meanwhile is either read as a link or not
// seen at all.
BeneathFile OpenByWalk(const std::string& relative)
{
    Fd root(open(".", O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (root.get() < 0)
        return Failed(errno);
    std::vector<Fd> held;  // the directories below the root, in order
    std::deque<std::string> pending;
    SplitInto(relative, pending);
    int links = 0;
    while (!pending.empty())
    {
        const std::string name = pending.front();
        pending.pop_front();
        if (name.empty() || name == ".")
            continue;
        if (name == "..")
        {
            if (held.empty())
                return Outside();
            held.pop_back();
            continue;
        }
        const int parent = held.empty() ? root.get() : held.back().get();
        Fd step(openat(parent, name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
        struct stat info;
        if (step.get() < 0 || fstat(step.get(), &info) != 0)
            return Failed(errno);
        if (S_ISLNK(info.st_mode))
        {
            if (++links > kMaxLinks)
                return Failed(ELOOP);
            std::string target(4096, '\0');
            const ssize_t length = readlinkat(step.get(), "", &target[0], target.size());
            if (length < 0)
                return Failed(errno);
            target.resize(static_cast<size_t>(length));
            if (target.empty())
                return Failed(ENOENT);
            if (target[0] == '/')
                return Outside();
            SplitInto(target, pending);
            continue;
        }
        const bool last = std::all_of(pending.begin(), pending.end(),
                                      [](const std::string& rest) { return rest.empty() || rest == "."; });
        if (!last)
        {
            if (!S_ISDIR(info.st_mode))
                return Failed(ENOTDIR);
            held.push_back(std::move(step));
            continue;
        }
        // Opened again for reading by name, which may now be another file:
        // taken only when it is the one just looked at.
        Fd file(openat(parent, name.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
        struct stat opened;
        if (file.get() >= 0 && fstat(file.get(), &opened) == 0 && opened.st_dev == info.st_dev
            && opened.st_ino == info.st_ino)
            return Opened(file);
        if (file.get() < 0 && errno != ELOOP)
            return Failed(errno);
        // Swapped meanwhile: look at this component again.
        if (++links > kMaxLinks)
            return Failed(ELOOP);
        pending.push_front(name);
    }
    // The path ended at a directory ("sub/.." through a link, or ".").
    Fd dir(openat(held.empty() ? root.get() : held.back().get(), ".", O_RDONLY | O_CLOEXEC));
    if (dir.get() < 0)
        return Failed(errno);
    return Opened(dir);
}

}  // namespace

BeneathFile OpenBeneath(const std::string& relative, BeneathMethod method)
{
    if (relative.empty() || relative[0] == '/')
        return Outside();
    BeneathFile result;
    if (method == BeneathMethod::Best && OpenByKernel(relative, result))
        return result;
    return OpenByWalk(relative);
}

#else

BeneathFile OpenBeneath(const std::string& relative, BeneathMethod)
{
    BeneathFile result;
    if (relative.empty())
    {
        result.outside = true;
        return result;
    }
    result.file = std::fopen(relative.c_str(), "r");
    if (result.file == nullptr)
        result.error = errno;
    return result;
}

#endif
