// The program as a viewer host starts it (hidden, with a pipe name) and drives it over the pipe:
// a test client speaks the record layout, a window of this test process plays the host's window.

#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/shell/viewer_pipe/test_pipe_messages.h"
#include "platform/pipe_socket/pipe_server_socket.h"
#include "tests/gui/program_session.h"

// Last: Xlib's macros would rename what the headers above declare.
#include <X11/Xlib.h>

namespace {

namespace fs = std::filesystem;
using namespace ProgramSession;
using namespace std::chrono_literals;
using Core::Testing::ScratchFolder;

const std::string kGuid = "{6F9619FF-8B86-D011-B42D-00C04FC964FF}";

using PipeTesting::Ints;
using PipeTesting::Request;

std::vector<uint8_t> Utf16Path(const std::string& path, bool terminated = true) {
    return PipeTesting::Utf16Path(std::u16string(path.begin(), path.end()), terminated);
}

// The reply's type and its first four data bytes as a number (or its one byte).
struct Reply {
    bool received = false;
    uint8_t expectsReply = 0xFF;
    int32_t type = 0;
    uint32_t size = 0;
    int64_t value = -1;
};

// The program started as a viewer host starts it.
class HostedProgram {
public:
    explicit HostedProgram(std::vector<std::string> arguments) {
        std::vector<std::string> args = {ProgramPath()};
        args.insert(args.end(), arguments.begin(), arguments.end());
        std::vector<char*> argv;
        for (std::string& argument : args)
            argv.push_back(argument.data());
        argv.push_back(nullptr);
        if (posix_spawn(&pid_, ProgramPath().c_str(), nullptr, nullptr, argv.data(), environ) != 0)
            pid_ = 0;
    }
    ~HostedProgram() {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    pid_t Pid() const { return pid_; }
    // The exit status once the program ended within the time; -1 when it did not.
    int WaitForEnd(std::chrono::milliseconds timeout) {
        const auto end = std::chrono::steady_clock::now() + timeout;
        while (std::chrono::steady_clock::now() < end) {
            int status = 0;
            if (::waitpid(pid_, &status, WNOHANG) == pid_) {
                pid_ = 0;
                return status;
            }
            std::this_thread::sleep_for(20ms);
        }
        return -1;
    }

private:
    pid_t pid_ = 0;
};

fs::path SocketFile() {
    return fs::path(std::getenv("XDG_RUNTIME_DIR")) / "vorla-pdf" / "pipes" / kGuid;
}

// The viewer host's end.
class PipeClient {
public:
    // Connects once the program made its pipe.
    bool Connect(std::chrono::seconds timeout = 40s) {
        const auto end = std::chrono::steady_clock::now() + timeout;
        while (std::chrono::steady_clock::now() < end) {
            fd_ = ConnectOnce(SocketFile());
            if (fd_ >= 0)
                return true;
            std::this_thread::sleep_for(50ms);
        }
        return false;
    }
    static int ConnectOnce(const fs::path& path) { return Platform::ConnectPipeSocket(path); }
    ~PipeClient() { Close(); }
    void Close() {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = -1;
    }
    void Send(const std::vector<uint8_t>& bytes) {
        ASSERT_EQ(::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL),
                  static_cast<ssize_t>(bytes.size()));
    }
    Reply Receive(std::chrono::milliseconds timeout = 30s) {
        Reply reply;
        pollfd entry{fd_, POLLIN, 0};
        if (::poll(&entry, 1, static_cast<int>(timeout.count())) <= 0)
            return reply;
        uint8_t bytes[4096];
        const ssize_t got = ::recv(fd_, bytes, sizeof bytes, 0);
        if (got < 9)
            return reply;
        reply.received = true;
        reply.expectsReply = bytes[0];
        std::memcpy(&reply.type, bytes + 1, 4);
        std::memcpy(&reply.size, bytes + 5, 4);
        if (reply.size == 1 && got >= 10)
            reply.value = bytes[9];
        if (reply.size == 4 && got >= 13) {
            uint32_t value = 0;
            std::memcpy(&value, bytes + 9, 4);
            reply.value = value;
        }
        return reply;
    }
    // Sends the request and answers its reply.
    Reply Ask(const std::vector<uint8_t>& request) {
        Send(request);
        return Receive();
    }

private:
    int fd_ = -1;
};

// A window of this process standing in for the host's.
class HostWindow {
public:
    HostWindow(int width, int height) : display_(XOpenDisplay(nullptr)) {
        if (display_ == nullptr)
            return;
        window_ = XCreateSimpleWindow(display_, DefaultRootWindow(display_), 40, 40,
                                      static_cast<unsigned>(width), static_cast<unsigned>(height),
                                      0, 0, 0xFFFFFF);
        XStoreName(display_, window_, "Viewer Host");
        XMapWindow(display_, window_);
        XFlush(display_);
    }
    ~HostWindow() {
        if (display_ != nullptr)
            XCloseDisplay(display_);
    }
    uint32_t Id() const { return static_cast<uint32_t>(window_); }

private:
    Display* display_;
    Window window_ = 0;
};

class ProgramPipeTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(SkipAssociationOffer()); }

    static std::vector<std::string> HostArguments(const std::string& pipeName) {
        return {"-hideMode", "-empty", "-newInstance", "-startServerPipe", pipeName};
    }

    ScratchFolder scratch_;
};

