#pragma once

// Test support: waiting on a condition with a deadline, in place of a fixed sleep. A slow machine
// waits longer and a fast one not at all; a wait that runs out says what it saw last.

#include <gtest/gtest.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>

#include "platform/process/test_process_list.h"

namespace Polling {

inline void ShortSleep() {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
}

// Asks the probe again (after `between`) until its answer equals the expected one or the time
// is out; a failure names the last answer.
template <class Probe, class Expected>
::testing::AssertionResult Equals(Probe&& probe, const Expected& expected,
                                  std::chrono::milliseconds timeout = std::chrono::seconds(10),
                                  const std::function<void()>& between = ShortSleep) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    auto last = probe();
    while (!(last == expected)) {
        if (std::chrono::steady_clock::now() > deadline)
            return ::testing::AssertionFailure()
                   << "after " << timeout.count() << " ms still " << ::testing::PrintToString(last)
                   << ", not " << ::testing::PrintToString(expected);
        between();
        last = probe();
    }
    return ::testing::AssertionSuccess();
}

// Asks the probe throughout the time, for what must hold for a while by the code's own timing
// (a retry that keeps trying through its pauses); a failure names the first answer that
// differed.
template <class Probe, class Expected>
::testing::AssertionResult Stays(Probe&& probe, const Expected& expected,
                                 std::chrono::milliseconds time,
                                 const std::function<void()>& between = ShortSleep) {
    const auto start = std::chrono::steady_clock::now();
    const auto end = start + time;
    do {
        const auto answer = probe();
        if (!(answer == expected))
            return ::testing::AssertionFailure()
                   << "after "
                   << std::chrono::duration_cast<std::chrono::milliseconds>(
                          std::chrono::steady_clock::now() - start)
                          .count()
                   << " ms " << ::testing::PrintToString(answer) << ", not "
                   << ::testing::PrintToString(expected);
        between();
    } while (std::chrono::steady_clock::now() < end);
    return ::testing::AssertionSuccess();
}

// Waits until the condition holds; a failure says what is awaited.
inline ::testing::AssertionResult Holds(
    const std::function<bool()>& condition, const std::string& what,
    std::chrono::milliseconds timeout = std::chrono::seconds(10),
    const std::function<void()>& between = ShortSleep) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline)
            return ::testing::AssertionFailure()
                   << "after " << timeout.count() << " ms still not " << what;
        between();
    }
    return ::testing::AssertionSuccess();
}

// The calling thread's id in the kernel.
inline pid_t ThreadId() {
    return static_cast<pid_t>(::syscall(SYS_gettid));
}

// The state letter of a thread of a process (R running, S asleep, ...) and where it sleeps
// in the kernel, "exited" once it is gone.
inline std::string ThreadState(pid_t process, pid_t thread) {
    const std::string task =
        "/proc/" + std::to_string(process) + "/task/" + std::to_string(thread) + "/";
    std::ifstream stat(task + "stat");
    std::string line;
    if (!std::getline(stat, line))
        return "exited";
    // The name in parentheses may hold spaces; the state follows the last parenthesis.
    std::istringstream rest(line.substr(line.rfind(')') + 1));
    std::string state;
    rest >> state;
    std::ifstream wchan(task + "wchan");
    std::string where;
    std::getline(wchan, where);
    return state + " " + where;
}

// Waits until the thread sleeps in the kernel: a thread that announced it is about to take a
// lock, or to wait for an event, is then blocked in it. Where another thread's answer is to
// follow only once this one gives way, this is the moment to check that it did not yet.
inline ::testing::AssertionResult Asleep(
    pid_t thread, std::chrono::milliseconds timeout = std::chrono::seconds(10),
    pid_t process = ::getpid()) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    std::string state = ThreadState(process, thread);
    while (state.rfind("S ", 0) != 0) {
        if (std::chrono::steady_clock::now() > deadline)
            return ::testing::AssertionFailure() << "thread " << thread << " not asleep after "
                                                 << timeout.count() << " ms: " << state;
        ShortSleep();
        state = ThreadState(process, thread);
    }
    return ::testing::AssertionSuccess();
}

// Waits until a process has taken the signal sent to it and its thread that takes signals
// sleeps again: the signal has had its effect.
inline ::testing::AssertionResult SignalTaken(
    pid_t process, int signal, std::chrono::milliseconds timeout = std::chrono::seconds(10)) {
    const auto pending = [&] {
        std::ifstream status("/proc/" + std::to_string(process) + "/status");
        for (std::string line; std::getline(status, line);) {
            if (line.rfind("ShdPnd:", 0) == 0 || line.rfind("SigPnd:", 0) == 0) {
                const unsigned long long mask = std::stoull(line.substr(7), nullptr, 16);
                if (mask >> (signal - 1) & 1)
                    return true;
            }
        }
        return false;
    };
    const ::testing::AssertionResult taken =
        Holds([&] { return !pending(); }, "taken the signal", timeout);
    if (!taken)
        return taken;
    return Asleep(process, timeout, process);
}

// Whether a process of this machine runs with the text in its command line (a program started
// from a test's folder, say). A program started with posix_spawn has its command line once the
// call returns: once none runs, such a program has done what it was to do.
inline bool ProcessRuns(const std::string& text) {
    for (auto& [pid, line] : Platform::Testing::ProcessCommandLines()) {
        for (char& c : line) {
            if (c == '\0')
                c = ' ';
        }
        if (line.find(text) != std::string::npos)
            return true;
    }
    return false;
}

// Waits until every other thread of this process sleeps in the kernel at once: the workers have
// done what they could and wait for something new. What they would have done by now is done.
inline ::testing::AssertionResult Quiet(
    std::chrono::milliseconds timeout = std::chrono::seconds(10)) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    const pid_t self = ThreadId();
    for (;;) {
        std::string busy;
        for (const auto& entry : std::filesystem::directory_iterator("/proc/self/task")) {
            const pid_t thread = static_cast<pid_t>(std::stol(entry.path().filename().string()));
            if (thread == self)
                continue;
            const std::string state = ThreadState(::getpid(), thread);
            if (state.rfind("S ", 0) != 0 && state != "exited")
                busy += " " + std::to_string(thread) + " (" + state + ")";
        }
        if (busy.empty())
            return ::testing::AssertionSuccess();
        if (std::chrono::steady_clock::now() > deadline)
            return ::testing::AssertionFailure()
                   << "after " << timeout.count() << " ms threads still busy:" << busy;
        ShortSleep();
    }
}

// A thread that tells its kernel id before it runs its work, so that the test can wait until
// the work blocks. Joined when it goes.
class TracedThread {
public:
    explicit TracedThread(std::function<void()> work)
        : thread_([this, work = std::move(work)] {
              id_ = ThreadId();
              id_.notify_all();
              work();
          }) {}
    ~TracedThread() { Join(); }
    TracedThread(const TracedThread&) = delete;
    TracedThread& operator=(const TracedThread&) = delete;

    pid_t Id() const {
        id_.wait(0);
        return id_.load();
    }
    // Whether the work blocked within the time (see Asleep).
    ::testing::AssertionResult Blocks(
        std::chrono::milliseconds timeout = std::chrono::seconds(10)) const {
        return Asleep(Id(), timeout);
    }
    void Join() {
        if (thread_.joinable())
            thread_.join();
    }

private:
    std::atomic<pid_t> id_{0};
    std::thread thread_;
};

}  // namespace Polling
