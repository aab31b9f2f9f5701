#pragma once

#include <boost/thread/thread.hpp>
#include <functional>
#include <map>
#include <mutex>
#include <vector>

// The job threads of the engine server: one per job, started at once, without limit. Threads
// that have ended are dropped when the next one is added; the rest are awaited at exit.
class JobThreads {
public:
    JobThreads() = default;
    ~JobThreads();
    JobThreads(const JobThreads&) = delete;
    JobThreads& operator=(const JobThreads&) = delete;

    // Runs `job` on a new thread. Throws boost::thread_resource_error (or std::bad_alloc) when
    // no thread can be started; then nothing of the job runs.
    void Add(std::function<void()> job);
    // Waits for every thread that is still there.
    void JoinAll();
    // Threads kept now, running or ended and not yet dropped.
    std::size_t Count();

private:
    void DropEnded();

    boost::thread_group group_;
    std::mutex mutex_;
    std::map<boost::thread::id, boost::thread*> threads_;
    std::vector<boost::thread::id> ended_;
};
