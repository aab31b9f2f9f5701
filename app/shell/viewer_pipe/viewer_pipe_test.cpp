/*
 * Tests the viewer pipe in three layers: the parsing and building of messages, the mapping of a
 * request to a window call and a reply, and the threaded server behind a real socket. FakeWindow
 * stands in for the main window and logs its calls as lines of text, which the tests compare. In
 * the server tests a Host connects to the socket file, sends raw bytes and polls for the reply.
 * The window calls come from another thread there, so the tests wait on the log before they judge
 * it.
 */
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "app/shell/viewer_pipe/commands_manager.h"
#include "app/shell/viewer_pipe/pipe_command.h"
#include "app/shell/viewer_pipe/pipe_window.h"
#include "app/shell/viewer_pipe/server_pipe.h"
#include "app/shell/viewer_pipe/test_pipe_messages.h"
#include "platform/pipe_socket/pipe_server_socket.h"
#include "platform/shell_folders/test_environment.h"
#include "tests/support/polling.h"
#include "tests/support/test_scratch_folder.h"

namespace {

using namespace std::chrono_literals;

// What the pipe asked of the window, a line per call.
class FakeWindow : public PipeWindow {
public:
    // Only /docs/a.pdf opens; another path gives kFail, so a test picks success or failure by the
    // path. The narrowing copy keeps just ASCII paths readable in the log.
    std::optional<int32_t> OpenDocument(const std::u16string& path) override {
        Record("open " + std::string(path.begin(), path.end()));
        if (blockOpen) {
            std::unique_lock<std::mutex> lock(mutex_);
            // The call is logged before this wait, so a test that sees the line knows the thread
            // is held here. There is no timeout: only Abandon() ends the wait, and nullopt then
            // means that no answer was had.
            changed_.wait(lock, [this] { return abandoned_; });
            return std::nullopt;
        }
        return path == u"/docs/a.pdf" ? 0 : CommandsManager::kFail;
    }
    std::optional<int32_t> ShowMaximized() override {
        Record("maximise");
        return showError;
    }
    std::optional<uint32_t> GetMainWindow() override {
        Record("window");
        return 0x3A00007u;
    }
    std::optional<bool> AttachToHost(uint32_t host) override {
        Record("attach " + std::to_string(host));
        return true;
    }
    void Resize(int32_t width, int32_t height) override {
        Record("resize " + std::to_string(width) + "x" + std::to_string(height));
    }
    void Close() override { Record("close"); }
    // Not logged, so tests that count the calls after Stop() do not see it. The flag stays set, so
    // a blocking open that starts later returns at once.
    void Abandon() override {
        std::lock_guard<std::mutex> lock(mutex_);
        abandoned_ = true;
        changed_.notify_all();
    }

    // Returns a copy made under the lock, as the server's thread may add a line meanwhile.
    std::vector<std::string> Calls() {
        std::lock_guard<std::mutex> lock(mutex_);
        return calls_;
    }
    // Waits until the call was made `count` times.
    bool WaitForCall(const std::string& call, long count = 1,
                     std::chrono::milliseconds timeout = 5s) {
        std::unique_lock<std::mutex> lock(mutex_);
        // The condition is checked before sleeping, so calls made earlier count too, and `count`
        // is a minimum over the whole log.
        return changed_.wait_for(
            lock, timeout, [&] { return std::count(calls_.begin(), calls_.end(), call) >= count; });
    }

