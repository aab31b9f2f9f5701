// Hosted viewing with the real main program: a window of this test process is the host's, the
// main program is started as the conversion service starts it (or by the service itself, on a
// private bus), and what the host's window holds is read with xwininfo and screenshots.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "integrations/viewer_hosts/channel/viewer_channel.h"
#include "integrations/viewer_hosts/fox_view_plug/plugin_instance.h"
#include "platform/process/run_program.h"
#include "platform/utf8/utf8.h"
#include "tests/gui/program_session.h"
#include "tests/support/private_session_bus.h"
#include "tests/viewers/socket_host.h"
#include "tests/viewers/window_children.h"

// Last: Xlib's and the toolkit's macros would rename what the headers above declare.
#include <X11/Xlib.h>
#include <gtk/gtk.h>
#include <gtk/gtkx.h>

namespace {

namespace fs = std::filesystem;
using namespace ProgramSession;
using namespace std::chrono_literals;
using Core::Testing::ScratchFolder;

const std::u16string kFixedTail = u" -hideMode -empty -newInstance -startServerPipe ";

// A process of the test's, ended with the test.
class Child {
public:
    Child() = default;
    explicit Child(const std::vector<std::string>& arguments, int input = -1) {
        Start(arguments, input);
    }
    ~Child() { Kill(); }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    void Start(const std::vector<std::string>& arguments, int input = -1) {
        std::vector<std::string> args = arguments;
        std::vector<char*> argv;
        for (std::string& argument : args)
            argv.push_back(argument.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        if (input >= 0)
            posix_spawn_file_actions_adddup2(&actions, input, STDIN_FILENO);
        if (posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ) != 0)
            pid_ = 0;
        posix_spawn_file_actions_destroy(&actions);
    }
    pid_t Pid() const { return pid_; }
    void Signal(int number) const {
        if (pid_ > 0)
            ::kill(pid_, number);
    }
    // Whether it ended within the time.
    bool Ended(std::chrono::milliseconds timeout) {
        const auto end = std::chrono::steady_clock::now() + timeout;
        while (pid_ > 0) {
            if (::waitpid(pid_, nullptr, WNOHANG) == pid_) {
                pid_ = 0;
                return true;
            }
            if (std::chrono::steady_clock::now() > end)
                return false;
            std::this_thread::sleep_for(20ms);
        }
        return true;
    }
    void Kill() {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
            pid_ = 0;
        }
    }

private:
    pid_t pid_ = 0;
};

// The main program started from the tail as the conversion service starts it: the tail's
// switches, then the pipe name.
class MainProgramStarter {
public:
    ViewerChannel::Starter Starter() {
        return [this](const std::u16string& tail) {
            if (tail.compare(0, kFixedTail.size(), kFixedTail) != 0)
                return false;
            const std::string name(tail.begin() + static_cast<long>(kFixedTail.size()), tail.end());
            program_.Start(
                {ProgramPath(), "-hideMode", "-empty", "-newInstance", "-startServerPipe", name});
            return program_.Pid() > 0;
        };
    }
    Child& Program() { return program_; }

private:
    Child program_;
};

