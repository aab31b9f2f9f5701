#include "platform/display_windows/window_process.h"

#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace Platform {
namespace {

TEST(WindowProcessTest, ExecutableNameOfAProcess) {
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").filename().string();
    EXPECT_EQ(ProcessExecutableName(static_cast<int32_t>(::getpid())), self);
    EXPECT_EQ(ProcessExecutableName(0), "");
    EXPECT_EQ(ProcessExecutableName(-5), "");
    // Beyond the largest process id the kernel gives.
    EXPECT_EQ(ProcessExecutableName(0x7FFFFFFF), "");
}

TEST(WindowProcessTest, ExecutableNameOfAnotherUsersProcessIsItsComm) {
    // Process 1 belongs to root: its link is unreadable unless the tests run as root.
    std::ifstream comm("/proc/1/comm");
    std::string expected;
    if (!comm || !std::getline(comm, expected))
        GTEST_SKIP() << "no process 1 to look at";
    std::error_code error;
    const auto link = std::filesystem::read_symlink("/proc/1/exe", error);
    if (!error)
        expected = link.filename().string();
    EXPECT_EQ(ProcessExecutableName(1), expected);
}

TEST(DisplayWindowsTest, NoDisplayNoWindows) {
    for (const char* name : {static_cast<const char*>(nullptr), "", ":65000"}) {
        const DisplayWindows display(name);
        EXPECT_FALSE(display.IsOpen()) << (name ? name : "null");
        EXPECT_TRUE(display.TopLevelWindows().empty());
        EXPECT_FALSE(display.HasWindowManager());
        EXPECT_EQ(display.GetClassName(1), u"");
        EXPECT_EQ(display.GetProcessId(1), 0);
        EXPECT_FALSE(IsWindowOfProcess(display, 1, u"winword.exe"));
    }
}

}  // namespace
}  // namespace Platform
