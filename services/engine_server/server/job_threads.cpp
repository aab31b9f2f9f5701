/*
 * Runs each job on its own boost thread and collects the thread after it has ended. A thread
 * cannot join itself, so its last step puts its id in ended_; a later Add or Count looks that id
 * up in threads_, takes the thread out of the group and joins it.
 */
#include "services/engine_server/server/job_threads.h"

#include <memory>

JobThreads::~JobThreads() {
    JoinAll();
}

void JobThreads::Add(std::function<void()> job) {
    // Called before the lock is taken, since DropEnded locks the same non-recursive mutex.
    DropEnded();
    std::lock_guard<std::mutex> lock(mutex_);
    // The thread tells it has ended as its last step; it waits for its entry to exist.
    auto body = [this, job = std::move(job)] {
        try {
            // An interrupted job is caught so that its thread still reports its end below.
            job();
        } catch (const boost::thread_interrupted&) {
        }
        std::lock_guard<std::mutex> ended(mutex_);
        ended_.push_back(boost::this_thread::get_id());
    };
    boost::thread* thread = group_.create_thread(std::move(body));
    threads_.emplace(thread->get_id(), thread);
}

void JobThreads::DropEnded() {
    std::vector<std::unique_ptr<boost::thread>> dropped;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        for (const boost::thread::id& id : ended_) {
            auto found = threads_.find(id);
            if (found == threads_.end())
                continue;
            group_.remove_thread(found->second);
            // The group gives the thread back to us.
            dropped.emplace_back(found->second);
            threads_.erase(found);
        }
        ended_.clear();
    }
    // Joined with the mutex free, so that other threads can report their end meanwhile.
    for (std::unique_ptr<boost::thread>& thread : dropped)
        thread->join();
}

void JobThreads::JoinAll() {
    group_.join_all();
}

std::size_t JobThreads::Count() {
    DropEnded();
    return group_.size();
}