    // Both settings are read without the mutex, so set them before the server starts.
    bool blockOpen = false;
    int32_t showError = 0;

private:
    void Record(const std::string& call) {
        // The mutex is not recursive: callers must not hold it, which is why OpenDocument() locks
        // only after its Record() has returned.
        std::lock_guard<std::mutex> lock(mutex_);
        calls_.push_back(call);
        changed_.notify_all();
    }

    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<std::string> calls_;
    bool abandoned_ = false;
};

using PipeTesting::IntReply;
using PipeTesting::Ints;
using PipeTesting::Request;
using PipeTesting::Utf16Path;

TEST(PipeCommand, ParsesTheLayoutAndBuildsReplies) {
    // Flag 1, type 19, size 8, then 0x0320 = 800 and 0x0258 = 600, and one byte more than
    // announced.
    const uint8_t bytes[] = {1, 19, 0, 0, 0, 8, 0, 0, 0, 0x20, 3, 0, 0, 0x58, 2, 0, 0, 0xEE};
    const PipeCommand command = PipeCommand::Parse(bytes, sizeof bytes);
    EXPECT_EQ(command.expectsReply, 1);
    EXPECT_EQ(command.type, PipeCommand::Resize);
    EXPECT_EQ(command.size, 8u);
    EXPECT_EQ(command.data, Ints({800, 600}));  // the byte past the data is ignored
    EXPECT_TRUE(command.IsComplete());

    // Eight bytes are one short of the header (1 + 4 + 4), so no field is taken and the type stays
    // 0.
    const PipeCommand shortOne = PipeCommand::Parse(bytes, 8);
    EXPECT_EQ(shortOne.type, 0);
    EXPECT_TRUE(shortOne.data.empty());
    // Announcing more than it holds.
    const uint8_t cut[] = {0, 18, 0, 0, 0, 0xA0, 0x0F, 0, 0, 1, 2};
    // A0 0F 00 00 is 0x0FA0 = 4000, but two data bytes follow. The command keeps both facts, the
    // announced size and the data at hand, so that IsComplete() can compare them.
    const PipeCommand partial = PipeCommand::Parse(cut, sizeof cut);
    EXPECT_EQ(partial.size, 4000u);
    EXPECT_EQ(partial.data.size(), 2u);
    EXPECT_FALSE(partial.IsComplete());

    // Pins the helper itself to literal bytes, since the later tests take their expected replies
    // from it.
    EXPECT_EQ(IntReply(14, 0x01020304),
              (std::vector<uint8_t>{0, 14, 0, 0, 0, 4, 0, 0, 0, 4, 3, 2, 1}));
    EXPECT_EQ(PipeCommand::MakeReply(17, nullptr, 0),
              (std::vector<uint8_t>{0, 17, 0, 0, 0, 0, 0, 0, 0}));
}

// The type decides whether a reply comes, not the flag: types 14 and 17 are sent with flag 0 and
// answered, type 19 with flag 1 and not.
TEST(CommandsManager, AnswersByTypeAlone) {
    FakeWindow window;
    CommandsManager commands(window);
    struct Case {
        std::vector<uint8_t> request;
        bool replies;
        std::vector<uint8_t> reply;
        // The single window call the request must cause; null when it must cause none.
        const char* call;
    };
    // The attach reply carries its result in one byte, unlike the four-byte results that IntReply
    // builds.
    const uint8_t one = 1;
    // A request cut short (4000 bytes announced) is dropped for type 14 but answered with a
    // failure for type 11; neither reaches the window. In the attach case 0x1400003 is logged in
    // decimal, 20971523.
    const Case cases[] = {
        {Request(11, Utf16Path(u"/docs/a.pdf")), true, IntReply(11, 0), "open /docs/a.pdf"},
        {Request(11, Utf16Path(u"/docs/missing.pdf")), true,
         IntReply(11, static_cast<int32_t>(0x80004005)), "open /docs/missing.pdf"},
        // No NUL within the data: the open is not tried.
        {Request(11, Utf16Path(u"/docs/a.pdf", false)), true,
         IntReply(11, static_cast<int32_t>(0x80004005)), nullptr},
        {Request(13), true, IntReply(13, 0), "maximise"},
        {Request(0, 14, {}, 0), true, IntReply(14, 0x3A00007), "window"},
        {Request(0, 17, {}, 0), true, IntReply(17, 0), "close"},
        {Request(18, Ints({0x1400003})), true, PipeCommand::MakeReply(18, &one, 1),
         "attach 20971523"},
        {Request(18, {3, 0}), false, {}, nullptr},
        {Request(1, 19, Ints({640, 480}), 8), false, {}, "resize 640x480"},
        {Request(19, {1, 2, 3, 4}), false, {}, nullptr},
        {Request(12), false, {}, nullptr},
        {Request(15), false, {}, nullptr},
        {Request(16), false, {}, nullptr},
        {Request(1, 14, std::vector<uint8_t>(20, 0), 4000), false, {}, nullptr},
        {Request(1, 11, Utf16Path(u"/docs/a.pdf"), 4000), true,
         IntReply(11, static_cast<int32_t>(0x80004005)), nullptr},
        {{1, 14, 0, 0}, false, {}, nullptr},
    };
    for (const Case& c : cases) {
        // One window serves all the cases and its log keeps growing, so each case is judged by
        // what it adds.
        const size_t before = window.Calls().size();
        std::vector<uint8_t> reply;
        EXPECT_EQ(commands.Execute(PipeCommand::Parse(c.request.data(), c.request.size()), reply),
                  c.replies);
        EXPECT_EQ(reply, c.reply);
        const std::vector<std::string> calls = window.Calls();
        if (c.call != nullptr) {
            // ASSERT, not EXPECT: back() on an empty log would be undefined.
            ASSERT_EQ(calls.size(), before + 1);
            EXPECT_EQ(calls.back(), c.call);
        } else {
            EXPECT_EQ(calls.size(), before);
        }
    }
}

TEST(CommandsManager, ErrorCodesBecomeHResults) {
    // Zero and negative codes pass unchanged. A positive code keeps its low 16 bits under
    // 0x80070000: 5 gives 0x80070005, and 0x12345 loses its leading 1 to give 0x80072345.
    EXPECT_EQ(CommandsManager::ToHResult(0), 0);
    EXPECT_EQ(CommandsManager::ToHResult(-5), -5);
    EXPECT_EQ(CommandsManager::ToHResult(static_cast<int32_t>(0x80004005)),
              static_cast<int32_t>(0x80004005));
    EXPECT_EQ(CommandsManager::ToHResult(5), static_cast<int32_t>(0x80070005));
    EXPECT_EQ(CommandsManager::ToHResult(0x12345), static_cast<int32_t>(0x80072345));
    FakeWindow window;
    // 1400 is 0x578, hence 0x80070578 below.
    window.showError = 1400;
    CommandsManager commands(window);
    int32_t result = 0;
    ASSERT_TRUE(commands.ShowMaximized(result));
    EXPECT_EQ(result, static_cast<int32_t>(0x80070578));
}

// A viewer host's end of the pipe.
class Host {
public:
    // Start() may return before the socket is there, so the connection is retried: 300 attempts 10
    // ms apart give it about three seconds. Pass 1 where a refusal is expected.
    explicit Host(const std::filesystem::path& path, int attempts = 300) {
        for (int attempt = 0; attempt < attempts && fd_ < 0; ++attempt) {
            fd_ = Platform::ConnectPipeSocket(path);
            if (fd_ < 0)
                std::this_thread::sleep_for(10ms);
        }
    }
    ~Host() { Close(); }
    bool Connected() const { return fd_ >= 0; }
    void Send(const std::vector<uint8_t>& bytes) {
        // MSG_NOSIGNAL turns a write to a closed peer into an error instead of a SIGPIPE that
        // would end the test process. A failed ASSERT leaves only Send(), not the calling test.
        ASSERT_EQ(::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL),
                  static_cast<ssize_t>(bytes.size()));
    }
    // The next reply; empty when none comes within the time.
    std::vector<uint8_t> Reply(std::chrono::milliseconds timeout = 5s) {
        pollfd entry{fd_, POLLIN, 0};
        // A timeout gives 0 and an error -1. A closed peer counts as readable and recv() then
        // returns 0, so an empty result can mean any of the three.
        if (::poll(&entry, 1, static_cast<int>(timeout.count())) <= 0)
            return {};
        std::vector<uint8_t> bytes(4096);
        const ssize_t got = ::recv(fd_, bytes.data(), bytes.size(), 0);
        bytes.resize(got > 0 ? static_cast<size_t>(got) : 0);
        return bytes;
    }
    void Close() {
        if (fd_ >= 0)
            ::close(fd_);
        // Makes a second Close() harmless, as when the destructor follows an explicit one; the
        // number may by then belong to another descriptor.
        fd_ = -1;
    }

private:
    int fd_ = -1;
};

