#include "common/bus/bus_event_loop.h"

#include <gtest/gtest.h>
#include <sdbus-c++/sdbus-c++.h>

#include <chrono>
#include <memory>
#include <thread>

#include "tests/support/private_session_bus.h"

namespace {

bool WaitFor(const Common::Bus::BusEventLoop& loop) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!loop.Ended() && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    return loop.Ended();
}

TEST(BusEventLoop, ServesCallsUntilLeftAndEndsWithoutFailingWhenTheBusGoesAway) {
    auto bus = std::make_unique<ViewerTesting::PrivateSessionBus>();
    ASSERT_TRUE(bus->Running());
    auto service = sdbus::createSessionBusConnection();
    service->requestName("org.vorla.LoopTest");
    auto object = sdbus::createObject(*service, "/loop");
    object->registerMethod("Echo")
        .onInterface("org.vorla.LoopTest")
        .implementedAs([](const std::string& text) { return text; });
    object->finishRegistration();
    {
        Common::Bus::BusEventLoop loop(*service);
        // A call answered through the loop's thread.
        auto client = sdbus::createSessionBusConnection();
        auto proxy = sdbus::createProxy(*client, "org.vorla.LoopTest", "/loop");
        std::string answer;
        proxy->callMethod("Echo")
            .onInterface("org.vorla.LoopTest")
            .withArguments(std::string("hello"))
            .storeResultsTo(answer);
        EXPECT_EQ(answer, "hello");
        EXPECT_FALSE(loop.Ended());
    }
    {
        Common::Bus::BusEventLoop loop(*service);
        // The session ends under the service: the loop ends, the process goes on.
        bus.reset();
        EXPECT_TRUE(WaitFor(loop));
    }
    SUCCEED();
}

}  // namespace
