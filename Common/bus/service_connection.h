#pragma once

#include <memory>
#include <stdexcept>
#include <string>

#include "Common/bus/service_interfaces.h"

namespace sdbus {
class IConnection;
class IProxy;
}  // namespace sdbus

namespace Common::Bus {

// A failed call to a service, with the text the clients log: a bus error as its name and
// message, a failing result as "Unknown error 0x%0lX".
class ServiceFailure : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;

    // Writes the text as one line to the process log.
    void WriteToLog() const;
};

// One connection to one service for one operation: a connection of its own to the session
// bus, the service started when it is activatable and not running, and released with the
// object. Every failure is thrown as ServiceFailure.
class ServiceConnection {
public:
    ServiceConnection(const char* service, const char* object);
    ~ServiceConnection();
    ServiceConnection(const ServiceConnection&) = delete;
    ServiceConnection& operator=(const ServiceConnection&) = delete;

    // Calls a method of the interface whose result is an HRESULT; a failing one is thrown.
    void Call(const char* interfaceName, const char* method, const std::string& text);
    void Call(const char* interfaceName, const char* method, int16_t value);
    // A method answering an HRESULT and a text.
    std::string CallForText(const char* interfaceName, const char* method, const std::string& text);

    // The unique bus name that owns the service now; empty when nobody does.
    std::string Owner();

    // Throws the failure of a result, when it failed.
    static void Check(HResult result);

private:
    template <typename Argument>
    HResult Invoke(const char* interfaceName, const char* method, const Argument& argument);

    std::string service_;
    std::unique_ptr<sdbus::IConnection> connection_;
    std::unique_ptr<sdbus::IProxy> proxy_;
};

}  // namespace Common::Bus
