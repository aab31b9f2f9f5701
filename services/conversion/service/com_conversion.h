#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace sdbus {
class IConnection;
}

class WorkModule;

// The class `COMConversion` on the bus: every call works on the work module. Only the
// service's own user may call; another's call is refused before anything is done.
class COMConversion {
public:
    COMConversion(sdbus::IConnection& connection, WorkModule& work);
    ~COMConversion();
    COMConversion(const COMConversion&) = delete;
    COMConversion& operator=(const COMConversion&) = delete;

    // Called after each call and when the last client that called leaves the bus: the plain
    // server's idle time starts anew.
    void SetActivityCallback(std::function<void()> callback);

    // Stops taking jobs when no client that called is still on the bus and `idle` holds, in
    // one step with the taking of a job: a job that
    // comes first is queued (and `idle`, which counts the queue, fails), one that comes after
    // is handed back with Common::Bus::kLeavingError for its client to submit to the next
    // service. Answers whether the intake is closed.
    bool CloseIntakeIf(const std::function<bool()>& idle);

private:
    class Adaptor;
    std::unique_ptr<Adaptor> adaptor_;
};
