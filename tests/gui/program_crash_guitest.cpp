// The program crashing under the test display: the crash reporter's dialog over the main window,
// the report written, and the program ending by its signal once the user has closed the dialog.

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

#include "tests/gui/program_session.h"

namespace {

namespace fs = std::filesystem;
using namespace ProgramSession;
using namespace std::chrono_literals;
using Core::Testing::ScratchFolder;

const std::string kFrame = "^Vorla PDF ( - .+)?$";

TEST(ProgramCrash, ASegmentationFaultEndsInTheReporter) {
    ASSERT_TRUE(SkipAssociationOffer());
    std::string programPath = ProgramPath();
    char* argv[] = {programPath.data(), nullptr};
    pid_t pid = 0;
    ASSERT_EQ(posix_spawn(&pid, argv[0], nullptr, nullptr, argv, environ), 0);
    const std::string frame = GuiTest::WaitForWindow(kFrame, 40s);
    ASSERT_FALSE(frame.empty());
    // The frame's window id reaches the crash handler at the end of the program's start, which
    // the program's log tells.
    const fs::path log = fs::path(std::getenv("XDG_DATA_HOME")) / "VOZ Uvozurir" /
                         ("vorla-pdf_" + std::to_string(pid) + ".log");
    ASSERT_TRUE(GuiTest::WaitUntil(
        [&] { return ScratchFolder::Read(log).find("start finished\n") != std::string::npos; },
        40s))
        << ScratchFolder::Read(log);

    ::kill(pid, SIGSEGV);
    const std::string dialog = GuiTest::WaitForWindow("^Critical Error$", 30s);
    ASSERT_FALSE(dialog.empty());
    // Over the main window.
    ScratchFolder scratch;
    const CodecInterop::ToolResult transient =
        CodecInterop::RunTool(scratch, {"xprop", "-id", dialog, "WM_TRANSIENT_FOR"});
    const unsigned long frameId = std::stoul(frame);
    char expected[32];
    std::snprintf(expected, sizeof expected, "0x%lx", frameId);
    EXPECT_NE(transient.out.find(expected), std::string::npos) << transient.out << expected;

    // The report the reporter was given.
    const fs::path report = fs::path(std::getenv("XDG_DATA_HOME")) / "VOZ Uvozurir" /
                            ("vorla-pdf_" + std::to_string(pid) + ".crash");
    const std::string text = ScratchFolder::Read(report);
    EXPECT_NE(text.find("signal 11, SIGSEGV"), std::string::npos) << text;
    EXPECT_NE(text.find("Backtrace:\n"), std::string::npos) << text;
    EXPECT_NE(text.find("vorla-pdf"), std::string::npos) << text;

    int status = 0;
    // Esc is "Don't Send": the report goes nowhere.
    ASSERT_TRUE(RepeatUntil([&] { GuiTest::Key(dialog, "Escape"); },
                            [&] { return ::waitpid(pid, &status, WNOHANG) == pid; }));
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGSEGV) << status;

    // The journal's entries, where a journal runs.
    if (fs::exists("/run/systemd/journal/socket")) {
        const CodecInterop::ToolResult journal = CodecInterop::RunTool(
            scratch, {"journalctl", "-t", "Application Error", "-o", "cat", "-n", "5"});
        EXPECT_NE(journal.out.find("Vorla PDF"), std::string::npos) << journal.out;
    }
}

}  // namespace
