// The engine's save dialog as a user meets it, on a private X server (the test runs under
// scripts/run-with-display and dbus-run-session): a job that asks for its name shows the
// dialog, a name typed and Enter writes the PDF there, Escape cancels the job.

#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstdlib>
#include <iostream>
#include <map>
#include <memory>
#include <sstream>

#include "services/engine_server/server/job_threads.h"
#include "services/engine_server/server/print_forge_impl.h"
#include "services/engine_server/server/save_dialog.h"
#include "tests/printforge/notification_recorder.h"
#include "tests/printforge/test_environment.h"

extern char** environ;

namespace {

using namespace PrintForgeTesting;

const fs::path kBuiltServerFolder = fs::path(VORLA_BINARY_DIR) / "services" / "engine_server";

std::string Xdotool(const std::vector<std::string>& arguments) {
    std::vector<std::string> argv = {"xdotool"};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    return Platform::RunProgram(argv).output;
}

// The dialog's window, once it is shown.
std::string WaitForDialog() {
    std::string window;
    WaitUntil([&] {
        window =
            Xdotool({"search", "--onlyvisible", "--name", "Set output file name for Vorla PDF"});
        return !window.empty();
    });
    if (const std::size_t end = window.find('\n'); end != std::string::npos)
        window.resize(end);
    return window;
}

// Gives the window the focus and waits until it has it: keys then go where a user's would.
void Activate(const std::string& window) {
    Xdotool({"windowactivate", "--sync", window});
    WaitUntil([&] {
        std::string active = Xdotool({"getactivewindow"});
        if (const std::size_t end = active.find('\n'); end != std::string::npos)
            active.resize(end);
        return active == window;
    });
}

// A job that waits on a dialog nobody can close would keep the test from ending.
void WaitOrEnd(JobEvents& events) {
    if (!events.Wait(30000)) {
        std::cerr << "the job did not end; giving up\n";
        std::_Exit(1);
    }
}

class CountingLock : public ModuleLock {
public:
    int32_t Lock() override { return ++count; }
    int32_t Unlock() override { return --count; }
    std::atomic<int32_t> count{0};
};

class DialogTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        engine_ = new fs::path(*Scratch() / "engine");
        fs::create_directories(*engine_);
        fs::create_symlink(kBuiltServerFolder / "ps2pdf", *engine_ / "ps2pdf");
        // One toolkit thread for the whole process, as in the server.
        impl_ = new PrintForgeImpl(*engine_, std::make_unique<SaveDialog>());
        ASSERT_TRUE(impl_->Create());
    }
    static void TearDownTestSuite() {
        delete impl_;
        delete engine_;
    }

    // Starts the job on a thread of its own, as the server does.
    void Queue(const JobSettings& job) {
        events_.emplace(job.id, std::make_unique<JobEvents>(job.id));
        impl_->QueueJob(threads_, &lock_, MakeContext(job), job.psFile);
    }

    static fs::path* engine_;
    static PrintForgeImpl* impl_;
    JobThreads threads_;
    CountingLock lock_;
    std::map<std::u16string, std::unique_ptr<JobEvents>> events_;
};

fs::path* DialogTest::engine_ = nullptr;
PrintForgeImpl* DialogTest::impl_ = nullptr;

TEST_F(DialogTest, ANameTypedInTheDialogIsWhereThePdfGoes) {
    const fs::path out = *Scratch() / "chosen";
    fs::create_directories(out);
    const fs::path ps = HelloPostScript(*Scratch() / "typed.ps");
    Queue({.id = u"typed",
           .outputFile = Wide(out / "report.txt"),
           .chooseFile = true,
           .psFile = Wide(ps)});
    const std::string window = WaitForDialog();
    ASSERT_FALSE(window.empty());
    Activate(window);
    // The name field holds the proposed name; a new one replaces it.
    Xdotool({"key", "--clearmodifiers", "ctrl+a"});
    Xdotool({"type", "--clearmodifiers", "--delay", "20", (out / "summary.doc").string()});
    Xdotool({"key", "--clearmodifiers", "Return"});
    WaitOrEnd(*events_[u"typed"]);
    threads_.JoinAll();
    EXPECT_TRUE(events_[u"typed"]->Succeeded());
    EXPECT_TRUE(QpdfAccepts(out / "summary.doc.pdf"));
    EXPECT_NE(PdfText(out / "summary.doc.pdf").find("Hello printer"), std::string::npos);
}

