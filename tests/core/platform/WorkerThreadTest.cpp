/*
 * Runs a worker whose end the test controls through an atomic flag, and follows it from start
 * through waiting to joining. It also covers a start that fails and a join without a worker.
 */
#include "core/platform/WorkerThread.h"

#include <gtest/gtest.h>

#include <wx/utils.h>

#include <atomic>
#include <chrono>
#include <functional>

namespace
{

class Job : public WorkerThread
{
public:
    explicit Job(std::atomic<bool>& release)
        : release(release)
    {
    }

    int result = 0;  // written on the thread, read after IsDone

protected:
    void Work() override
    {
        while (!release.load())
            wxMilliSleep(1);
        result = 42;
    }

private:
    // Only a reference, so the flag has to outlive the thread that polls it.
    std::atomic<bool>& release;
};

}  // namespace

TEST(WorkerThread, WaitsPollingAndCallingBackThenJoins)
{
    std::atomic<bool> release{false};
    // On the heap, because JoinFinished deletes the worker and clears the pointer.
    auto* job = new Job(release);
    ASSERT_EQ(StartWorker(*job), WorkerStart::Running);
    EXPECT_FALSE(job->IsDone());
    int calls = 0;
    const std::function<void()> onWait = [&] {
        // Only the third call lets the job finish, so a wait that stopped calling back would never
        // end.
        if (++calls == 3)
            release.store(true);
    };
    job->WaitUntilDone(std::chrono::milliseconds(3), &onWait);
    EXPECT_TRUE(job->IsDone());
    EXPECT_GE(calls, 3);
    EXPECT_EQ(job->result, 42);
    JoinFinished(job);
    EXPECT_EQ(job, nullptr);
}

TEST(WorkerThread, ACreatorThatFailsStartsNothing)
{
    // Already released, so a job started by mistake would soon be done.
    std::atomic<bool> release{true};
    Job job(release);
    EXPECT_EQ(StartWorker(job, [] { return false; }), WorkerStart::NotCreated);
    EXPECT_FALSE(job.IsDone());
}

namespace
{
// Counts the joins and deletes JoinFinished makes.
struct CountedWorker
{
    // Static, as the counts are read after the object is gone.
    static inline int waits = 0;
    static inline int deletes = 0;
    void Wait() { ++waits; }
    ~CountedWorker() { ++deletes; }
};
}  // namespace

TEST(WorkerThread, JoinFinishedLeavesANullWorkerAlone)
{
    CountedWorker::waits = CountedWorker::deletes = 0;
    CountedWorker* none = nullptr;
    JoinFinished(none);
    EXPECT_EQ(CountedWorker::waits, 0);
    EXPECT_EQ(none, nullptr);

    auto* one = new CountedWorker;
    JoinFinished(one);
    EXPECT_EQ(CountedWorker::waits, 1);
    EXPECT_EQ(CountedWorker::deletes, 1);
    EXPECT_EQ(one, nullptr);
}
