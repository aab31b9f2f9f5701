// The dialog watcher against real windows on a private X server: a small program of the tests
// maps a top-level window of a given class and names its process, started under the office
// program's executable name or another one; without and then with a window manager.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "common/localization/localization.h"
#include "convert/office_dialog_watcher.h"
#include "convert/worker_dialogs.h"
#include "platform/display_windows/display_windows.h"
#include "platform/display_windows/window_process.h"
#include "tests/support/test_scratch_folder.h"

extern char** environ;

namespace Converter {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

const std::set<std::u16string> kWordClasses = {
    u"#32770", u"NUIDialog", u"bosa_sdm_Microsoft Office Word 11.0",
    u"bosa_sdm_Microsoft Office Word 12.0", u"bosa_sdm_msword"};

struct Shown {
    std::u16string caption;
    std::u16string text;
    std::vector<MessageButton> buttons;
};

// Runs a program to its end; its exit code, -1 when it did not start or end by itself.
int RunProgram(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
        return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Polls the condition for up to ten seconds.
bool WaitUntil(const std::function<bool()>& condition) {
    const auto end = std::chrono::steady_clock::now() + 10s;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(10ms);
    }
    return true;
}

bool Listed(Platform::WindowId window) {
    const Platform::DisplayWindows display;
    const std::vector<Platform::WindowId> windows = display.TopLevelWindows();
    return std::find(windows.begin(), windows.end(), window) != windows.end();
}

class OfficeDialogWatcherTest : public ::testing::Test {
protected:
    // Keeps what it is asked and answers OK; a person answers when it says so.
    class Recorder final : public WorkerDialogs {
    public:
        Recorder(OfficeDialogWatcherTest& test, bool interactive)
            : test_(test), interactive_(interactive) {}
        int32_t ShowMessage(const WorkerMessage& message) override {
            size_t count = 0;
            {
                std::lock_guard lock(test_.mutex_);
                test_.shown_.push_back({message.caption, message.text, message.buttons});
                count = test_.shown_.size();
            }
            if (test_.onMessage_)
                test_.onMessage_(count);
            return 1;
        }
        fs::path ChooseSaveFile(const SaveFileRequest&) override { return {}; }
        fs::path ChooseFolder(const FolderRequest&) override { return {}; }
        bool IsInteractive() const override { return interactive_; }

    private:
        OfficeDialogWatcherTest& test_;
        bool interactive_;
    };

    struct Window {
        pid_t pid = 0;
        Platform::WindowId id = 0;
    };

    void SetUp() override {
        if (std::getenv("DISPLAY") == nullptr)
            GTEST_SKIP() << "no display: run under xvfb-run";
        // The stub under the executable names the watcher is asked about, and another one.
        for (const char* name : {"winword.exe", "WinWord.EXE", "other.exe"})
            fs::copy_file(OFFICE_WINDOW_STUB, scratch_ / name);
        SetWorkerDialogs(std::make_shared<Recorder>(*this, true));
    }

    void TearDown() override {
        SetWorkerDialogs({});
        for (const Window& window : windows_) {
            ::kill(window.pid, SIGKILL);
            ::waitpid(window.pid, nullptr, 0);
        }
    }

    // A window of the class, of a process of that executable name, once the display lists it.
    Window Open(const std::string& executable, const std::string& windowClass) {
        int pipe[2];
        EXPECT_EQ(::pipe2(pipe, O_CLOEXEC), 0);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, pipe[1], STDOUT_FILENO);
        const std::string path = (scratch_ / executable).string();
        char* argv[] = {const_cast<char*>(path.c_str()), const_cast<char*>(windowClass.c_str()),
                        nullptr};
        Window window;
        const int spawned = posix_spawn(&window.pid, argv[0], &actions, nullptr, argv, environ);
        posix_spawn_file_actions_destroy(&actions);
        ::close(pipe[1]);
        EXPECT_EQ(spawned, 0);
        if (spawned == 0)
            windows_.push_back(window);
        std::string line;
        pollfd ready{pipe[0], POLLIN, 0};
        char c = 0;
        while (::poll(&ready, 1, 10000) == 1 && ::read(pipe[0], &c, 1) == 1 && c != '\n')
            line.push_back(c);
        ::close(pipe[0]);
        EXPECT_FALSE(line.empty()) << "the stub showed no window";
        window.id = line.empty() ? 0 : static_cast<Platform::WindowId>(std::stoul(line));
        EXPECT_TRUE(WaitUntil([&] { return Listed(window.id); })) << "never listed";
        return window;
    }

    // Closes the window as the user would close a dialog, and waits until it is gone.
    static void Close(const std::string& windowClass) {
        const Platform::DisplayWindows display;
        std::vector<Platform::WindowId> before;
        for (Platform::WindowId w : display.TopLevelWindows()) {
            if (display.GetClassName(w) == std::u16string(windowClass.begin(), windowClass.end()))
                before.push_back(w);
        }
        EXPECT_EQ(
            RunProgram({"xdotool", "search", "--class", "^" + windowClass + "$", "windowkill"}), 0);
        for (Platform::WindowId w : before)
            EXPECT_TRUE(WaitUntil([&] { return !Listed(w); })) << "still open";
    }

    std::vector<Shown> Messages() {
        std::lock_guard lock(mutex_);
        return shown_;
    }

    Core::Testing::ScratchFolder scratch_;
    std::vector<Window> windows_;
    std::mutex mutex_;
    std::vector<Shown> shown_;
    std::function<void(size_t)> onMessage_;
};

TEST_F(OfficeDialogWatcherTest, NoWindowOfAListedClassReturnsAtOnce) {
    Open("winword.exe", "OpusApp");
    WaitForOfficeDialogs(u"winword.exe", kWordClasses, 9510);
    EXPECT_TRUE(Messages().empty());
}

