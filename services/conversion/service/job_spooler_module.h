#pragma once

#include <chrono>
#include <cstdint>
#include <functional>

class WorkModule;

// The conversion service's process: its start, the bus loop that serves its class, and its
// stop. As a user service of the service manager it reports ready and stopping, and SIGTERM or
// SIGINT is the stop control; as a plain server that the bus started it ends five seconds after
// the last call, or after the last client that called left the bus, once no job waits in the
// queue and no print is being handed to the engine server, then pauses for a second.
//
// A plain server on its way out takes no job and no longer watches the printer before it gives
// its name up, so that a service the bus starts meanwhile is the only one to take jobs and
// print files. The calls that reach it after that are answered before it ends.
class JobSpoolerModule {
public:
    using HResult = int32_t;

    // The steps of a plain server's idle end.
    enum class IdleEnd {
        kIntakeClosed,  // no job is taken any more; the name is still owned
        kNameReleased,  // the name is given up; the pause follows
    };

    explicit JobSpoolerModule(bool asService);

    // The service's life; 0 after a normal stop, E_FAIL when it could not start.
    HResult Run();
    // Stops the work and ends the loop; from the signal loop.
    void OnStop();

    // For tests: the work module to use in place of the process's, and shorter waits.
    void SetWorkModuleForTesting(std::function<WorkModule&()> work);
    void SetTimesForTesting(std::chrono::milliseconds idle, std::chrono::milliseconds pause);
    // For tests: called on the service's thread at each step of the idle end.
    void SetIdleEndHookForTesting(std::function<void(IdleEnd)> hook);

private:
    void IdleEndStep(IdleEnd step);

    bool asService_;
    bool stopping_ = false;
    std::function<WorkModule&()> work_;
    std::function<void(IdleEnd)> idleEndHook_;
    std::chrono::milliseconds idle_{5000};
    std::chrono::milliseconds pause_{1000};
};
