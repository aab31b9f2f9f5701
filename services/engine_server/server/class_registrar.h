#pragma once

namespace sdbus {
class IConnection;
}

// What a server module offers on the bus while it runs: its class objects, registered before
// the module owns its name and revoked after the message loop.
class ClassRegistrar {
public:
    virtual ~ClassRegistrar() = default;
    // Throws sdbus::Error when an object cannot be registered.
    virtual void Register(sdbus::IConnection& connection) = 0;
    virtual void Revoke() = 0;
};
