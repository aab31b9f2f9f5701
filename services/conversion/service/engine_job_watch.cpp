/*
 * Follows jobs handed to an engine server until their success or failure event is set, and fails
 * those whose engine leaves the bus first. Add and AddProcess fill lists under the mutex; the
 * watch thread runs Look, which takes the jobs out, examines them without the lock and puts the
 * unanswered ones back. Where a port waits for a job, the outcome is written for it through
 * PortOutcome. Jobs still unanswered when the watch is destroyed are dropped without an outcome.
 */
#include "services/conversion/service/engine_job_watch.h"

#include <sys/wait.h>

#include <sdbus-c++/sdbus-c++.h>
#include <algorithm>
#include <chrono>
#include <filesystem>

#include "common/bus/name_owner.h"
#include "common/logger/logger.h"
#include "common/sessions/job_failure_reason.h"
#include "common/sync/event.h"
#include "platform/utf8/utf8.h"
#include "services/conversion/port_outcome/port_outcome.h"

namespace {

constexpr auto kLookInterval = std::chrono::milliseconds(200);

// Waiting 0 ms only polls the event, so one slow job does not hold up the look at the others. A
// job without the event counts as not succeeded.
bool Succeeded(EngineJobWatch::Job& job) {
    return job.success && job.success->Wait(0) == Event::kWaitObject0;
}

bool Answered(EngineJobWatch::Job& job) {
    return Succeeded(job) || (job.failure && job.failure->Wait(0) == Event::kWaitObject0);
}

// The port that waits for the job hears what came of it.
void TellPort(EngineJobWatch::Job& job) {
    if (job.portFile.empty())
        return;
    PortOutcome::Outcome outcome;
    outcome.converted = Succeeded(job);
    if (!outcome.converted) {
        // The reason is read back by conversion id, so it has to be written before this runs.
        outcome.reason = JobFailureReason::Read(job.conversionId);
        if (outcome.reason.empty())
            outcome.reason = "the engine server gave no reason";
    }
    // A port that no longer waits has taken its waiting file away: nobody is told then.
    PortOutcome::Write(job.portFile, outcome);
}

}  // namespace

// The thread is the last member declared, so the mutex, the lists and the flags exist before Loop
// first touches them.
EngineJobWatch::EngineJobWatch() : thread_(&EngineJobWatch::Loop, this) {}

EngineJobWatch::~EngineJobWatch() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Set under the lock, so that the watch thread cannot check the flag, miss the
        // notification and then sleep on.
        stopping_ = true;
    }
    changed_.notify_all();
    thread_.join();
}

void EngineJobWatch::Add(Job job) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        jobs_.push_back(std::move(job));
        ++count_;
    }
    changed_.notify_all();
}

void EngineJobWatch::AddProcess(pid_t process) {
    // To waitpid, 0 and negative numbers mean groups of children or any child, which would reap
    // processes that were never added here.
    if (process <= 0)
        return;
    std::lock_guard<std::mutex> lock(mutex_);
    processes_.push_back(process);
}

std::size_t EngineJobWatch::Count() {
    std::lock_guard<std::mutex> lock(mutex_);
    return count_;
}

void EngineJobWatch::Loop() {
    while (Look()) {
        std::unique_lock<std::mutex> lock(mutex_);
        // Only stopping ends this pause early; a job added meanwhile is seen at the next look.
        changed_.wait_for(lock, kLookInterval, [this] { return stopping_; });
    }
}

bool EngineJobWatch::Look() {
    std::vector<Job> jobs;
    {
        std::unique_lock<std::mutex> lock(mutex_);
        // Idle without jobs: nothing to look at until one comes.
        changed_.wait(lock, [this] { return stopping_ || !jobs_.empty() || !processes_.empty(); });
        if (stopping_)
            return false;
        // With WNOHANG, waitpid gives 0 while the child runs, its pid once it is reaped and -1
        // when there is no such child; the last two both take it off the list.
        processes_.erase(
            std::remove_if(processes_.begin(), processes_.end(),
                           [](pid_t process) { return ::waitpid(process, nullptr, WNOHANG) != 0; }),
            processes_.end());
        // The jobs leave the shared list so that the file and bus work below runs unlocked. count_
        // is left alone, so Count still includes them.
        jobs.swap(jobs_);
    }
    std::vector<Job> waiting;
    for (Job& job : jobs) {
        if (Answered(job)) {
            TellPort(job);
            continue;
        }
        // A job without an engine name cannot be found gone; it waits for its events alone.
        if (job.engine.empty() || Present(job.engine)) {
            waiting.push_back(std::move(job));
            continue;
        }
        // The answer may have come just before the engine went.
        if (Answered(job)) {
            TellPort(job);
            continue;
        }
        Logger::Instance().WriteLine(u"The engine server ended before the job " + job.conversionId +
                                     u" was finished");
        // The client that hears of the failure finds the job's file gone.
        std::error_code ignored;
        std::string spool;
        Platform::Utf8::Encode(job.spoolFile, spool);
        if (!spool.empty())
            std::filesystem::remove(spool, ignored);
        // The reason is stored before the failure event is set, so that a client woken by the
        // event can already read it.
        JobFailureReason::Write(job.conversionId,
                                "the engine server ended before the job was finished");
        if (job.failure)
            job.failure->Set();
        TellPort(job);
    }
    std::lock_guard<std::mutex> lock(mutex_);
    // Put in front, so that jobs added during the look stay behind the older ones. With three
    // taken, one answered and one added, count_ becomes 2 + 1 = 3.
    jobs_.insert(jobs_.begin(), std::make_move_iterator(waiting.begin()),
                 std::make_move_iterator(waiting.end()));
    count_ = jobs_.size();
    return !stopping_;
}

bool EngineJobWatch::Present(const std::string& engine) {
    try {
        if (!bus_)
            bus_ = sdbus::createSessionBusConnection();
        return !Common::Bus::NameOwner(*bus_, engine).empty();
    } catch (const sdbus::Error&) {
        // The connection is dropped, so the next call opens a new one.
        bus_.reset();
        return true;
    }
}
