// The dump the crash reporter sends: the handler's report, then the waiting process's registers,
// stack and memory map.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "app/shell/crash/reporter/crash_report_dialog.h"
#include "app/shell/crash/reporter/test_crash_report.h"
#include "tests/support/polling.h"
#include "tests/support/test_scratch_folder.h"

namespace {

using CrashTesting::kReport;

TEST(CrashReportDialog, TheDumpHoldsTheReportTheWaitingProcessesStackAndItsMemoryMap) {
    const pid_t child = ::fork();
    if (child == 0) {
        ::pause();
        ::_exit(0);
    }
    ASSERT_GT(child, 0);
    // Waiting in its system call.
    const std::string proc = "/proc/" + std::to_string(child);
    ASSERT_TRUE(Polling::Holds(
        [&] {
            const std::string stat = Core::Testing::ScratchFolder::Read(proc + "/stat");
            return stat.find(") S ") != std::string::npos;
        },
        "waiting in its system call"));
    const std::string dump = CrashReportDialog::CrashDump(kReport, child);
    const std::string maps = Core::Testing::ScratchFolder::Read(proc + "/maps");
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    EXPECT_EQ(dump.rfind(kReport, 0), 0u);
    EXPECT_NE(dump.find("\nRegisters"), std::string::npos);
    EXPECT_NE(dump.find("\nStack:\n"), std::string::npos) << dump.substr(0, 600);
    ASSERT_FALSE(maps.empty());
    EXPECT_NE(dump.find("\nMemory map:\n" + maps), std::string::npos);
    // Without a process only the report.
    EXPECT_EQ(CrashReportDialog::CrashDump(kReport, 0), kReport);
}

}  // namespace