// The host's window: a plain X window of this process, and the events of the windows it watches.
class HostWindow {
public:
    HostWindow(int width, int height) : display_(XOpenDisplay(nullptr)) {
        window_ = XCreateSimpleWindow(display_, DefaultRootWindow(display_), 30, 30,
                                      static_cast<unsigned>(width), static_cast<unsigned>(height),
                                      0, 0, 0xFFFFFF);
        XStoreName(display_, window_, "Viewer Host");
        XMapWindow(display_, window_);
        XSync(display_, False);
    }
    ~HostWindow() { XCloseDisplay(display_); }
    uint32_t Id() const { return static_cast<uint32_t>(window_); }
    void Resize(int width, int height) {
        XResizeWindow(display_, window_, static_cast<unsigned>(width),
                      static_cast<unsigned>(height));
        XSync(display_, False);
    }
    // From now on the window's unmapping and re-parenting are noted.
    void Watch(uint32_t window) {
        XSelectInput(display_, window, StructureNotifyMask);
        XSync(display_, False);
    }
    // Whether the watched window was unmapped and then put on the root window.
    bool WasUnmappedOntoTheRoot(uint32_t window) {
        bool unmapped = false;
        bool onRoot = false;
        GuiTest::WaitUntil(
            [&] {
                while (XPending(display_) > 0) {
                    XEvent event;
                    XNextEvent(display_, &event);
                    if (event.type == UnmapNotify && event.xunmap.window == window)
                        unmapped = true;
                    if (event.type == ReparentNotify && event.xreparent.window == window &&
                        event.xreparent.parent == DefaultRootWindow(display_))
                        onRoot = unmapped;
                }
                return unmapped && onRoot;
            },
            10s);
        return unmapped && onRoot;
    }

private:
    Display* display_;
    Window window_ = 0;
};

using ViewerTesting::LargestChild;

// The main program ends once the host closed its pipe: within 5 s on a quiet machine, a bound
// this loaded test machine is given generously.
void ExpectEndsSoon(Child& program, std::chrono::steady_clock::time_point since) {
    EXPECT_TRUE(program.Ended(20s));
    const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now() - since);
    std::printf("the main program ended %lld ms after the shutdown\n",
                static_cast<long long>(took.count()));
}

class ViewerHostsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(SkipAssociationOffer());
        const CodecInterop::ToolResult gs = MakeNumberedPages(scratch_, Document(), 1);
        ASSERT_EQ(gs.exitCode, 0) << gs.err;
    }
    fs::path Document() const { return scratch_ / "hosted.pdf"; }

    // The main window shows page 1 of the document as pdftoppm draws it.
    void ExpectTheDocumentShows(uint32_t window) {
        const Match match = WaitForMatch(scratch_, std::to_string(window), Document(), 1);
        EXPECT_EQ(match.page, 1);
        EXPECT_LT(match.share, PageScreenshot::kTolerance);
    }

    ScratchFolder scratch_;
};

TEST_F(ViewerHostsTest, ByRequestTheMainProgramPutsItsWindowIntoTheHost) {
    HostWindow host(800, 600);
    MainProgramStarter starter;
    ViewerChannel channel(Platform::Utf8::Decode(Document().string()), host.Id(),
                          AttachMode::ByRequest, starter.Starter());
    channel.Start();
    ASSERT_TRUE(GuiTest::WaitUntil(
        [&] { return channel.GetState() == ViewerChannel::State::Showing; }, 60s));
    const uint32_t frame = channel.GetMainWindowHandle();
    ASSERT_NE(frame, 0u);
    EXPECT_TRUE(
        GuiTest::WaitUntil([&] { return HasChildAt(scratch_, host.Id(), frame, 800, 600); }));
    ExpectTheDocumentShows(frame);

    // The host's new size, by request.
    host.Resize(900, 700);
    channel.Resize(900, 700);
    EXPECT_TRUE(
        GuiTest::WaitUntil([&] { return HasChildAt(scratch_, host.Id(), frame, 900, 700); }));

    host.Watch(frame);
    const auto before = std::chrono::steady_clock::now();
    channel.Shutdown();
    EXPECT_TRUE(host.WasUnmappedOntoTheRoot(frame));
    EXPECT_EQ(channel.GetState(), ViewerChannel::State::Closed);
    ExpectEndsSoon(starter.Program(), before);
}