TEST_F(ProgramPipeTest, AHostDrivesTheHiddenMainWindow) {
    const fs::path pdf = scratch_ / "hosted.pdf";
    const CodecInterop::ToolResult gs = MakeNumberedPages(scratch_, pdf, 1);
    ASSERT_EQ(gs.exitCode, 0) << gs.err;
    HostedProgram program(HostArguments("\\\\.\\pipe\\" + kGuid));
    ASSERT_GT(program.Pid(), 0);

    // Another user reaches nothing: the pipes live in the user's own runtime folder.
    ASSERT_TRUE(GuiTest::WaitUntil([] { return fs::exists(SocketFile()); }, 40s));
    if (::geteuid() == 0) {
        const pid_t stranger = ::fork();
        if (stranger == 0) {
            if (::setgid(65534) != 0 || ::setuid(65534) != 0)
                ::_exit(3);
            ::_exit(PipeClient::ConnectOnce(SocketFile()) < 0 ? 0 : 4);
        }
        int status = 0;
        ::waitpid(stranger, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    }

    PipeClient client;
    ASSERT_TRUE(client.Connect());

    // 14: the frame's X window, the one xdotool finds for the program.
    const Reply window = client.Ask(Request(14));
    ASSERT_TRUE(window.received);
    // Served: one client per run, a second host gets nothing.
    EXPECT_LT(PipeClient::ConnectOnce(SocketFile()), 0);
    EXPECT_EQ(window.type, 14);
    EXPECT_EQ(window.expectsReply, 0);
    ASSERT_GT(window.value, 0);
    const uint32_t frame = static_cast<uint32_t>(window.value);
    const std::string found = GuiTest::Xdotool({"search", "--pid", std::to_string(program.Pid())});
    EXPECT_NE(("\n" + found).find("\n" + std::to_string(frame) + "\n"), std::string::npos) << found;

    // 18: into the host's window, at its size.
    HostWindow host(640, 480);
    const Reply attached = client.Ask(Request(18, Ints({static_cast<int32_t>(host.Id())})));
    EXPECT_EQ(attached.type, 18);
    EXPECT_EQ(attached.size, 1u);
    EXPECT_EQ(attached.value, 1);
    EXPECT_TRUE(
        GuiTest::WaitUntil([&] { return HasChildAt(scratch_, host.Id(), frame, 640, 480); }));

    // 11 and 13: the document opens and shows.
    const Reply opened = client.Ask(Request(11, Utf16Path(pdf.string())));
    EXPECT_EQ(opened.type, 11);
    EXPECT_EQ(opened.value, 0);
    const Reply shown = client.Ask(Request(13));
    EXPECT_EQ(shown.type, 13);
    EXPECT_EQ(shown.value, 0);
    const Match match = WaitForMatch(scratch_, std::to_string(frame), pdf, 1);
    EXPECT_LT(match.share, PageScreenshot::kTolerance);
    // A file that is not there: the program reports it in its error box, and the host hears
    // E_FAIL once the user has read it.
    client.Send(Request(11, Utf16Path((scratch_ / "missing.pdf").string())));
    const std::string box = GuiTest::WaitForWindow("^Error Report$", 30s);
    EXPECT_FALSE(box.empty());
    Reply missing;
    RepeatUntil([&] { GuiTest::Key(box, "Return"); },
                [&] {
                    missing = client.Receive(500ms);
                    return missing.received;
                });
    EXPECT_EQ(missing.type, 11);
    EXPECT_EQ(missing.value, 0x80004005);

    // 19: resized, and no answer, even when one is asked for.
    client.Send(Request(1, 19, Ints({800, 600}), 8));
    EXPECT_FALSE(client.Receive(500ms).received);
    EXPECT_TRUE(
        GuiTest::WaitUntil([&] { return HasChildAt(scratch_, host.Id(), frame, 800, 600); }));

    // What breaks the layout gets nothing and hurts nothing: the next request is served.
    const std::vector<std::vector<uint8_t>> silent = {
        {1, 14, 0, 0},
        Request(12),
        Request(15),
        Request(16),
        Request(1, 14, std::vector<uint8_t>(20, 0), 4000),
        Request(18, {1, 2}),
    };
    for (const std::vector<uint8_t>& request : silent) {
        client.Send(request);
        const Reply next = client.Ask(Request(14));
        EXPECT_EQ(next.type, 14);
        EXPECT_EQ(next.value, static_cast<int64_t>(frame));
    }
    std::vector<uint8_t> two = Request(14);
    const std::vector<uint8_t> second = Request(13);
    two.insert(two.end(), second.begin(), second.end());
    EXPECT_EQ(client.Ask(two).type, 14);
    EXPECT_FALSE(client.Receive(500ms).received);
    EXPECT_EQ(client.Ask(Request(11, Utf16Path(pdf.string(), false))).value, 0x80004005);

    // 17: answered even unasked, and the program ends with 0.
    const Reply closed = client.Ask(Request(0, 17, {}, 0));
    EXPECT_EQ(closed.type, 17);
    EXPECT_EQ(closed.value, 0);
    const int status = program.WaitForEnd(20s);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

TEST_F(ProgramPipeTest, TheHostClosingItsEndEndsTheProgram) {
    HostedProgram program(HostArguments("\\\\.\\pipe\\" + kGuid));
    PipeClient client;
    ASSERT_TRUE(client.Connect());
    ASSERT_TRUE(client.Ask(Request(14)).received);
    client.Close();
    const int status = program.WaitForEnd(20s);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

TEST_F(ProgramPipeTest, WithoutAPipeNameTheFrameCloses) {
    HostedProgram program({"-hideMode", "-empty", "-newInstance", "-startServerPipe"});
    const int status = program.WaitForEnd(40s);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

TEST_F(ProgramPipeTest, SigtermEndsTheProgramWhileTheHostIsSilent) {
    HostedProgram program(HostArguments("\\\\.\\pipe\\" + kGuid));
    PipeClient client;
    ASSERT_TRUE(client.Connect());
    ASSERT_TRUE(client.Ask(Request(14)).received);
    ::kill(program.Pid(), SIGTERM);
    EXPECT_NE(program.WaitForEnd(3s), -1);
}

}  // namespace
