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

    // Called after each call: the plain server's idle time starts anew.
    void SetActivityCallback(std::function<void()> callback);

private:
    class Adaptor;
    std::unique_ptr<Adaptor> adaptor_;
};
