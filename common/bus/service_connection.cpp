#include "common/bus/service_connection.h"

#include "common/bus/name_owner.h"

#include <sdbus-c++/sdbus-c++.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <thread>
#include <vector>

#include "common/logger/logger.h"
#include "platform/utf8/utf8.h"

namespace Common::Bus {

namespace {

using Clock = std::chrono::steady_clock;

// A call is made anew this often at most, after the service that got it was ending.
constexpr int kRetries = 3;
// An ending service lets go of the printer and of its jobs' intake before the name: as long as
// a job's hand-over to the engine server can take.
constexpr auto kNameRelease = std::chrono::seconds(20);
constexpr auto kOwnerPoll = std::chrono::milliseconds(20);
// The owner can go between the ping that starts it and the question for it.
constexpr int kConnectTries = 3;

ServiceFailure FromBusError(const sdbus::Error& error) {
    return ServiceFailure(error.getName() + ": " + error.getMessage());
}

// The call reached no process that could do it: made again, it is done once.
bool PeerEnding(const sdbus::Error& error) {
    return error.getName() == kLeavingError ||
           error.getName() == "org.freedesktop.DBus.Error.ServiceUnknown";
}

}  // namespace

void ServiceFailure::WriteToLog() const {
    Logger::Instance().WriteLine(Platform::Utf8::Decode(what()));
}

ServiceConnection::ServiceConnection(const char* service, const char* object)
    : service_(service), object_(object) {
    try {
        connection_ = sdbus::createSessionBusConnection();
    } catch (const sdbus::Error& error) {
        // Said as the user meets it: the bus's own name for the error tells nothing.
        throw ServiceFailure("there is no session bus to reach " + service_ + " on (" +
                             error.getMessage() + ")");
    }
    Connect();
}

void ServiceConnection::Connect() {
    proxy_.reset();
    peer_.clear();
    try {
        for (int attempt = 0; attempt < kConnectTries && peer_.empty(); ++attempt) {
            // The peer's ping starts an activatable service and fails when there is none.
            auto named = sdbus::createProxy(*connection_, service_, object_);
            named->callMethod(named->createMethodCall("org.freedesktop.DBus.Peer", "Ping"));
            peer_ = Owner();
        }
        if (peer_.empty())
            throw sdbus::Error("org.freedesktop.DBus.Error.NameHasNoOwner",
                               "The service " + service_ + " left as it was started");
        proxy_ = sdbus::createProxy(*connection_, peer_, object_);
    } catch (const sdbus::Error& error) {
        proxy_.reset();
        if (error.getName() == "org.freedesktop.DBus.Error.ServiceUnknown")
            throw ServiceFailure("the service " + service_ +
                                 " does not run and the session bus cannot start it (" +
                                 error.getMessage() + ")");
        throw FromBusError(error);
    }
}

void ServiceConnection::ConnectToNextOwner() {
    const auto end = Clock::now() + kNameRelease;
    while (Owner() == peer_ && Clock::now() < end)
        std::this_thread::sleep_for(kOwnerPoll);
    Connect();
}

void ServiceConnection::Calling(const std::function<void()>& call) {
    for (int attempt = 0;; ++attempt) {
        try {
            call();
            return;
        } catch (const sdbus::Error& error) {
            if (attempt == kRetries || !PeerEnding(error))
                throw FromBusError(error);
        }
        ConnectToNextOwner();
    }
}

ServiceConnection::~ServiceConnection() = default;

void ServiceConnection::Check(HResult result) {
    if (Succeeded(result))
        return;
    char text[48];
    std::snprintf(text, sizeof text, "Unknown error 0x%0lX",
                  static_cast<unsigned long>(static_cast<uint32_t>(result)));
    throw ServiceFailure(text);
}

template <typename Argument>
HResult ServiceConnection::Invoke(const char* interfaceName, const char* method,
                                  const Argument& argument) {
    HResult result = kFail;
    Calling([&] {
        proxy_->callMethod(method)
            .onInterface(interfaceName)
            .withArguments(argument)
            .storeResultsTo(result);
    });
    return result;
}

void ServiceConnection::Call(const char* interfaceName, const char* method,
                             const std::string& text) {
    Check(Invoke(interfaceName, method, text));
}

HResult ServiceConnection::CallForResult(const char* interfaceName, const char* method,
                                         const std::string& text) {
    return Invoke(interfaceName, method, text);
}

void ServiceConnection::Call(const char* interfaceName, const char* method, int16_t value) {
    Check(Invoke(interfaceName, method, value));
}

std::string ServiceConnection::CallForText(const char* interfaceName, const char* method,
                                           const std::string& text) {
    HResult result = kFail;
    std::string answer;
    Calling([&] {
        proxy_->callMethod(method)
            .onInterface(interfaceName)
            .withArguments(text)
            .storeResultsTo(result, answer);
    });
    Check(result);
    return answer;
}

bool ServiceConnection::IsReachable(const char* service) {
    try {
        const std::unique_ptr<sdbus::IConnection> connection = sdbus::createSessionBusConnection();
        auto bus = sdbus::createProxy(*connection, "org.freedesktop.DBus", "/org/freedesktop/DBus");
        bool owned = false;
        bus->callMethod("NameHasOwner")
            .onInterface("org.freedesktop.DBus")
            .withArguments(std::string(service))
            .storeResultsTo(owned);
        if (owned)
            return true;
        std::vector<std::string> activatable;
        bus->callMethod("ListActivatableNames")
            .onInterface("org.freedesktop.DBus")
            .storeResultsTo(activatable);
        return std::find(activatable.begin(), activatable.end(), service) != activatable.end();
    } catch (const sdbus::Error&) {
        return false;
    }
}

std::string ServiceConnection::Owner() {
    try {
        return NameOwner(*connection_, service_);
    } catch (const sdbus::Error&) {
        return {};
    }
}

}  // namespace Common::Bus
