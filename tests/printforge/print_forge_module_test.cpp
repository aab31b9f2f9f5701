// The engine server's module on a private session bus (the test runs under dbus-run-session):
// when its loop ends after the last lock, and its start-up signal.

#include <gtest/gtest.h>

#include <sdbus-c++/sdbus-c++.h>
#include <future>

#include "common/bus/service_interfaces.h"
#include "services/engine_server/server/print_forge_module.h"
#include "tests/printforge/test_environment.h"
#include "tests/support/polling.h"

namespace {

using namespace PrintForgeTesting;
using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

class NoClasses : public ClassRegistrar {
public:
    explicit NoClasses(bool fail = false) : fail_(fail) {}
    void Register(sdbus::IConnection&) override {
        if (fail_)
            throw sdbus::Error("org.vorla.Test.Error", "cannot register");
        registered = true;
    }
    void Revoke() override { revoked = true; }
    std::atomic<bool> registered{false};
    std::atomic<bool> revoked{false};

private:
    bool fail_;
};

class ModuleTest : public ::testing::Test {
protected:
    // The module's run on a thread of its own, as on the server's main thread.
    void Start(ClassRegistrar& classes) {
        run_ = std::async(std::launch::async, [&] { return module_.Run(classes); });
        ASSERT_TRUE(WaitUntil([&] { return module_.Connection() != nullptr; }));
    }
    bool Running() { return run_.wait_for(milliseconds(0)) != std::future_status::ready; }
    // Milliseconds from `since` until the run returned.
    long EndsAfter(Clock::time_point since) {
        run_.wait();
        return std::chrono::duration_cast<milliseconds>(Clock::now() - since).count();
    }

    PrintForgeModule module_;
    std::future<int32_t> run_;
};

TEST_F(ModuleTest, TheLoopEndsAnIdleTimeAfterTheLastLockAndALockMeanwhileKeepsIt) {
    // The idle time is long enough that a lock a fifth of the way through it comes in time on a
    // loaded machine.
    constexpr milliseconds kIdle(1500);
    constexpr milliseconds kPause(100);
    module_.SetTimesForTesting(kIdle, kPause);
    Event signal(SecurityHelper::HelperProcessEventName());
    NoClasses classes;
    Start(classes);
    // The signal comes once the classes are there.
    ASSERT_EQ(signal.Wait(10000), Event::kWaitObject0);
    EXPECT_TRUE(classes.registered);

    module_.Lock();
    module_.Unlock();
    const Clock::time_point unlocked = Clock::now();
    // A lock taken a fifth of the way through the idle time keeps the server past its end...
    Polling::Holds([&] { return Clock::now() - unlocked >= kIdle / 5; },
                   "a fifth of the idle time");
    module_.Lock();
    ASSERT_TRUE(Running());
    EXPECT_TRUE(Polling::Stays([&] { return Running(); }, true, kIdle + kPause));
    // ...and its release starts the idle time anew: idle time and pause.
    const Clock::time_point released = Clock::now();
    EXPECT_EQ(module_.Unlock(), 0);
    const long took = EndsAfter(released);
    EXPECT_GE(took, (kIdle + kPause).count());
    EXPECT_LT(took, 8000);
    EXPECT_EQ(run_.get(), 0);
    EXPECT_TRUE(classes.revoked);
    EXPECT_EQ(module_.Connection(), nullptr);
}

TEST_F(ModuleTest, AFailedRegistrationStillRaisesTheSignalAndEndsTheRun) {
    // The service created the event before it started the engine: it is opened and set.
    Event signal(SecurityHelper::HelperProcessEventName());
    signal.Reset();
    NoClasses classes(true);
    EXPECT_EQ(module_.Run(classes), PrintForgeModule::kFail);
    EXPECT_EQ(signal.Wait(0), Event::kWaitObject0);
}

TEST_F(ModuleTest, ANameAnotherServerOwnsIsAFailedRegistration) {
    auto other = sdbus::createSessionBusConnection(Common::Bus::PrintForge::kService);
    Event signal(SecurityHelper::HelperProcessEventName());
    signal.Reset();
    NoClasses classes;
    EXPECT_EQ(module_.Run(classes), PrintForgeModule::kFail);
    EXPECT_EQ(signal.Wait(0), Event::kWaitObject0);
    other->releaseName(Common::Bus::PrintForge::kService);
}

}  // namespace

int main(int argc, char** argv) {
    return PrintForgeTesting::RunAllTests(argc, argv);
}
