#pragma once

#include <chrono>
#include <cstdint>
#include <string_view>

// The helper service's process: its start, the bus loop that serves the switcher, and its
// stop. As a user service of the service manager it reports ready and stopping, and SIGTERM is
// the stop control; as a plain server that the bus started it ends five seconds after its last
// call, then pauses for a second. Every request it serves is its own user's.
class CAssistHostModule {
public:
    using HResult = int32_t;
    static constexpr char kServiceName[] = "Vorla PDF Helper Service";

    explicit CAssistHostModule(bool asService);

    // The service's life: Run, then in service mode "Service stopped". Its result is Run's.
    HResult ServiceMain();
    // 0 after a normal stop (also when the name could not be had), E_FAIL when it could not
    // start.
    HResult Run();

    // The service's event log: the journal, and the console outside service mode.
    void LogEvent(std::string_view text) const;

    // For tests: shorter waits of the plain server.
    void SetTimesForTesting(std::chrono::milliseconds idle, std::chrono::milliseconds pause);

private:
    bool asService_;
    std::chrono::milliseconds idle_{5000};
    std::chrono::milliseconds pause_{1000};
};