TEST_F(ViewerHostsTest, InProcessThePlugInPutsTheMainWindowIntoItsWindowAndMovesIt) {
    HostWindow host(800, 600);
    MainProgramStarter starter;
    PluginInstance instance(starter.Starter());
    instance.SetWindow(host.Id(), 0, 0, 800, 600);
    instance.NewStream("file:///x/c%20d.pdf");
    const std::string bytes = ScratchFolder::Read(Document());
    instance.Write(bytes.data(), static_cast<int32_t>(bytes.size()));
    instance.DestroyStream();
    ViewerChannel* channel = instance.GetChannel();
    ASSERT_NE(channel, nullptr);
    ASSERT_TRUE(GuiTest::WaitUntil(
        [&] { return channel->GetState() == ViewerChannel::State::Showing; }, 60s));
    const uint32_t frame = channel->GetMainWindowHandle();
    EXPECT_TRUE(
        GuiTest::WaitUntil([&] { return HasChildAt(scratch_, host.Id(), frame, 800, 600); }));
    ExpectTheDocumentShows(frame);

    host.Resize(900, 700);
    instance.SetWindow(host.Id(), 0, 0, 900, 700);
    EXPECT_TRUE(
        GuiTest::WaitUntil([&] { return HasChildAt(scratch_, host.Id(), frame, 900, 700); }));

    host.Watch(frame);
    const auto before = std::chrono::steady_clock::now();
    instance.Destroy();
    EXPECT_TRUE(host.WasUnmappedOntoTheRoot(frame));
    ExpectEndsSoon(starter.Program(), before);
}

// A stand-in conversion service on a bus of the test's: the viewer programs ask it to start
// the main program, as they ask the real one; the test then starts the main program with the
// tail the service was given, as the service does.
class ServiceOnPrivateBus {
public:
    explicit ServiceOnPrivateBus(const ScratchFolder& scratch)
        : ready_(scratch / "service-ready"), record_(scratch / "service-record") {
        if (!bus_.Running())
            return;
        service_.Start(
            {FAKE_SERVICE, "spooler", "--ready", ready_.string(), "--record", record_.string()});
        GuiTest::WaitUntil([&] { return fs::exists(ready_); }, 30s);
    }
    ~ServiceOnPrivateBus() { service_.Kill(); }
    bool Ready() const { return fs::exists(ready_); }

    // The tails of the starts the service was asked for.
    std::vector<std::string> StartRequests() const {
        std::vector<std::string> tails;
        std::istringstream record(ScratchFolder::Read(record_));
        std::string method;
        std::string length;
        while (std::getline(record, method) && std::getline(record, length)) {
            std::string argument(std::stoul(length), '\0');
            record.read(argument.data(), static_cast<std::streamsize>(argument.size()));
            record.ignore(1);
            if (method == "StartMainAppForPreviwer")
                tails.push_back(argument);
        }
        return tails;
    }

    // Starts the main program for the first start the service was asked for; the tail it got.
    std::string StartRequestedProgram() {
        if (started_)
            return tail_;
        for (const std::string& argument : StartRequests()) {
            started_ = true;
            tail_ = argument;
            std::vector<std::string> arguments = {ProgramPath()};
            std::istringstream words(argument);
            for (std::string word; words >> word;)
                arguments.push_back(word);
            program_.Start(arguments);
            break;
        }
        return tail_;
    }
    Child& Program() { return program_; }

private:
    ViewerTesting::PrivateSessionBus bus_;
    fs::path ready_;
    fs::path record_;
    Child service_;
    Child program_;
    bool started_ = false;
    std::string tail_;
};

using ViewerTesting::SocketHost;

// The plug's first child (the main window) at the size; pumping this process's toolkit, which
// runs the socket.
bool PlugHoldsTheMainWindowAt(ScratchFolder& scratch, ServiceOnPrivateBus& service,
                              const SocketHost& host, int width, int height, uint32_t& frame) {
    return GuiTest::PumpUntil(
        [&] {
            service.StartRequestedProgram();
            const uint32_t plug = host.Plug();
            frame = plug != 0 ? LargestChild(plug) : 0;
            return frame != 0 && HasChildAt(scratch, plug, frame, width, height);
        },
        60s);
}

