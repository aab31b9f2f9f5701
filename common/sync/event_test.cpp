/*
 * Exercises events within one thread, between threads and between processes, then CriticalSection,
 * ScopedLock and ScopedHandle. The fixture points the runtime folder at a scratch folder, so named
 * events leave their files where the tests can inspect them. Tests that need a sleeping waiter ask
 * the Polling helpers whether a thread is blocked before they set the event. Child processes
 * report through their exit codes, which ChildStatus collects.
 */
#include "common/sync/event.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <thread>
#include <vector>

#include "common/sync/scoped_handle.h"
#include "common/sync/sync_object.h"
#include "platform/events/named_event_file.h"
#include "platform/shell_folders/test_environment.h"
#include "tests/support/polling.h"
#include "tests/support/test_scratch_folder.h"

namespace {

namespace fs = std::filesystem;
using Core::Testing::ScratchFolder;

class EventTest : public ::testing::Test {
protected:
    EventTest() {
        ::chmod(scratch_.Path().c_str(), 0700);
        // Has to happen before a test opens its first named event, whose file is then looked for
        // under EventsFolder.
        environment_.Set("XDG_RUNTIME_DIR", scratch_.Path().string());
    }
    fs::path EventsFolder() const { return scratch_ / "vorla-pdf/events"; }

    ScratchFolder scratch_;
    Platform::Testing::ScopedEnvironment environment_;
};

int ChildStatus(pid_t pid) {
    int status = 0;
    ::waitpid(pid, &status, 0);
    // A child ended by a signal gives -1, which no exit code can equal, as those run from 0 to
    // 255.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST_F(EventTest, ExistsCreatesNothingAndTheLastHolderRemovesTheFile) {
    EXPECT_FALSE(Event::Exists(u"Global\\success_{1}"));
    EXPECT_FALSE(fs::exists(EventsFolder()));
    {
        Event first(u"Global\\success_{1}");
        ASSERT_GE(first.Handle(), 0);
        EXPECT_TRUE(Event::Exists(u"Global\\success_{1}"));
        EXPECT_FALSE(Event::Exists(u"Global\\success_{2}"));
        // The backslash of the event's name appears as %5C in the file name.
        EXPECT_TRUE(fs::exists(EventsFolder() / "Global%5Csuccess_{1}"));
        struct stat info {};
        ::stat((EventsFolder() / "Global%5Csuccess_{1}").c_str(), &info);
        // The mask drops the file type bits of st_mode and leaves the permissions.
        EXPECT_EQ(info.st_mode & 0777, 0600u);
        ASSERT_TRUE(first.Set());
        Event second(u"Global\\success_{1}");  // Opens the same event, set.
        EXPECT_EQ(second.Wait(0), Event::kWaitObject0);
        EXPECT_TRUE(Event::Exists(u"Global\\success_{1}"));
        EXPECT_EQ(second.Wait(0), Event::kWaitObject0);  // Exists leaves the state alone.
    }
    EXPECT_FALSE(Event::Exists(u"Global\\success_{1}"));
    EXPECT_TRUE(fs::is_empty(EventsFolder()));

    // A file that its dead holders left is no event; a new one starts not set.
    std::ofstream(EventsFolder() / "left") << "1";
    EXPECT_FALSE(Event::Exists(u"left"));
    Event fresh(u"left");
    EXPECT_EQ(fresh.Wait(0), Event::kWaitTimeout);
}

TEST_F(EventTest, AManualEventReleasesEveryWaiterAnAutomaticOneOne) {
    for (bool manual : {true, false}) {
        SCOPED_TRACE(manual ? "manual" : "automatic");
        Event event(manual);
        std::atomic<int> released{0}, timedOut{0};
        std::vector<std::unique_ptr<Polling::TracedThread>> waiters;
        for (int i = 0; i < 2; ++i) {
            waiters.push_back(std::make_unique<Polling::TracedThread>([&] {
                // Both waiters of the manual event must be released, so they may wait without end.
                // Of the automatic event's two waiters one gets nothing, and its 400 ms let it
                // finish so that Join returns.
                const uint32_t result = event.Wait(manual ? Event::kInfinite : 400);
                (result == Event::kWaitObject0 ? released : timedOut)++;
            }));
        }
        // Both wait before the event is set.
        for (const auto& waiter : waiters)
            ASSERT_TRUE(waiter->Blocks());
        ASSERT_TRUE(event.Set());
        for (const auto& waiter : waiters)
            waiter->Join();
        EXPECT_EQ(released, manual ? 2 : 1);
        EXPECT_EQ(timedOut, manual ? 0 : 1);
        // A manual event stays set until Reset; an automatic one was taken.
        EXPECT_EQ(event.Wait(0), manual ? Event::kWaitObject0 : Event::kWaitTimeout);
        EXPECT_TRUE(event.Reset());
        EXPECT_EQ(event.Wait(10), Event::kWaitTimeout);
    }
}

TEST_F(EventTest, OnePollWaitsForSeveralEvents) {
    Event unnamed(true);
    Event named(u"second");
    Event* both[] = {&unnamed, &named};
    // Set once the poll below waits.
    const pid_t polling = Polling::ThreadId();
    // The thread id is taken before this thread starts, so the setter watches the thread that
    // polls and not itself.
    std::thread setter([&] {
        EXPECT_TRUE(Polling::Asleep(polling));
        named.Set();
    });
    // The named event is second in the array, hence index 1.
    EXPECT_EQ(Event::WaitAny(both, 5000), Event::kWaitObject0 + 1);
    setter.join();
    unnamed.Set();
    EXPECT_EQ(Event::WaitAny(both, 0), Event::kWaitObject0);  // The first set one.
    // Both events are manual and the waits did not reset them, so a timeout can be seen only after
    // both are reset.
    named.Reset();
    unnamed.Reset();
    EXPECT_EQ(Event::WaitAny(both, 20), Event::kWaitTimeout);
}

TEST_F(EventTest, ASetFromAnotherProcessWakesAWaiter) {
    Event event(u"Global\\fail_{2421386B-49B5-4725-AD65-6AC709F9E9AB}");
    ASSERT_GE(event.Handle(), 0);
    // Set once this process's thread waits.
    const pid_t waiter = Polling::ThreadId();
    const pid_t child = ::fork();
    // The child leaves by _exit on every path, so it never runs the destructors of the fixture and
    // of the event it inherited, nor the rest of the test program. Code 2 means the parent was not
    // seen asleep in time, 1 that Set failed.
    if (child == 0) {
        if (!Polling::Asleep(waiter, std::chrono::seconds(10), ::getppid()))
            ::_exit(2);
        Event other(u"Global\\fail_{2421386B-49B5-4725-AD65-6AC709F9E9AB}");
        ::_exit(other.Set() ? 0 : 1);
    }
    EXPECT_EQ(event.Wait(5000), Event::kWaitObject0);
    EXPECT_EQ(ChildStatus(child), 0);
}

TEST_F(EventTest, AnotherUserCannotOpenOrSetTheEvent) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to start a process as another user";
    Event event(u"Global\\success_{X}");
    ASSERT_GE(event.Handle(), 0);
    // The folders are opened to the other user: only the event's own rules keep it out.
    ::chmod(scratch_.Path().c_str(), 0755);
    ::chmod((scratch_ / "vorla-pdf").c_str(), 0711);
    ::chmod(EventsFolder().c_str(), 0711);
    const pid_t child = ::fork();
    if (child == 0) {
        // The group goes first: once the user id is no longer root, the process may not change its
        // group. Codes 10, 1, 2 and 3 tell which step went wrong.
        if (::setgid(65534) != 0 || ::setuid(65534) != 0)
            ::_exit(10);
        Event other(u"Global\\success_{X}");
        if (other.Handle() >= 0 || other.Set())
            ::_exit(1);
        if (Event::Exists(u"Global\\success_{X}"))
            ::_exit(2);
        // Nor by the file itself.
        const std::string path = (EventsFolder() / "Global%5Csuccess_{X}").string();
        std::ofstream direct(path);
        ::_exit(direct.is_open() ? 3 : 0);
    }
    EXPECT_EQ(ChildStatus(child), 0);
    // The event is still not set in the parent, so no attempt of the child got through.
    EXPECT_EQ(event.Wait(0), Event::kWaitTimeout);
}

