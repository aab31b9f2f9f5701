#pragma once

#include <atomic>
#include <thread>

namespace sdbus {
class IConnection;
}  // namespace sdbus

namespace Common::Bus {

// A service's bus loop on a thread of its own, while the service's own thread waits for its
// signals. A bus that goes away (the session ends) ends the loop, and the service learns it
// from Ended(), instead of an exception on a thread that nobody catches ending the process.
// The object leaves the loop and joins its thread when it goes.
class BusEventLoop {
public:
    explicit BusEventLoop(sdbus::IConnection& connection);
    ~BusEventLoop();
    BusEventLoop(const BusEventLoop&) = delete;
    BusEventLoop& operator=(const BusEventLoop&) = delete;

    // True once the loop has ended by itself: the connection to the bus is lost.
    bool Ended() const { return ended_.load(); }

private:
    sdbus::IConnection& connection_;
    std::atomic<bool> ended_{false};
    std::thread thread_;
};

}  // namespace Common::Bus