TEST_F(ViewerHostsTest, TheFetchingViewerShowsItsDocumentInASocket) {
    ServiceOnPrivateBus service(scratch_);
    ASSERT_TRUE(service.Ready());
    const fs::path folder = scratch_ / "docs";
    fs::create_directories(folder);
    fs::copy_file(Document(), folder / "a b.pdf");
    SocketHost host(800, 600);
    Child viewer(
        {std::string(VORLA_BINARY_DIR) + "/integrations/viewer_hosts/view_ctl/vorla-viewctl",
         "--parent", std::to_string(host.Id()), "file://" + folder.string() + "/a%20b.pdf"});
    uint32_t frame = 0;
    ASSERT_TRUE(PlugHoldsTheMainWindowAt(scratch_, service, host, 800, 600, frame));
    const char* cache = std::getenv("XDG_CACHE_HOME");
    ASSERT_NE(cache, nullptr);
    EXPECT_TRUE(fs::exists(fs::path(cache) / "vorla-pdf" / "url-cache" / "a b.pdf"));
    EXPECT_TRUE(fs::exists(fs::path(cache) / "Temporary PDF Files" / "a b.pdf"));
    ExpectTheDocumentShows(frame);

    host.Resize(900, 700);
    EXPECT_TRUE(PlugHoldsTheMainWindowAt(scratch_, service, host, 900, 700, frame));

    const std::string tail = service.StartRequestedProgram();
    EXPECT_EQ(tail.substr(0, 48), " -hideMode -empty -newInstance -startServerPipe ");
    EXPECT_EQ(tail.size(), 48u + 9u + 38u) << tail;

    const auto before = std::chrono::steady_clock::now();
    viewer.Signal(SIGTERM);
    EXPECT_TRUE(viewer.Ended(10s));
    ExpectEndsSoon(service.Program(), before);
}

TEST_F(ViewerHostsTest, TheStreamedViewerShowsWhatArrivesAndNothingForAnEmptyStream) {
    ServiceOnPrivateBus service(scratch_);
    ASSERT_TRUE(service.Ready());
    const std::string program = std::string(VORLA_BINARY_DIR) +
                                "/integrations/viewer_hosts/fox_view_plug/vorla-foxviewplug";
    {
        SocketHost host(800, 600);
        const int input = ::open(Document().c_str(), O_RDONLY | O_CLOEXEC);
        Child viewer({program, "file:///x/c%20d.pdf", "--parent", std::to_string(host.Id())},
                     input);
        ::close(input);
        uint32_t frame = 0;
        ASSERT_TRUE(PlugHoldsTheMainWindowAt(scratch_, service, host, 800, 600, frame));
        EXPECT_TRUE(fs::exists(fs::path(std::getenv("XDG_CACHE_HOME")) / "vorla-pdf" / "url-cache" /
                               "c d.pdf"));
        ExpectTheDocumentShows(frame);
        host.Resize(900, 700);
        EXPECT_TRUE(PlugHoldsTheMainWindowAt(scratch_, service, host, 900, 700, frame));
        const auto before = std::chrono::steady_clock::now();
        viewer.Signal(SIGTERM);
        EXPECT_TRUE(viewer.Ended(10s));
        ExpectEndsSoon(service.Program(), before);
    }
    {
        SocketHost host(800, 600);
        const int input = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
        Child viewer({program, "file:///x/empty.pdf", "--parent", std::to_string(host.Id())},
                     input);
        ::close(input);
        ASSERT_TRUE(GuiTest::PumpUntil([&] { return host.Plug() != 0; }, 30s));
        // The stream has ended once its cache file went again.
        const fs::path entry =
            fs::path(std::getenv("XDG_CACHE_HOME")) / "vorla-pdf" / "url-cache" / "empty.pdf";
        GuiTest::PumpUntil([&] { return !fs::exists(entry); }, 5s);
        GuiTest::PumpUntil([] { return false; }, 2s);
        EXPECT_EQ(LargestChild(host.Plug()), 0u);
        // The main program was asked for only once, for the first viewer.
        EXPECT_EQ(service.StartRequests().size(), 1u);
        viewer.Signal(SIGTERM);
        EXPECT_TRUE(viewer.Ended(10s));
    }
}

}  // namespace
