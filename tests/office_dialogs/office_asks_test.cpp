// The office program's own dialogs against the dialog guard, on a private X server: a visible
// LibreOffice (the layer's instance started without its headless switches) asked to open a
// password-protected document shows its password dialog; the layer reports it by its title and
// the word processor's guard asks the user to close it, until the user does. The document's
// password is "secret"; LibreOffice encrypted it.
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <future>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "common/localization/localization.h"
#include "convert/office_dialog_watcher.h"
#include "convert/word/word_automation.h"
#include "convert/worker_dialogs.h"
#include "platform/office/office_instance.h"
#include "platform/process/run_program.h"
#include "platform/shell_folders/test_environment.h"
#include "tests/support/test_scratch_folder.h"

extern char** environ;

namespace Converter {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Polls the condition until the deadline; false when it never held.
bool WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(50ms);
    }
    return true;
}

// The X window whose name holds the text, empty when there is none.
std::string WindowNamed(const std::string& text) {
    const Platform::ProgramResult found =
        Platform::RunProgram({"xdotool", "search", "--onlyvisible", "--name", text});
    return found.output.substr(0, found.output.find('\n'));
}

class Recorder final : public WorkerDialogs {
public:
    explicit Recorder(std::function<void()> onMessage) : onMessage_(std::move(onMessage)) {}
    int32_t ShowMessage(const WorkerMessage& message) override {
        {
            std::lock_guard lock(mutex_);
            texts_.push_back(message.text);
        }
        onMessage_();
        return 1;
    }
    fs::path ChooseSaveFile(const SaveFileRequest&) override { return {}; }
    fs::path ChooseFolder(const FolderRequest&) override { return {}; }
    bool IsInteractive() const override { return true; }
    std::vector<std::u16string> Texts() {
        std::lock_guard lock(mutex_);
        return texts_;
    }

private:
    std::function<void()> onMessage_;
    std::mutex mutex_;
    std::vector<std::u16string> texts_;
};

class OfficeAsksTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (std::getenv("DISPLAY") == nullptr)
            GTEST_SKIP() << "no display: run under xvfb-run";
        if (!Platform::OfficeInstance::IsAvailable() || !Platform::IsProgramOnPath("xdotool"))
            GTEST_SKIP() << "no LibreOffice, office bridge or xdotool";
        fs::create_directories(scratch_ / "run");
        environment_.Set("XDG_RUNTIME_DIR", (scratch_ / "run").string());
        // The layer's own start of the office, less the switches that keep it off the display.
        const fs::path bin = scratch_ / "bin";
        fs::create_directories(bin);
        const fs::path soffice =
            scratch_.Write("bin/soffice",
                           "#!/bin/sh\nfor a do shift; case \"$a\" in --headless|--invisible) ;; "
                           "*) set -- \"$@\" \"$a\";; esac; done\nexec /usr/bin/soffice \"$@\"\n");
        fs::permissions(soffice, fs::perms::owner_all);
        const char* path = std::getenv("PATH");
        environment_.Set("PATH", bin.string() + ":" + (path != nullptr ? path : "/usr/bin:/bin"));
        // A window manager, when there is one, gives the dialog the focus for the user's key.
        char* argv[] = {const_cast<char*>("openbox"), const_cast<char*>("--sm-disable"), nullptr};
        if (::posix_spawnp(&windowManager_, "openbox", nullptr, nullptr, argv, environ) != 0)
            windowManager_ = 0;
    }
    void TearDown() override {
        SetWorkerDialogs({});
        Platform::OfficeInstance::StopRunning(scratch_ / "run" / "vorla-pdf");
        if (windowManager_ > 0) {
            ::kill(windowManager_, SIGTERM);
            ::waitpid(windowManager_, nullptr, 0);
        }
    }

    Core::Testing::ScratchFolder scratch_;
    Platform::Testing::ScopedEnvironment environment_;
    pid_t windowManager_ = 0;
};

TEST_F(OfficeAsksTest, APasswordDialogOfTheOfficeHoldsTheGuardUntilTheUserClosesIt) {
    // Before anything runs there is no office to ask, and asking starts none.
    Platform::OfficeInstance guard;
    EXPECT_TRUE(guard.OpenDialogs().empty());
    EXPECT_EQ(guard.OfficeProcess(), 0);

    // Another user of the instance opens the document: the office asks for its password.
    Platform::OfficeInstance opener(std::chrono::seconds(90));
    ASSERT_TRUE(opener.Call({"documents", "text"}).empty());
    // An office that asks nothing holds no guard.
    EXPECT_TRUE(guard.OpenDialogs().empty());
    const std::string url =
        Platform::OfficeFileUrl(fs::path(VORLA_FIXTURES_DIR) / "office" / "password-secret.docx");
    auto opening = std::async(std::launch::async, [&] {
        try {
            opener.Call({"open", url, "", "0"});
            return std::string("opened");
        } catch (const Platform::OfficeFailure& failure) {
            return std::string(failure.what());
        }
    });
    std::vector<std::string> titles;
    ASSERT_TRUE(WaitUntil(
        [&] {
            titles = guard.OpenDialogs();
            return !titles.empty();
        },
        60s))
        << "the office showed no dialog";
    ASSERT_EQ(titles.size(), 1u);
    EXPECT_NE(titles[0].find("password-secret.docx"), std::string::npos) << titles[0];
    // The toolkit counts the dialog shown a moment before the display maps its window.
    EXPECT_TRUE(WaitUntil([] { return !WindowNamed("password-secret.docx").empty(); }, 20s));

    // The guard asks; the user closes the office's dialog with Escape and answers OK.
    std::atomic<int> asked{0};
    auto recorder = std::make_shared<Recorder>([&] {
        if (++asked != 1)
            return;
        const std::string dialog = WindowNamed("password-secret.docx");
        Platform::RunProgram({"xdotool", "windowactivate", "--sync", dialog});
        Platform::RunProgram({"xdotool", "windowfocus", "--sync", dialog});
        Platform::RunProgram({"xdotool", "key", "--window", dialog, "Escape"});
        WaitUntil([] { return WindowNamed("password-secret.docx").empty(); }, 30s);
    });
    SetWorkerDialogs(recorder);
    // The word processor's guard as the converter has it: attached to the running office, with
    // the dialog classes of the version it answers.
    WordConverter::WordAutomation::Environment word =
        WordConverter::WordAutomation::DefaultEnvironment();
    const std::shared_ptr<WordConverter::WordApplication> attached = word.attach();
    ASSERT_NE(attached, nullptr);
    auto guarding = std::async(
        std::launch::async, [&] { word.waitForDialogs({u"bosa_sdm_Microsoft Office Word 12.0"}); });
    ASSERT_EQ(guarding.wait_for(60s), std::future_status::ready) << "the guard never returned";
    ASSERT_GE(recorder->Texts().size(), 1u);
    EXPECT_EQ(recorder->Texts()[0], Localization::LoadText(9510));
    EXPECT_TRUE(guard.OpenDialogs().empty());
    // Refused its password, the office did not open the document.
    ASSERT_EQ(opening.wait_for(60s), std::future_status::ready);
    EXPECT_NE(opening.get(), "opened");
}

}  // namespace
}  // namespace Converter