TEST_F(EventTest, EventsWithoutAHandleFail) {
    Event unusable(std::u16string(300, u'x'));  // Too long for a file name.
    EXPECT_EQ(unusable.Handle(), -1);
    EXPECT_FALSE(unusable.Set());
    EXPECT_FALSE(unusable.Reset());
    // WaitAny rejects a negative handle before it looks at the time, so the result is a failure
    // and not a timeout.
    EXPECT_EQ(unusable.Wait(0), Event::kWaitFailed);
    EXPECT_FALSE(Event::Exists(std::u16string(300, u'x')));
}

TEST(CriticalSection, IsRecursiveAndFreesAfterTheLastUnlock) {
    CriticalSection section;
    section.Lock();
    section.Lock();
    std::atomic<bool> taken{false};
    // The lock is taken in ScopedLock's constructor, so the thread sleeps there and taken stays
    // false until the section is free.
    Polling::TracedThread other([&] {
        ScopedLock lock(&section);
        taken = true;
    });
    ASSERT_TRUE(other.Blocks());
    section.Unlock();
    // Woken by the first unlock or not, it is back asleep while the section is held.
    ASSERT_TRUE(other.Blocks());
    // Two locks and one unlock leave the section held by this thread.
    EXPECT_FALSE(taken);
    section.Unlock();
    other.Join();
    EXPECT_TRUE(taken);
}

TEST(ScopedHandle, ClosesWhatItOwnsOnly) {
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    { ScopedHandle owner(fds[0]); }
    // fcntl with F_GETFD serves as a probe: it fails with -1 when the descriptor is not open.
    EXPECT_EQ(::fcntl(fds[0], F_GETFD), -1);  // Closed.
    { ScopedHandle empty; }
    ScopedHandle kept(fds[1]);
    // After Release the holder has -1 and its destructor closes nothing, so the test closes the
    // descriptor itself.
    const int released = kept.Release();
    EXPECT_TRUE(kept.IsNull());
    EXPECT_NE(::fcntl(released, F_GETFD), -1);
    ::close(released);
}

}  // namespace