TEST_F(OfficeDialogWatcherTest, OtherProgramsDialogsAndLongerClassNamesAreIgnored) {
    Open("other.exe", "#32770");
    Open("winword.exe", "NUIDialog2");
    Open("winword.exe", "nuidialog");
    Open("winword.exe", "bosa_sdm");
    WaitForOfficeDialogs(u"winword.exe", kWordClasses, 9510);
    EXPECT_TRUE(Messages().empty());
}

TEST_F(OfficeDialogWatcherTest, TheMessageComesBackUntilTheDialogIsClosed) {
    Open("winword.exe", "NUIDialog");
    // OK with the dialog still open, then the dialog closed before OK.
    onMessage_ = [](size_t count) {
        if (count == 2)
            Close("NUIDialog");
    };
    WaitForOfficeDialogs(u"winword.exe", kWordClasses, 9510);
    const std::vector<Shown> shown = Messages();
    ASSERT_EQ(shown.size(), 2u);
    const std::u16string text = Localization::LoadText(9510);
    EXPECT_EQ(text.rfind(u"Conversion process cannot be continued as a MS Word dialog box", 0), 0u);
    for (const Shown& message : shown) {
        EXPECT_EQ(message.caption, u"Vorla PDF");
        EXPECT_EQ(message.text, text);
        ASSERT_EQ(message.buttons.size(), 1u);
        EXPECT_EQ(message.buttons[0].result, 1);
        EXPECT_EQ(message.buttons[0].label, u"&OK");
    }
}

TEST_F(OfficeDialogWatcherTest, ADialogBehindAnotherProgramsWindowOfItsClassIsFound) {
    // The executable's name counts in lower case; the other program's window lies on top.
    const Window dialog = Open("WinWord.EXE", "#32770");
    const Window foreign = Open("other.exe", "#32770");
    {
        const Platform::DisplayWindows display;
        const std::vector<Platform::WindowId> windows = display.TopLevelWindows();
        const auto at = [&](Platform::WindowId id) {
            return std::find(windows.begin(), windows.end(), id) - windows.begin();
        };
        ASSERT_LT(at(foreign.id), at(dialog.id)) << "the later window is on top";
        EXPECT_EQ(display.GetClassName(dialog.id), u"#32770");
        EXPECT_EQ(display.GetProcessId(dialog.id), dialog.pid);
        EXPECT_TRUE(Platform::IsWindowOfProcess(display, dialog.id, u"winword.exe"));
        EXPECT_FALSE(Platform::IsWindowOfProcess(display, foreign.id, u"winword.exe"));
        EXPECT_FALSE(Platform::IsWindowOfProcess(display, 0, u"winword.exe"));
    }
    onMessage_ = [&](size_t) {
        ::kill(dialog.pid, SIGKILL);
        EXPECT_TRUE(WaitUntil([&] { return !Listed(dialog.id); }));
    };
    WaitForOfficeDialogs(u"winword.exe", kWordClasses, 10214);
    const std::vector<Shown> shown = Messages();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, Localization::LoadText(10214));
    EXPECT_TRUE(Listed(foreign.id));
}

TEST_F(OfficeDialogWatcherTest, WithoutAPersonToAnswerItAsksOnceAndLooksAgainEverySecond) {
    SetWorkerDialogs(std::make_shared<Recorder>(*this, false));
    const Window dialog = Open("winword.exe", "bosa_sdm_msword");
    auto waiting = std::async(std::launch::async,
                              [] { WaitForOfficeDialogs(u"winword.exe", kWordClasses, 9510); });
    EXPECT_EQ(waiting.wait_for(2500ms), std::future_status::timeout) << "returned while open";
    Close("bosa_sdm_msword");
    EXPECT_EQ(waiting.wait_for(10s), std::future_status::ready);
    EXPECT_EQ(Messages().size(), 1u);
    (void)dialog;
}

TEST_F(OfficeDialogWatcherTest, WithoutADisplayItReturnsAtOnce) {
    Open("winword.exe", "NUIDialog");
    const std::string display = std::getenv("DISPLAY");
    ::unsetenv("DISPLAY");
    EXPECT_FALSE(Platform::DisplayWindows().IsOpen());
    WaitForOfficeDialogs(u"winword.exe", kWordClasses, 9510);
    ::setenv("DISPLAY", display.c_str(), 1);
    EXPECT_TRUE(Messages().empty());
}

// Last: the window manager stays until the server ends.
TEST_F(OfficeDialogWatcherTest, UnderAWindowManagerItsStackingListIsRead) {
    {
        const Platform::DisplayWindows display;
        ASSERT_FALSE(display.HasWindowManager());
    }
    pid_t manager = 0;
    char* argv[] = {const_cast<char*>("openbox"), const_cast<char*>("--sm-disable"), nullptr};
    if (posix_spawnp(&manager, argv[0], nullptr, nullptr, argv, environ) != 0)
        GTEST_SKIP() << "no openbox";
    windows_.push_back({manager, 0});
    ASSERT_TRUE(WaitUntil([] { return Platform::DisplayWindows().HasWindowManager(); }));

    // The manager puts a frame of its own around the window: only its list names the window.
    const Window dialog = Open("winword.exe", "bosa_sdm_Microsoft Office Word 12.0");
    onMessage_ = [](size_t) { Close("bosa_sdm_Microsoft Office Word 12.0"); };
    WaitForOfficeDialogs(u"winword.exe", kWordClasses, 9510);
    EXPECT_EQ(Messages().size(), 1u);
    (void)dialog;
}

}  // namespace
}  // namespace Converter