TEST_F(DialogTest, EscapeCancelsTheJob) {
    NotificationRecorder notifications;
    const fs::path ps = HelloPostScript(*Scratch() / "cancelled.ps");
    Queue({.id = u"escape",
           .outputFile = u"report",
           .chooseFile = true,
           .balloons = true,
           .psFile = Wide(ps)});
    const std::string window = WaitForDialog();
    ASSERT_FALSE(window.empty());
    Activate(window);
    Xdotool({"key", "--clearmodifiers", "Escape"});
    WaitOrEnd(*events_[u"escape"]);
    threads_.JoinAll();
    EXPECT_TRUE(events_[u"escape"]->Failed());
    EXPECT_FALSE(events_[u"escape"]->Succeeded());
    EXPECT_FALSE(fs::exists(ps));
    EXPECT_FALSE(fs::exists(DocumentsOutputFolder() / "report.pdf"));
    ASSERT_TRUE(notifications.WaitFor(1));
    EXPECT_EQ(notifications.Bodies(), std::vector<std::string>{"Conversion canceled!"});
}

TEST_F(DialogTest, TheDesktopsNotificationServerKeepsTheBalloons) {
    // dunst on this display and bus; its history keeps what was shown and then closed.
    pid_t dunst = -1;
    {
        char* argv[] = {const_cast<char*>("dunst"), nullptr};
        ASSERT_EQ(::posix_spawnp(&dunst, argv[0], nullptr, nullptr, argv, environ), 0);
    }
    // Asking dunst before it owns its name would have the bus start another one.
    ASSERT_TRUE(WaitUntil([] {
        std::istringstream names(
            Platform::RunProgram({"busctl", "--user", "list", "--no-legend"}).output);
        std::string line;
        while (std::getline(names, line)) {
            if (line.rfind("org.freedesktop.Notifications ", 0) == 0)
                return line.find("(activatable)") == std::string::npos;
        }
        return false;
    }));
    // The user dismisses the first balloon while the main program post-processes the file.
    fs::remove(*engine_ / "vorla-pdf");
    WriteScript(*engine_ / "vorla-pdf", "dunstctl close-all\n");
    const fs::path target = *Scratch() / "Invoice 12.pdf";
    Queue({.id = u"dunst",
           .outputFile = Wide(target),
           .balloons = true,
           .psFile = Wide(HelloPostScript(*Scratch() / "dunst.ps"))});
    WaitOrEnd(*events_[u"dunst"]);
    threads_.JoinAll();
    EXPECT_TRUE(events_[u"dunst"]->Succeeded());
    EXPECT_TRUE(WaitUntil([] {
        return Platform::RunProgram({"dunstctl", "count", "displayed"}).output == "1\n";
    }));
    Platform::RunProgram({"dunstctl", "close-all"});
    std::string history;
    EXPECT_TRUE(WaitUntil([&] {
        history = Platform::RunProgram({"dunstctl", "history"}).output;
        return history.find("Resulting file") != std::string::npos;
    }));
    fs::remove(*engine_ / "vorla-pdf");
    ::kill(dunst, SIGTERM);
    ::waitpid(dunst, nullptr, 0);
    // JSON strings: the line break of the finished text is escaped.
    EXPECT_NE(history.find("\"data\" : \"Vorla PDF Printer\""), std::string::npos) << history;
    EXPECT_NE(history.find("\"data\" : \"" + target.string() + " conversion started.\""),
              std::string::npos)
        << history;
    EXPECT_NE(history.find("\"data\" : \"Converting is finished.\\n Resulting file is available "
                           "by the following path: " +
                           target.string() + "\""),
              std::string::npos)
        << history;
}

}  // namespace

int main(int argc, char** argv) {
    return PrintForgeTesting::RunAllTests(argc, argv);
}
