#include "engine/base/runtime/critical_section.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "engine/base/runtime/access_gate.h"

namespace Core {
namespace {

using namespace std::chrono_literals;

TEST(CriticalSection, IsRecursiveAndExcludesOtherThreads) {
    CriticalSection section;
    EXPECT_TRUE(section.Enter());
    EXPECT_TRUE(section.Enter());
    std::atomic<bool> entered{false};
    std::thread other([&] {
        Locker lock(section);
        entered = true;
    });
    EXPECT_TRUE(section.Leave());
    std::this_thread::sleep_for(20ms);
    EXPECT_FALSE(entered) << "free only after the second Leave";
    EXPECT_TRUE(section.Leave());
    other.join();
    EXPECT_TRUE(entered);
}

TEST(CriticalSection, LockerLeavesOnEveryPath) {
    CriticalSection section;
    try {
        Locker lock(&section);
        throw 1;
    } catch (int) {
    }
    std::atomic<bool> entered{false};
    std::thread([&] {
        Locker lock(section);
        entered = true;
    }).join();
    EXPECT_TRUE(entered);
    Locker none(static_cast<CriticalSection*>(nullptr));
}

TEST(AccessGate, TheLastSharedUserMayBeAnotherThread) {
    AccessGate gate;
    std::thread first([&] { gate.AcquireShared(); });
    first.join();
    std::thread second([&] { gate.AcquireShared(); });
    second.join();
    EXPECT_EQ(gate.GetSharedCount(), 2);

    std::atomic<bool> entered{false};
    std::thread owner([&] {
        Locker lock(gate);  // waits for every shared user
        entered = true;
    });
    std::thread([&] { gate.ReleaseShared(); }).join();
    std::this_thread::sleep_for(20ms);
    EXPECT_FALSE(entered) << "one shared user is still inside";
    std::thread([&] { gate.ReleaseShared(); }).join();  // neither of the acquiring threads
    owner.join();
    EXPECT_TRUE(entered);
    EXPECT_EQ(gate.GetSharedCount(), 0);
}

TEST(AccessGate, TheHolderKeepsSharedUsersOutButMayReadItself) {
    AccessGate gate;
    ASSERT_TRUE(gate.Enter());
    ASSERT_TRUE(gate.Enter());  // recursive
    gate.AcquireShared();       // the holder reads while it holds the gate
    gate.ReleaseShared();

    std::atomic<bool> inside{false};
    std::thread reader([&] {
        gate.AcquireShared();
        inside = true;
        gate.ReleaseShared();
    });
    std::this_thread::sleep_for(20ms);
    EXPECT_FALSE(inside);
    EXPECT_TRUE(gate.Leave());
    std::this_thread::sleep_for(20ms);
    EXPECT_FALSE(inside) << "entered twice, left once";
    EXPECT_TRUE(gate.Leave());
    reader.join();
    EXPECT_TRUE(inside);
}

TEST(AccessGate, AnOwnerWaitingToEnterGoesBeforeUsersBehindIt) {
    AccessGate gate;
    gate.AcquireShared();
    std::atomic<int> order{0};
    std::atomic<int> ownerIn{0};
    std::atomic<int> behindIn{0};
    std::thread owner([&] {
        Locker lock(gate);
        ownerIn = ++order;
        std::this_thread::sleep_for(20ms);
    });
    std::this_thread::sleep_for(20ms);  // the owner now waits for the shared user
    std::thread behind([&] {
        gate.AcquireSharedBehindOwner();
        behindIn = ++order;
        gate.ReleaseShared();
    });
    // A plain user still joins the users inside: it may be a reader nested in another read.
    std::atomic<bool> plainIn{false};
    std::thread plain([&] {
        gate.AcquireShared();
        plainIn = true;
        gate.ReleaseShared();
    });
    plain.join();
    EXPECT_TRUE(plainIn);
    std::this_thread::sleep_for(20ms);
    EXPECT_EQ(behindIn, 0) << "an owner waits: users behind it stay out";
    gate.ReleaseShared();
    owner.join();
    behind.join();
    EXPECT_EQ(ownerIn, 1);
    EXPECT_EQ(behindIn, 2);
}

TEST(AccessGate, LeaveByAThreadThatDoesNotHoldIt) {
    AccessGate gate;
    EXPECT_FALSE(gate.Leave());
    ASSERT_TRUE(gate.Enter());
    bool left = true;
    std::thread([&] { left = gate.Leave(); }).join();
    EXPECT_FALSE(left);
    EXPECT_TRUE(gate.Leave());
    gate.ReleaseShared();  // no shared user: ignored
    EXPECT_EQ(gate.GetSharedCount(), 0);
}

}  // namespace
}  // namespace Core
