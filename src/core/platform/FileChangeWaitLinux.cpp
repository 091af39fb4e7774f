// inotify on the folders that hold the files: a watch on the file itself
// would stay with the old inode after a save by rename.
#include "core/platform/FileChangeWait.h"

#include "core/files/NoFile.h"

#include <wx/filename.h>

#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <map>
#include <set>
#include <string>

namespace
{

class InotifyWait : public FileChangeWait
{
public:
    InotifyWait()
        : notify(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)), interrupt(eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC))
    {
    }

    ~InotifyWait() override
    {
        if (notify >= 0)
            close(notify);
        if (interrupt >= 0)
            close(interrupt);
    }

    bool Usable() const { return notify >= 0 && interrupt >= 0; }

    void SetFiles(const std::vector<wxString>& paths) override
    {
        for (const auto& [watch, folder] : folders)
            inotify_rm_watch(notify, watch);
        folders.clear();
        names.clear();
        for (const wxString& path : paths)
        {
            if (path.empty() || IsNoFile(path))
                continue;
            wxFileName name(path);
            name.MakeAbsolute();
            const std::string folder(name.GetPath().fn_str());
            const int watch = inotify_add_watch(notify, folder.c_str(),
                                                IN_CLOSE_WRITE | IN_MODIFY | IN_ATTRIB | IN_CREATE | IN_DELETE
                                                    | IN_MOVED_FROM | IN_MOVED_TO | IN_ONLYDIR);
            if (watch < 0)
                continue;  // a folder that does not exist (yet): nothing in it can change the render
            folders[watch] = folder;
            names[watch].insert(std::string(name.GetFullName().fn_str()));
        }
    }

    bool Wait(std::chrono::milliseconds quiet) override
    {
        bool changed = false;
        while (true)
        {
            pollfd fds[2] = {{notify, POLLIN, 0}, {interrupt, POLLIN, 0}};
            const int ready = poll(fds, 2, changed ? int(quiet.count()) : -1);
            if (ready < 0 && errno == EINTR)
                continue;
            if (ready < 0)
                return false;
            if (fds[1].revents != 0)
                return false;
            if (ready == 0)
                return true;  // quiet since the last change
            if (ReadEvents())
                changed = true;
        }
    }

    void Interrupt() override
    {
        const uint64_t one = 1;
        // Async-signal-safe; a full counter already wakes the wait.
        [[maybe_unused]] const ssize_t written = write(interrupt, &one, sizeof(one));
    }

private:
    // Whether any event named one of the files.
    bool ReadEvents()
    {
        alignas(inotify_event) char buffer[16384];
        bool ours = false;
        while (true)
        {
            const ssize_t length = read(notify, buffer, sizeof(buffer));
            if (length <= 0)
                return ours;
            for (ssize_t at = 0; at < length;)
            {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                at += ssize_t(sizeof(inotify_event) + event->len);
                if (event->mask & IN_Q_OVERFLOW)
                    ours = true;  // events were lost: one of them may have been ours
                const auto found = names.find(event->wd);
                if (found != names.end() && event->len > 0 && found->second.count(event->name) > 0)
                    ours = true;
            }
        }
    }

    const int notify;
    const int interrupt;
    std::map<int, std::string> folders;
    std::map<int, std::set<std::string>> names;
};

}  // namespace

std::unique_ptr<FileChangeWait> FileChangeWait::Create()
{
    auto wait = std::make_unique<InotifyWait>();
    if (!wait->Usable())
        return CreatePolling();  // out of inotify instances: still works, a little later
    return wait;
}
