/*
 * Talks to one service over its own session bus connection and turns failures into ServiceFailure.
 * The constructor connects and pings the peer, so a finished object has reached its service once.
 * Later calls share that proxy: sdbus errors are translated where they are caught, while an
 * HRESULT answered by the service goes through Check. Owner differs, as it answers a bus error
 * with an empty string.
 */
#include "Common/bus/service_connection.h"

#include <sdbus-c++/sdbus-c++.h>

#include <cstdio>

#include "Common/logger/logger.h"
#include "Common/strings/utf8.h"

namespace Common::Bus {

namespace {

ServiceFailure FromBusError(const sdbus::Error& error) {
    return ServiceFailure(error.getName() + ": " + error.getMessage());
}

}  // namespace

void ServiceFailure::WriteToLog() const {
    Logger::Instance().WriteLine(Common::Utf8::Decode(what()));
}

ServiceConnection::ServiceConnection(const char* service, const char* object) : service_(service) {
    try {
        connection_ = sdbus::createSessionBusConnection();
        proxy_ = sdbus::createProxy(*connection_, service, object);
        // The peer's ping starts an activatable service and fails when there is none.
        proxy_->callMethod(proxy_->createMethodCall("org.freedesktop.DBus.Peer", "Ping"));
    } catch (const sdbus::Error& error) {
        // The proxy works on the connection, so it is released first.
        proxy_.reset();
        connection_.reset();
        throw FromBusError(error);
    }
}

// Defined here because the header only forward-declares the sdbus types, and the unique_ptr
// members need them complete to delete them.
ServiceConnection::~ServiceConnection() = default;

void ServiceConnection::Check(HResult result) {
    if (Succeeded(result))
        return;
    char text[48];
    // The step through uint32_t prevents sign extension where long has 64 bits: -2147467259 gives
    // 0x80004005.
    std::snprintf(text, sizeof text, "Unknown error 0x%0lX",
                  static_cast<unsigned long>(static_cast<uint32_t>(result)));
    throw ServiceFailure(text);
}

// The argument's C++ type sets the D-Bus signature: std::string is sent as "s", int16_t as "n".
template <typename Argument>
HResult ServiceConnection::Invoke(const char* interfaceName, const char* method,
                                  const Argument& argument) {
    HResult result = kFail;
    try {
        proxy_->callMethod(method)
            .onInterface(interfaceName)
            .withArguments(argument)
            .storeResultsTo(result);
    } catch (const sdbus::Error& error) {
        throw FromBusError(error);
    }
    return result;
}

void ServiceConnection::Call(const char* interfaceName, const char* method,
                             const std::string& text) {
    Check(Invoke(interfaceName, method, text));
}

void ServiceConnection::Call(const char* interfaceName, const char* method, int16_t value) {
    Check(Invoke(interfaceName, method, value));
}

std::string ServiceConnection::CallForText(const char* interfaceName, const char* method,
                                           const std::string& text) {
    HResult result = kFail;
    std::string answer;
    try {
        proxy_->callMethod(method)
            .onInterface(interfaceName)
            .withArguments(text)
            .storeResultsTo(result, answer);
    } catch (const sdbus::Error& error) {
        throw FromBusError(error);
    }
    // A failing result throws here, and the answer is dropped with it.
    Check(result);
    return answer;
}

std::string ServiceConnection::Owner() {
    try {
        auto bus =
            sdbus::createProxy(*connection_, "org.freedesktop.DBus", "/org/freedesktop/DBus");
        std::string owner;
        bus->callMethod("GetNameOwner")
            .onInterface("org.freedesktop.DBus")
            .withArguments(service_)
            .storeResultsTo(owner);
        return owner;
    } catch (const sdbus::Error&) {
        // The bus reports a name without an owner as an error; other bus errors end here too.
        return {};
    }
}

}  // namespace Common::Bus