class ServerPipeTest : public ::testing::Test {
protected:
    // Moves the runtime folder into the scratch folder, open to its owner only, so that the
    // sockets of a test stay apart from those of the user's session.
    ServerPipeTest() {
        ::chmod(scratch_.Path().c_str(), 0700);
        environment_.Set("XDG_RUNTIME_DIR", scratch_.Path().string());
    }
    const std::string kName = "\\\\.\\pipe\\{00000000-1111-4222-8333-444444444444}";
    // Where the server listens for kName: the part after the pipe prefix becomes the file name.
    std::filesystem::path SocketFile() const {
        return scratch_ / "vorla-pdf" / "pipes" / "{00000000-1111-4222-8333-444444444444}";
    }

    Core::Testing::ScratchFolder scratch_;
    Platform::Testing::ScopedEnvironment environment_;
};

TEST_F(ServerPipeTest, ServesTheHostUntilItCloses) {
    FakeWindow window;
    ServerPipe server(kName, window);
    server.Start();
    Host host(SocketFile());
    ASSERT_TRUE(host.Connected());
    host.Send(Request(14));
    EXPECT_EQ(host.Reply(), IntReply(14, 0x3A00007));

    // Requests that get no answer; each time the next one is still served.
    const std::vector<std::vector<uint8_t>> silent = {
        {1, 14, 0, 0},  // four bytes
        Request(12),
        Request(15),
        Request(16),                                        // ignored types
        Request(1, 18, std::vector<uint8_t>(20, 7), 4000),  // Size past the bytes sent
        Request(18, {1, 2}),                                // short host handle
        Request(1, 19, Ints({300, 200}), 8),                // resize never answers
    };
    // The type 14 request acts as a probe: a stray answer to the silent request would be read
    // first and fail the comparison.
    for (const std::vector<uint8_t>& request : silent) {
        host.Send(request);
        host.Send(Request(14));
        EXPECT_EQ(host.Reply(), IntReply(14, 0x3A00007));
    }
    // Resize sends no reply, so only the log shows that it was carried out.
    EXPECT_TRUE(window.WaitForCall("resize 300x200"));

    // Two requests in one write: the first only.
    std::vector<uint8_t> both = Request(13);
    const std::vector<uint8_t> second = Request(18, Ints({77}));
    both.insert(both.end(), second.begin(), second.end());
    host.Send(both);
    EXPECT_EQ(host.Reply(), IntReply(13, 0));
    EXPECT_TRUE(host.Reply(200ms).empty());
    const std::vector<std::string> calls = window.Calls();
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "attach 77"), 0);

    host.Send(Request(11, Utf16Path(u"/docs/a.pdf", false)));
    EXPECT_EQ(host.Reply(), IntReply(11, static_cast<int32_t>(0x80004005)));
    host.Send(Request(0, 17, {}, 0));
    EXPECT_EQ(host.Reply(), IntReply(17, 0));
    EXPECT_TRUE(window.WaitForCall("close"));

    // A second host gets nothing: the pipe took its one client.
    Host secondHost(SocketFile(), 1);
    EXPECT_FALSE(secondHost.Connected());

    // The host closing its end closes the main window (again).
    host.Close();
    // The first close came from request 17, the second comes from the host's leaving.
    EXPECT_TRUE(window.WaitForCall("close", 2));
    server.Stop();
}

