/*
 * Checks the recursive lock, its scope guard and AccessGate, which adds shared users to an
 * exclusive owner. A second thread tries to get in while the main thread holds the lock or a
 * share, and an atomic flag records whether it did. Blocks is asked before the flag is read;
 * otherwise a thread that had not started yet would pass for one kept out. The main thread then
 * gives up its hold and joins.
 */
#include "engine/base/runtime/critical_section.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "engine/base/runtime/access_gate.h"
#include "tests/support/polling.h"

namespace Core {
namespace {

TEST(CriticalSection, IsRecursiveAndExcludesOtherThreads) {
    CriticalSection section;
    EXPECT_TRUE(section.Enter());
    // The depth is now two, so the first Leave must not let the other thread in.
    EXPECT_TRUE(section.Enter());
    std::atomic<bool> entered{false};
    Polling::TracedThread other([&] {
        Locker lock(section);
        entered = true;
    });
    EXPECT_TRUE(section.Leave());
    ASSERT_TRUE(other.Blocks());
    EXPECT_FALSE(entered) << "free only after the second Leave";
    EXPECT_TRUE(section.Leave());
    other.Join();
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
    // A second thread has to try: the lock is recursive, so this thread would get in even if the
    // guard had not left.
    std::thread([&] {
        Locker lock(section);
        entered = true;
    }).join();
    EXPECT_TRUE(entered);
    // Neither constructor nor destructor may touch a null section; the test passes by getting
    // through both.
    Locker none(static_cast<CriticalSection*>(nullptr));
}

TEST(AccessGate, TheLastSharedUserMayBeAnotherThread) {
    AccessGate gate;
    std::thread first([&] { gate.AcquireShared(); });
    // Both acquiring threads have ended before any share is released, so a share cannot be tied to
    // the thread that took it.
    first.join();
    std::thread second([&] { gate.AcquireShared(); });
    second.join();
    EXPECT_EQ(gate.GetSharedCount(), 2);

    std::atomic<bool> entered{false};
    Polling::TracedThread owner([&] {
        Locker lock(gate);  // waits for every shared user
        entered = true;
    });
    std::thread([&] { gate.ReleaseShared(); }).join();
    ASSERT_TRUE(owner.Blocks());
    EXPECT_FALSE(entered) << "one shared user is still inside";
    std::thread([&] { gate.ReleaseShared(); }).join();  // neither of the acquiring threads
    owner.Join();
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
    Polling::TracedThread reader([&] {
        gate.AcquireShared();
        inside = true;
        gate.ReleaseShared();
    });
    ASSERT_TRUE(reader.Blocks());
    EXPECT_FALSE(inside);
    EXPECT_TRUE(gate.Leave());
    // Woken by the Leave or not, the reader is back asleep while the gate is held.
    ASSERT_TRUE(reader.Blocks());
    EXPECT_FALSE(inside) << "entered twice, left once";
    EXPECT_TRUE(gate.Leave());
    reader.Join();
    EXPECT_TRUE(inside);
}

TEST(AccessGate, AnOwnerWaitingToEnterGoesBeforeUsersBehindIt) {
    AccessGate gate;
    gate.AcquireShared();
    // Counts entries: the first thread to get in stores 1, the next 2.
    std::atomic<int> order{0};
    std::atomic<int> ownerIn{0};
    std::atomic<int> behindIn{0};
    Polling::TracedThread owner([&] {
        Locker lock(gate);
        ownerIn = ++order;
    });
    ASSERT_TRUE(owner.Blocks());  // the owner now waits for the shared user
    Polling::TracedThread behind([&] {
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
    // This join would hang if a plain user queued behind the waiting owner, since the share that
    // holds the owner up is released further down by this thread.
    plain.join();
    EXPECT_TRUE(plainIn);
    ASSERT_TRUE(behind.Blocks());
    EXPECT_EQ(behindIn, 0) << "an owner waits: users behind it stay out";
    // The last share goes, which admits the owner first and the user behind it after the owner has
    // left.
    gate.ReleaseShared();
    owner.Join();
    behind.Join();
    EXPECT_EQ(ownerIn, 1);
    EXPECT_EQ(behindIn, 2);
}

TEST(AccessGate, LeaveByAThreadThatDoesNotHoldIt) {
    AccessGate gate;
    EXPECT_FALSE(gate.Leave());
    ASSERT_TRUE(gate.Enter());
    // Starts as true, so the false expected below must come from Leave itself.
    bool left = true;
    std::thread([&] { left = gate.Leave(); }).join();
    EXPECT_FALSE(left);
    EXPECT_TRUE(gate.Leave());
    gate.ReleaseShared();  // no shared user: ignored
    EXPECT_EQ(gate.GetSharedCount(), 0);
}

}  // namespace
}  // namespace Core
