#pragma once
// A working folder for a test's lifetime, and a symbolic link that keeps
// changing its target, for the sandbox's file tests.

#include <atomic>
#include <filesystem>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

class WorkingFolder
{
public:
    explicit WorkingFolder(const std::filesystem::path& folder) : before(std::filesystem::current_path())
    {
        std::filesystem::current_path(folder);
    }
    ~WorkingFolder()
    {
        std::error_code ignored;
        std::filesystem::current_path(before, ignored);
    }
    WorkingFolder(const WorkingFolder&) = delete;
    WorkingFolder& operator=(const WorkingFolder&) = delete;

private:
    std::filesystem::path before;
};

// Points `link` at each target in turn, as fast as it can, each time
// replacing it at once (a new link beside it renamed over it), so the link
// always exists.
class LinkSwapper
{
public:
    LinkSwapper(const std::filesystem::path& link, const std::vector<std::string>& targets)
        : thread([this, link, targets] {
              const std::filesystem::path fresh = link.string() + ".new";
              for (size_t i = 0; !stop.load(); ++i)
              {
                  std::error_code ignored;
                  std::filesystem::remove(fresh, ignored);
                  std::filesystem::create_symlink(targets[i % targets.size()], fresh, ignored);
                  std::filesystem::rename(fresh, link, ignored);
                  swaps.fetch_add(1);
              }
          })
    {
    }
    ~LinkSwapper()
    {
        stop.store(true);
        thread.join();
    }
    LinkSwapper(const LinkSwapper&) = delete;
    LinkSwapper& operator=(const LinkSwapper&) = delete;

    std::atomic<long> swaps{0};

private:
    std::atomic<bool> stop{false};
    std::thread thread;
};
