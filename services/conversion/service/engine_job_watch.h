#pragma once

#include <sys/types.h>

#include <sdbus-c++/IConnection.h>

#include <condition_variable>
#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class Event;

// The jobs the service has handed to an engine server, until each has its answer. An engine
// server that leaves the bus (it died, or was killed) before a job's answer cannot give it any
// more: the job then fails as the engine's own failure would, with its failure event set and
// its spool file removed, so that its client does not wait for ever. The answer of a job whose
// port waits for it goes on to the port, the reason of a failure with it. Watched on a thread
// of its own, a few times a second.
class EngineJobWatch {
public:
    struct Job {
        std::u16string conversionId;
        std::u16string spoolFile;
        // The engine server's connection on the session bus (its unique name).
        std::string engine;
        // The job's events, held from before the hand-over so that an answer given and
        // closed at once is still seen.
        std::unique_ptr<Event> success;
        std::unique_ptr<Event> failure;
        // The port file of the print job whose port waits for the answer; empty for none.
        std::string portFile;
    };

    EngineJobWatch();
    ~EngineJobWatch();
    EngineJobWatch(const EngineJobWatch&) = delete;
    EngineJobWatch& operator=(const EngineJobWatch&) = delete;

    void Add(Job job);
    // An engine server program the service started: reaped once it has ended.
    void AddProcess(pid_t process);
    // The jobs still waiting for their answer.
    std::size_t Count();

private:
    void Loop();
    // One look at every job; false once the watch is to end.
    bool Look();
    // Whether the engine server's connection is still on the bus; true when the bus does not
    // answer, so that the job is looked at again.
    bool Present(const std::string& engine);

    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<Job> jobs_;
    // The jobs added and not yet answered, the ones under a look included.
    std::size_t count_ = 0;
    // The watch thread's own.
    std::unique_ptr<sdbus::IConnection> bus_;
    std::vector<pid_t> processes_;
    bool stopping_ = false;
    std::thread thread_;
};
