#pragma once

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

#include "common/bus/service_interfaces.h"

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
// object. The calls go to the process that owned the name when the connection was made, so
// that every call of one operation reaches the same one. A process that is ending hands a call
// back (kLeavingError), or is gone: the call is made again to the name's next owner, once the
// ending one has given the name up. Every failure is thrown as ServiceFailure.
class ServiceConnection {
public:
    ServiceConnection(const char* service, const char* object);
    ~ServiceConnection();
    ServiceConnection(const ServiceConnection&) = delete;
    ServiceConnection& operator=(const ServiceConnection&) = delete;

    // Calls a method of the interface whose result is an HRESULT; a failing one is thrown.
    void Call(const char* interfaceName, const char* method, const std::string& text);
    void Call(const char* interfaceName, const char* method, int16_t value);
    // The same, answering the result, a failing one too: the caller says what it means.
    HResult CallForResult(const char* interfaceName, const char* method, const std::string& text);
    // A method answering an HRESULT and a text.
    std::string CallForText(const char* interfaceName, const char* method, const std::string& text);

    // The unique bus name that owns the service now; empty when nobody does.
    std::string Owner();
    // The unique bus name of the process the calls go to.
    const std::string& Peer() const noexcept { return peer_; }

    // Throws the failure of a result, when it failed.
    static void Check(HResult result);
    // Whether a call to the service could be made now: a process owns its name on the session
    // bus, or the bus would start it. Nothing is started; no bus is no service.
    static bool IsReachable(const char* service);

private:
    template <typename Argument>
    HResult Invoke(const char* interfaceName, const char* method, const Argument& argument);
    // Makes `call` (which throws sdbus::Error) again at the next owner while the peer is ending.
    void Calling(const std::function<void()>& call);
    // The peer: the name's owner, started by the bus when there is none.
    void Connect();
    // Waits until the ending peer has given the name up, then connects anew.
    void ConnectToNextOwner();

    std::string service_;
    std::string object_;
    std::string peer_;
    std::unique_ptr<sdbus::IConnection> connection_;
    std::unique_ptr<sdbus::IProxy> proxy_;
};

}  // namespace Common::Bus
