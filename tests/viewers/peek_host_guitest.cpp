// The preview window of vorla-peekhost with the real main program: what the window holds is
// read with xwininfo and screenshots, as in the viewer hosts' test.

#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "common/registry/registry.h"
#include "integrations/file_manager/peek_handler/peek_handler.h"
#include "platform/display_windows/display_windows.h"
#include "tests/gui/program_session.h"
#include "tests/viewers/socket_host.h"
#include "tests/viewers/window_children.h"

// Last: Xlib's macros would rename what the headers above declare.
#include <X11/Xlib.h>

namespace {

namespace fs = std::filesystem;
using namespace ProgramSession;
using namespace std::chrono_literals;
using Core::Testing::ScratchFolder;

const std::string kPeekHost =
    std::string(VORLA_BINARY_DIR) + "/integrations/file_manager/peek_host/vorla-peekhost";

// The preview program, ended with the test.
class PeekHost {
public:
    explicit PeekHost(const std::vector<std::string>& arguments) {
        std::vector<std::string> args = {kPeekHost};
        args.insert(args.end(), arguments.begin(), arguments.end());
        std::vector<char*> argv;
        for (std::string& argument : args)
            argv.push_back(argument.data());
        argv.push_back(nullptr);
        if (posix_spawn(&pid_, kPeekHost.c_str(), nullptr, nullptr, argv.data(), environ) != 0)
            pid_ = 0;
    }
    ~PeekHost() {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    PeekHost(const PeekHost&) = delete;
    PeekHost& operator=(const PeekHost&) = delete;
    pid_t Pid() const { return pid_; }
    bool Ended(std::chrono::milliseconds timeout) {
        return GuiTest::WaitUntil(
            [&] {
                if (pid_ > 0 && ::waitpid(pid_, &status_, WNOHANG) == pid_)
                    pid_ = 0;
                return pid_ == 0;
            },
            timeout);
    }
    int ExitCode() const { return WIFEXITED(status_) ? WEXITSTATUS(status_) : -1; }

private:
    pid_t pid_ = 0;
    int status_ = 0;
};

using ViewerTesting::LargeChildren;

// The process's own log, in the user's data folder.
std::string PeekHostLog(pid_t pid) {
    const char* data = std::getenv("XDG_DATA_HOME");
    if (data == nullptr)
        return {};
    for (const auto& entry : fs::recursive_directory_iterator(data)) {
        if (entry.path().filename() == "vorla-peekhost_" + std::to_string(pid) + ".log")
            return ScratchFolder::Read(entry.path());
    }
    return {};
}

class PeekHostTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(SkipAssociationOffer());
        const CodecInterop::ToolResult gs = MakeNumberedPages(scratch_, Document(), 2);
        ASSERT_EQ(gs.exitCode, 0) << gs.err;
    }
    fs::path Document() const { return scratch_ / "peek doc.pdf"; }
    static void StoreInstallationFolder() {
        ASSERT_TRUE(Registry::WriteString(HKEY_CURRENT_USER, u"Software\\Vorla PDF\\Settings", u"",
                                          fs::path(ProgramPath()).parent_path().u16string()));
    }
    static bool MainFrameFills(ScratchFolder& scratch, uint32_t window, uint32_t& frame, int width,
                               int height) {
        for (const ViewerTesting::ChildWindow& child : LargeChildren(window)) {
            if (HasChildAt(scratch, window, child.id, width, height)) {
                frame = child.id;
                return true;
            }
        }
        return false;
    }
    // The main program that runs for the frame, by the process id its window gives.
    static pid_t MainProgramOf(uint32_t frame) {
        const Platform::DisplayWindows display;
        return display.GetProcessId(frame);
    }

    ScratchFolder scratch_;
};

TEST_F(PeekHostTest, ThePreviewWindowShowsTheDocumentAndFollowsItsSize) {
    StoreInstallationFolder();
    PeekHost host({Document().string()});
    const std::string window = GuiTest::WaitForWindow("^Vorla PDF Previewer$", 30s);
    ASSERT_FALSE(window.empty());
    const uint32_t id = static_cast<uint32_t>(std::stoul(window));
    const GuiTest::WindowGeometry first = GuiTest::Geometry(window);
    uint32_t frame = 0;
    ASSERT_TRUE(GuiTest::WaitUntil(
        [&] { return MainFrameFills(scratch_, id, frame, first.width, first.height); }, 60s))
        << first.width << "x" << first.height;
    const Match match = WaitForMatch(scratch_, std::to_string(frame), Document(), 2);
    EXPECT_EQ(match.page, 1);
    EXPECT_LT(match.share, PageScreenshot::kTolerance);
    const pid_t program = MainProgramOf(frame);
    ASSERT_GT(program, 0);

    // A new size of the window: the main window at 0, 0 fills it again.
    GuiTest::Xdotool({"windowsize", window, "640", "480"});
    uint32_t resized = 0;
    EXPECT_TRUE(GuiTest::WaitUntil(
        [&] {
            const GuiTest::WindowGeometry now = GuiTest::Geometry(window);
            return now.width != first.width &&
                   MainFrameFills(scratch_, id, resized, now.width, now.height);
        },
        30s));
    EXPECT_EQ(resized, frame);

    // The user closes the window: the main program ends, and the previewer after it.
    const auto before = std::chrono::steady_clock::now();
    EXPECT_TRUE(RepeatUntil(
        [&] {
            GuiTest::Activate(window);
            GuiTest::Key(window, "alt+F4");
        },
        [&] { return ::kill(program, 0) != 0; }, 60s));
    const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now() - before);
    std::printf("the main program ended %lld ms after the close\n",
                static_cast<long long>(took.count()));
    EXPECT_TRUE(host.Ended(20s));
    EXPECT_EQ(host.ExitCode(), 0);
}

