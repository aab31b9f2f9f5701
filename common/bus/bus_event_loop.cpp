#include "common/bus/bus_event_loop.h"

#include <sdbus-c++/sdbus-c++.h>

#include "common/logger/logger.h"
#include "platform/utf8/utf8.h"

namespace Common::Bus {

BusEventLoop::BusEventLoop(sdbus::IConnection& connection) : connection_(connection) {
    thread_ = std::thread([this] {
        try {
            connection_.enterEventLoop();
        } catch (const sdbus::Error& error) {
            Logger::Instance().WriteLine(Platform::Utf8::Decode(
                "the bus went away: " + error.getName() + " " + error.getMessage()));
        }
        ended_ = true;
    });
}

BusEventLoop::~BusEventLoop() {
    // A request to leave that comes before the loop runs ends it at its first wait.
    try {
        connection_.leaveEventLoop();
    } catch (const sdbus::Error&) {
    }
    thread_.join();
}

}  // namespace Common::Bus
