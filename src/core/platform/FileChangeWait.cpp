/*
 * Waits for file changes by comparing looks at the files, taken about every 250 ms. SetFiles
 * records a first look at each file, and Wait compares against it, so a change between the two
 * calls is still noticed. One mutex guards the looks and the interrupt flag; Wait gives it up
 * while it sleeps, which lets SetFiles and Interrupt in from other threads.
 */
#include "core/platform/FileChangeWait.h"

#include "core/files/NoFile.h"


#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <map>
#include <mutex>

namespace
{

// What a file looks like from outside; a change of any of it is a change.
// The time to the nanosecond where the file system keeps it: two saves in
// one second of the same length still differ.
struct FileLook
{
    bool exists = false;
    std::uintmax_t size = 0;
    std::filesystem::file_time_type modified{};
    bool operator==(const FileLook& other) const
    {
        return exists == other.exists && size == other.size && modified == other.modified;
    }
};

// A missing file, or something that is not a regular file, gives the default look, so two looks at
// an absent file are equal.
FileLook LookAt(const wxString& path)
{
    namespace fs = std::filesystem;
    FileLook look;
    std::error_code error;
    const fs::path file(path.fn_str().data());
    if (!fs::is_regular_file(file, error))
        return look;
    look.exists = true;
    // The error argument keeps these calls from throwing if the file disappears after the test
    // above.
    look.size = fs::file_size(file, error);
    look.modified = fs::last_write_time(file, error);
    return look;
}

class PollingWait : public FileChangeWait
{
public:
    void SetFiles(const std::vector<wxString>& paths) override
    {
        // Built before taking the lock, so reading the disk does not hold up the other threads.
        std::map<wxString, FileLook> files;
        for (const wxString& path : paths)
            if (!path.empty() && !IsNoFile(path))
                files[path] = LookAt(path);
        std::lock_guard<std::mutex> lock(mutex);
        looks = std::move(files);
    }

    bool Wait(std::chrono::milliseconds quiet) override
    {
        using Clock = std::chrono::steady_clock;
        const auto period = std::chrono::milliseconds(250);
        Clock::time_point settled = Clock::time_point::max();  // when the last change has settled
        std::unique_lock<std::mutex> lock(mutex);
        while (true)
        {
            if (interrupted)
                return false;
            // Each further change restarts the quiet time. Until the first change settled is the
            // largest time point, so the second test cannot succeed.
            if (Changed())
                settled = Clock::now() + quiet;
            else if (Clock::now() >= settled)
                return true;
            // Wakes at the earlier of the two times: with a quiet of 100 ms, a change is reported
            // after about 100 ms, not at the next 250 ms look.
            wake.wait_until(lock, std::min(settled, Clock::now() + period));
        }
    }

    void Interrupt() override
    {
        {
            // Set under the lock, so it cannot slip in between Wait's test of the flag and its
            // sleep, where the wake-up would be lost.
            std::lock_guard<std::mutex> lock(mutex);
            interrupted = true;
        }
        wake.notify_all();
    }

private:
    // Under the lock.
    bool Changed()
    {
        bool changed = false;
        for (auto& [path, look] : looks)
        {
            const FileLook now = LookAt(path);
            if (!(now == look))
                changed = true;
            // Each look is renewed, with no early exit, so one change is not counted again next
            // time.
            look = now;
        }
        return changed;
    }

    std::mutex mutex;
    std::condition_variable wake;
    std::map<wxString, FileLook> looks;
    bool interrupted = false;
};

}  // namespace

std::unique_ptr<FileChangeWait> FileChangeWait::CreatePolling()
{
    return std::make_unique<PollingWait>();
}

#ifndef __linux__
std::unique_ptr<FileChangeWait> FileChangeWait::Create()
{
    return CreatePolling();
}
#endif