TEST_F(PeekHostTest, InAHostsSocketThePreviewFillsIt) {
    StoreInstallationFolder();
    ViewerTesting::SocketHost socket(700, 500);
    PeekHost host({"--parent", Hex(socket.Id()), "file://" + Document().string()});
    // The plug in the socket, and the main window in the plug.
    uint32_t frame = 0;
    ASSERT_TRUE(GuiTest::PumpUntil(
        [&] {
            const uint32_t plug = socket.Plug();
            return plug != 0 && MainFrameFills(scratch_, plug, frame, 700, 500);
        },
        60s));
    const Match match = WaitForMatch(scratch_, std::to_string(frame), Document(), 2);
    EXPECT_EQ(match.page, 1);
    EXPECT_LT(match.share, PageScreenshot::kTolerance);
    socket.Resize(800, 560);
    EXPECT_TRUE(GuiTest::PumpUntil(
        [&] {
            uint32_t resized = 0;
            return MainFrameFills(scratch_, socket.Plug(), resized, 800, 560) && resized == frame;
        },
        30s));
    const pid_t program = MainProgramOf(frame);
    ASSERT_GT(program, 0);
    // The host ends the previewer: the main program ends with it.
    ::kill(host.Pid(), SIGTERM);
    EXPECT_TRUE(GuiTest::PumpUntil([&] { return ::kill(program, 0) != 0; }, 20s));
    EXPECT_TRUE(host.Ended(20s));
}

// The handler itself in a host window of the test's: a rectangle before the main window is known
// moves nothing, and later ones put it at 0, 0 whatever their left and top.
TEST_F(PeekHostTest, TheHandlerSizesTheMainWindowFromTheCorner) {
    StoreInstallationFolder();
    Display* display = XOpenDisplay(nullptr);
    const Window parent =
        XCreateSimpleWindow(display, DefaultRootWindow(display), 30, 30, 800, 600, 0, 0, 0xFFFFFF);
    XStoreName(display, parent, "Preview Pane");
    XMapWindow(display, parent);
    XSync(display, False);
    const uint32_t host = static_cast<uint32_t>(parent);
    {
        PeekHandler handler;
        handler.Initialize(Document().u16string());
        handler.SetWindow(host, {0, 0, 800, 600});
        handler.SetRect({10, 10, 300, 200});
        uint32_t frame = 0;
        ASSERT_TRUE(GuiTest::WaitUntil(
            [&] { return MainFrameFills(scratch_, host, frame, 800, 600); }, 60s));
        const Match match = WaitForMatch(scratch_, std::to_string(frame), Document(), 2);
        EXPECT_EQ(match.page, 1);
        EXPECT_LT(match.share, PageScreenshot::kTolerance);
        handler.SetRect({50, 40, 450, 340});
        EXPECT_TRUE(
            GuiTest::WaitUntil([&] { return HasChildAt(scratch_, host, frame, 400, 300); }, 30s));
        // A second window neither moves it nor starts another main program.
        handler.SetWindow(host, {0, 0, 100, 100});
        EXPECT_EQ(handler.GetChannel()->GetMainWindowHandle(), frame);
        const pid_t program = MainProgramOf(frame);
        ASSERT_GT(program, 0);
        handler.Unload();
        EXPECT_TRUE(LargeChildren(host).empty());
        EXPECT_TRUE(GuiTest::WaitUntil([&] { return ::kill(program, 0) != 0; }, 20s));
    }
    XDestroyWindow(display, parent);
    XCloseDisplay(display);
}

// Every failure leaves the window empty, without a message and without a main program left
// behind.
TEST_F(PeekHostTest, AFailedPreviewLeavesTheWindowEmpty) {
    const fs::path damaged = scratch_.Write("damaged.pdf", "%PDF-1.4\nno objects at all\n");
    struct Case {
        const char* name;
        bool folderStored;
        fs::path file;
        const char* logged;
    };
    const Case cases[] = {
        {"no installation folder", false, Document(), "no installation folder"},
        {"a damaged file", true, damaged, "damaged.pdf"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.folderStored)
            StoreInstallationFolder();
        PeekHost host({c.file.string()});
        const std::string window = GuiTest::WaitForWindow("^Vorla PDF Previewer$", 30s);
        ASSERT_FALSE(window.empty());
        const uint32_t id = static_cast<uint32_t>(std::stoul(window));
        ASSERT_TRUE(GuiTest::WaitUntil(
            [&] { return PeekHostLog(host.Pid()).find(c.logged) != std::string::npos; }, 30s))
            << PeekHostLog(host.Pid());
        // Whatever would come would come at once: there is nothing to wait for.
        GuiTest::WaitUntil([] { return false; }, 2s);
        EXPECT_TRUE(LargeChildren(id).empty());
        EXPECT_TRUE(ProgramDialog().empty());
        EXPECT_TRUE(VisibleWindow("^Vorla PDF  |^Error Report$").empty());
        ::kill(host.Pid(), SIGTERM);
        EXPECT_TRUE(host.Ended(20s));
    }
}

}  // namespace
