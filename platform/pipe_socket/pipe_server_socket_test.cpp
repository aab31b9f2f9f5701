/*
 * Runs servers against real socket files in a scratch folder: how pipe names become paths, who
 * gets in, how messages keep their bounds and how waits end. Where one thread holds both ends, the
 * client can act first, because a connect succeeds as soon as the server listens and sent packets
 * queue in the kernel. A second thread comes in where a wait must already be under way, and a
 * forked process where the client must be another user.
 */
#include "platform/pipe_socket/pipe_server_socket.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <string>
#include <thread>

#include "platform/shell_folders/test_environment.h"
#include "tests/support/polling.h"
#include "tests/support/test_scratch_folder.h"

namespace Platform {
namespace {

int Connect(const std::filesystem::path& path) {
    return ConnectPipeSocket(path);
}

// Makes the scratch folder the runtime folder, so that pipe names lead into it and not into the
// user's real one; 0700 is the mode a runtime folder is expected to have.
class PipeServerSocketTest : public ::testing::Test {
protected:
    PipeServerSocketTest() {
        ::chmod(scratch_.Path().c_str(), 0700);
        environment_.Set("XDG_RUNTIME_DIR", scratch_.Path().string());
    }

    Core::Testing::ScratchFolder scratch_;
    Testing::ScopedEnvironment environment_;
};

TEST_F(PipeServerSocketTest, PipeNamesMapToSocketFiles) {
    const std::filesystem::path pipes = scratch_ / "vorla-pdf" / "pipes";
    const std::string guid = "{1B2C3D4E-0000-4000-8000-00AA00BB00CC}";
    EXPECT_EQ(PipeSocketPath("\\\\.\\pipe\\" + guid), pipes / guid);
    // The call above made the folder, so its mode can be checked now.
    struct stat info {};
    ASSERT_EQ(::stat(pipes.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    EXPECT_EQ(PipeSocketPath("/tmp/host.sock"), "/tmp/host.sock");
    // The last name fails because the prefix is compared with its case, and it does not start with
    // a slash either.
    for (const std::string& refused :
         {std::string(), std::string("relative.sock"), std::string("\\\\.\\pipe\\"),
          std::string("\\\\.\\pipe\\.."), std::string("\\\\.\\pipe\\."),
          std::string("\\\\.\\pipe\\a/../../x"), std::string("\\\\.\\pipe\\a\\b"),
          std::string("\\\\.\\PIPE\\name")})
        EXPECT_TRUE(PipeSocketPath(refused).empty()) << refused;
}

TEST_F(PipeServerSocketTest, LongPathsGoThroughTheirFolder) {
    // Deeper than a socket address holds: the folder's descriptor stands in for it.
    std::filesystem::path folder = scratch_.Path();
    // 120 characters are past the 108 bytes of a Linux socket address even before the file name is
    // added.
    while (folder.native().size() < 120)
        folder /= "a-folder-with-a-long-name";
    std::filesystem::create_directories(folder);
    const std::filesystem::path path = folder / "{1B2C3D4E-0000-4000-8000-00AA00BB00CC}";
    PipeServerSocket server;
    ASSERT_TRUE(server.Listen(path)) << server.GetError();
    EXPECT_TRUE(std::filesystem::exists(path));
    // The client's side has the same long path and takes the same way through the folder.
    const int client = Connect(path);
    ASSERT_GE(client, 0);
    ASSERT_EQ(server.Accept(), PipeServerSocket::Event::kMessage);
    ::close(client);
    // A name too long even for that is refused.
    PipeServerSocket refused;
    // The short form still holds the whole file name: "/proc/self/fd/" and 120 characters come to
    // more than 108.
    EXPECT_FALSE(refused.Listen(folder / std::string(120, 'n')));
}

TEST_F(PipeServerSocketTest, OneClientMessageByMessage) {
    const std::filesystem::path path = scratch_ / "one.sock";
    scratch_.Write("one.sock", "");  // not a socket: it stays, and binding fails
    PipeServerSocket blocked;
    // Listen clears away only sockets, so the plain file makes bind fail.
    EXPECT_FALSE(blocked.Listen(path));
    EXPECT_NE(blocked.GetError().find("bind"), std::string::npos) << blocked.GetError();
    std::filesystem::remove(path);

    PipeServerSocket server;
    ASSERT_TRUE(server.Listen(path)) << server.GetError();
    struct stat info {};
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    EXPECT_TRUE(S_ISSOCK(info.st_mode));
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    const int client = Connect(path);
    ASSERT_GE(client, 0);
    ASSERT_EQ(server.Accept(), PipeServerSocket::Event::kMessage);
    // Connected: the file is gone, a second client cannot come in.
    EXPECT_FALSE(std::filesystem::exists(path));
    // The listener is closed as well, so there is nothing left to connect to.
    EXPECT_LT(Connect(path), 0);

    ASSERT_EQ(::send(client, "first", 5, 0), 5);
    // Both messages are queued before the first Receive, which must still return only the five
    // bytes of the first although it has room for 4096.
    ASSERT_EQ(::send(client, "second message", 14, 0), 14);
    std::vector<uint8_t> message;
    ASSERT_EQ(server.Receive(message, 4096), PipeServerSocket::Event::kMessage);
    EXPECT_EQ(std::string(message.begin(), message.end()), "first");
    // A message longer than the buffer is cut to it.
    ASSERT_EQ(server.Receive(message, 6), PipeServerSocket::Event::kMessage);
    // The rest of the cut message is dropped, not kept for the next Receive.
    EXPECT_EQ(std::string(message.begin(), message.end()), "second");

    EXPECT_TRUE(server.Send(reinterpret_cast<const uint8_t*>("reply"), 5));
    // Zeroed, so that the five bytes received end as a string.
    char reply[16] = {};
    EXPECT_EQ(::recv(client, reply, sizeof reply, 0), 5);
    EXPECT_STREQ(reply, "reply");

    ::close(client);
    // The server still holds its own descriptor here, so the Send after this really reaches the
    // socket and must return false rather than raise a signal.
    EXPECT_EQ(server.Receive(message, 4096), PipeServerSocket::Event::kClosed);
    EXPECT_FALSE(server.Send(reinterpret_cast<const uint8_t*>("late"), 4));
}

TEST_F(PipeServerSocketTest, WakeEndsEveryWait) {
    const std::filesystem::path path = scratch_ / "wake.sock";
    PipeServerSocket server;
    ASSERT_TRUE(server.Listen(path));
    // Woken while it waits.
    const pid_t accepting = Polling::ThreadId();
    std::thread waker([&] {
        // Waits for the accepting thread to sleep, so that the wake meets a wait under way and not
        // one still to come.
        EXPECT_TRUE(Polling::Asleep(accepting));
        server.Wake();
    });
    EXPECT_EQ(server.Accept(), PipeServerSocket::Event::kWoken);
    waker.join();

    const int client = Connect(path);
    // Also shows that the first wake was used up: a count left over would make this kWoken.
    ASSERT_EQ(server.Accept(), PipeServerSocket::Event::kMessage);
    std::vector<uint8_t> message;
    server.Wake();  // before the wait: it ends at once
    EXPECT_EQ(server.Receive(message, 4096), PipeServerSocket::Event::kWoken);
    ::close(client);
    server.Close();
    // With no client left, this has to fail at once; a wait would never end.
    EXPECT_EQ(server.Receive(message, 4096), PipeServerSocket::Event::kFailed);
}

TEST_F(PipeServerSocketTest, AnotherUsersClientIsLeftUnserved) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to connect as another user";
    // A folder and socket others may reach, so that only the peer check stands in the way.
    const std::filesystem::path open = scratch_ / "open";
    std::filesystem::create_directories(open);
    ::chmod(scratch_.Path().c_str(), 0755);
    ::chmod(open.c_str(), 0777);
    const std::filesystem::path path = open / "peer.sock";
    PipeServerSocket server;
    ASSERT_TRUE(server.Listen(path));
    ::chmod(path.c_str(), 0666);

    // Forked before the owner thread starts, while this test has no thread of its own running.
    const pid_t stranger = ::fork();
    if (stranger == 0) {
        // The group goes first, since after setuid the process may no longer change it. Each exit
        // code names its step: 3 for the change of user, 4 for the connect, 5 for an answer that
        // should not have come.
        if (::setgid(65534) != 0 || ::setuid(65534) != 0)
            ::_exit(3);
        const int fd = Connect(path);
        if (fd < 0)
            ::_exit(4);
        (void)::send(fd, "hello", 5, 0);
        char reply[8];
        // The server closes this end without a word: an end or a reset, never an answer.
        ::_exit(::recv(fd, reply, sizeof reply, 0) <= 0 ? 0 : 5);
    }
    std::atomic<bool> served{false};
    // The stranger must be finished before the own client connects: the server stops listening
    // once it has taken a client, and a stranger coming later could not connect and would exit
    // with 4.
    std::thread owner([&] {
        int status = 0;
        ::waitpid(stranger, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
        // Then the user's own client, which is served.
        const int fd = Connect(path);
        EXPECT_GE(fd, 0);
        (void)::send(fd, "mine", 4, 0);
        // Open until the message is read.
        EXPECT_TRUE(Polling::Holds([&] { return served.load(); }, "served"));
        ::close(fd);
    });
    const auto serve = [&] {
        // This one Accept sees both clients: it closes the stranger's connection, goes on waiting
        // and returns for the owner's.
        EXPECT_EQ(server.Accept(), PipeServerSocket::Event::kMessage);
        std::vector<uint8_t> message;
        EXPECT_EQ(server.Receive(message, 4096), PipeServerSocket::Event::kMessage);
        return std::string(message.begin(), message.end());
    };
    const std::string message = serve();
    // Lets the owner thread close its end; without it that thread would wait out its polling and
    // fail.
    served = true;
    owner.join();
    EXPECT_EQ(message, "mine");
}

}  // namespace
}  // namespace Platform
