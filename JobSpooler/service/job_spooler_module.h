#pragma once

#include <chrono>
#include <cstdint>
#include <functional>

class WorkModule;

// The conversion service's process: its start, the bus loop that serves its class, and its
// stop. As a user service of the service manager it reports ready and stopping, and SIGTERM or
// SIGINT is the stop control; as a plain server that the bus started it ends five seconds after
// the last call once no job waits in the queue, then pauses for a second.
class JobSpoolerModule {
public:
    using HResult = int32_t;

    explicit JobSpoolerModule(bool asService);

    // The service's life; 0 after a normal stop, E_FAIL when it could not start.
    HResult Run();
    // Stops the work and ends the loop; from the signal loop.
    void OnStop();

    // For tests: the work module to use in place of the process's, and shorter waits.
    void SetWorkModuleForTesting(std::function<WorkModule&()> work);
    void SetTimesForTesting(std::chrono::milliseconds idle, std::chrono::milliseconds pause);

private:
    bool asService_;
    bool stopping_ = false;
    std::function<WorkModule&()> work_;
    std::chrono::milliseconds idle_{5000};
    std::chrono::milliseconds pause_{1000};
};