// An empty name, one without the pipe prefix and one that would lead out of the pipes folder: no
// host could connect, so the window is closed instead of waiting.
TEST_F(ServerPipeTest, ANameThatMakesNoPipeClosesTheWindow) {
    for (const std::string& name :
         {std::string(), std::string("relative"), std::string("\\\\.\\pipe\\..")}) {
        FakeWindow window;
        ServerPipe server(name, window);
        server.Start();
        EXPECT_TRUE(window.WaitForCall("close")) << name;
        server.Stop();
    }
}

TEST_F(ServerPipeTest, StoppingEndsEveryWaitWithoutClosing) {
    // Times Stop() alone; one that never returns hangs the test rather than failing it.
    const auto stopsQuickly = [](ServerPipe& server) {
        const auto start = std::chrono::steady_clock::now();
        server.Stop();
        return std::chrono::steady_clock::now() - start < 2s;
    };
    {
        // Nobody connected yet.
        FakeWindow window;
        ServerPipe server(kName, window);
        server.Start();
        // Makes sure that Stop() meets a listening server, not one still starting.
        ASSERT_TRUE(
            Polling::Holds([&] { return std::filesystem::exists(SocketFile()); }, "listening"));
        EXPECT_TRUE(stopsQuickly(server));
        EXPECT_TRUE(window.Calls().empty());
    }
    {
        // A host that is connected and silent.
        FakeWindow window;
        ServerPipe server(kName, window);
        server.Start();
        Host host(SocketFile());
        ASSERT_TRUE(host.Connected());
        // A connection can succeed while it is still queued; the round trip proves that the server
        // has accepted it.
        host.Send(Request(14));
        ASSERT_FALSE(host.Reply().empty());
        EXPECT_TRUE(stopsQuickly(server));
        EXPECT_TRUE(window.WaitForCall("window"));
        // Just the "window" call: unlike a host that leaves, Stop() must not close the window.
        EXPECT_EQ(window.Calls().size(), 1u);
    }
    {
        // A request handed to a GUI thread that never answers.
        FakeWindow window;
        window.blockOpen = true;
        ServerPipe server(kName, window);
        server.Start();
        Host host(SocketFile());
        ASSERT_TRUE(host.Connected());
        host.Send(Request(11, Utf16Path(u"/docs/a.pdf")));
        ASSERT_TRUE(window.WaitForCall("open /docs/a.pdf"));
        EXPECT_TRUE(stopsQuickly(server));
        // An abandoned open must stay unanswered, not be reported as a failure.
        EXPECT_TRUE(host.Reply(100ms).empty());
        EXPECT_EQ(window.Calls().size(), 1u);
    }
}

}  // namespace
