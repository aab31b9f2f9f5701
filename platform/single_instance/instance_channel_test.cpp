/*
 * Runs the lock, the listener and the sender against each other in a scratch runtime folder, with
 * threads and forked children standing in for further starts of the program. The fixture records
 * each request the handler gets, and the tests compare that record with what was sent. Children
 * report through their exit code, since a failed expectation in a child would not reach the
 * parent.
 */
#include "platform/single_instance/instance_channel.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include "platform/shell_folders/shell_folders.h"
#include "platform/shell_folders/test_environment.h"
#include "tests/support/polling.h"
#include "tests/support/test_scratch_folder.h"

namespace Platform {
namespace {

using namespace std::chrono_literals;

class InstanceChannelTest : public ::testing::Test {
protected:
    // The scratch folder becomes the runtime folder's parent, so the tests never meet the lock or
    // socket of an instance the user is running.
    InstanceChannelTest() {
        ::chmod(scratch_.Path().c_str(), 0700);
        environment_.Set("XDG_RUNTIME_DIR", scratch_.Path().string());
    }

    // Answers a copy made under the mutex, because the handler adds to received_ on the listener's
    // thread.
    std::vector<InstanceRequest> Received() {
        std::lock_guard<std::mutex> lock(mutex_);
        return received_;
    }
    // The handler keeps a pointer to the fixture. Servers are made in the test bodies, so their
    // threads have been joined before the fixture's members go.
    InstanceServer::Handler Recorder() {
        return [this](const InstanceRequest& request) {
            std::lock_guard<std::mutex> lock(mutex_);
            received_.push_back(request);
        };
    }

    Core::Testing::ScratchFolder scratch_;
    Testing::ScopedEnvironment environment_;
    std::mutex mutex_;
    std::vector<InstanceRequest> received_;
};

TEST_F(InstanceChannelTest, OnlyOneHolderOfTheLock) {
    auto first = std::make_unique<InstanceLock>();
    EXPECT_FALSE(first->AnotherInstanceRuns());
    // This conflicts even within one process, since flock belongs to the opened file and each
    // InstanceLock opens it anew.
    InstanceLock second;
    EXPECT_TRUE(second.AnotherInstanceRuns());
    // A holder that dies lets the next start be first.
    const pid_t child = ::fork();
    if (child == 0) {
        first.release();  // The child holds nothing of its own.
        InstanceLock lock;
        ::_exit(lock.AnotherInstanceRuns() ? 0 : 1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_EQ(WEXITSTATUS(status), 0);
    // The forked child had a copy of this descriptor, and the lock drops only when the last copy
    // is closed; that is why waitpid comes first.
    first.reset();
    InstanceLock third;
    EXPECT_FALSE(third.AnotherInstanceRuns());
}

TEST_F(InstanceChannelTest, RequestsArriveWholeAndAtOnce) {
    // A stale socket of a dead instance is replaced.
    ASSERT_FALSE(RuntimeFolder().empty());
    // A plain file does as the stale socket: bind fails on any existing name, so listening shows
    // that the file was removed. The RuntimeFolder() call above has made the folder it goes in.
    scratch_.Write("vorla-pdf/instance.sock", "stale");
    InstanceServer server(Recorder());
    ASSERT_TRUE(server.Listening());
    struct stat info {};
    ASSERT_EQ(::stat(InstanceServer::SocketPath().c_str(), &info), 0);
    EXPECT_TRUE(S_ISSOCK(info.st_mode));
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    std::vector<std::thread> senders;
    for (int i = 0; i < 2; ++i) {
        senders.emplace_back([i] {
            EXPECT_TRUE(SendToFirstInstance(
                {"/docs/a b " + std::to_string(i) + ".pdf", "startup-" + std::to_string(i)}));
        });
    }
    for (std::thread& sender : senders)
        sender.join();
    // A set, because either sender may be served first. Joining path and id shows that the fields
    // of two requests were not mixed.
    std::set<std::string> paths;
    for (const InstanceRequest& request : Received())
        paths.insert(request.path + "|" + request.startupId);
    EXPECT_EQ(paths,
              (std::set<std::string>{"/docs/a b 0.pdf|startup-0", "/docs/a b 1.pdf|startup-1"}));
}

TEST_F(InstanceChannelTest, ASenderWaitsForAFirstInstanceStillStarting) {
    std::unique_ptr<InstanceServer> server;
    // The first instance comes up once the sender, finding none, pauses before it tries again.
    const pid_t sender = Polling::ThreadId();
    std::thread starter([&] {
        EXPECT_TRUE(Polling::Asleep(sender));
        server = std::make_unique<InstanceServer>(Recorder());
    });
    EXPECT_TRUE(SendToFirstInstance({"/x.pdf", ""}));
    starter.join();
    // No waiting is needed: the sender returns true only after the handler has recorded the
    // request.
    ASSERT_EQ(Received().size(), 1u);
    EXPECT_EQ(Received()[0].path, "/x.pdf");

    server.reset();
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(SendToFirstInstance({"/y.pdf", ""}, 200ms));  // Nobody answers.
    // Only the lower bound is checked, as a busy machine may take longer.
    EXPECT_GE(std::chrono::steady_clock::now() - start, 200ms);
}

TEST_F(InstanceChannelTest, AnotherUsersRequestIsNotObeyed) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to start a process as another user";
    InstanceServer server(Recorder());
    ASSERT_TRUE(server.Listening());
    // Open the way to the socket, so that only the peer check stands between.
    ::chmod(scratch_.Path().c_str(), 0755);
    ::chmod((scratch_ / "vorla-pdf").c_str(), 0755);
    ::chmod(InstanceServer::SocketPath().c_str(), 0666);
    const pid_t child = ::fork();
    if (child == 0) {
        // The group goes first, because after setuid the process may no longer change it. Exit
        // code 10 means the switch failed, 1 that the request was confirmed, 0 that it was not.
        if (::setgid(65534) != 0 || ::setuid(65534) != 0)
            ::_exit(10);
        ::_exit(SendToFirstInstance({"/etc/shadow", ""}, 300ms) ? 1 : 0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_TRUE(Received().empty());
}

}  // namespace
}  // namespace Platform
