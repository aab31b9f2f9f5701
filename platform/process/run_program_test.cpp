#include "platform/process/run_program.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <string>
#include <thread>

namespace Platform {
namespace {

TEST(RunProgram, PassesArgumentsAsTheyAreAndCollectsTheOutput) {
    ProgramResult printed = RunProgram({"printf", "%s|", "a b", "$HOME", "'q'", ""});
    EXPECT_TRUE(printed.started);
    EXPECT_EQ(printed.exitCode, 0);
    EXPECT_EQ(printed.output, "a b|$HOME|'q'||");

    ProgramResult failed = RunProgram({"sh", "-c", "exit 3"});
    EXPECT_EQ(failed.exitCode, 3);
    ProgramResult missing = RunProgram({"vorla-no-such-program"});
    EXPECT_FALSE(missing.started && missing.exitCode == 0);
    EXPECT_FALSE(RunProgram({}).started);
}

TEST(RunProgram, TheStandardErrorGoesIntoTheOutputOnlyWhenAsked) {
    const std::vector<std::string> both = {"sh", "-c", "echo out; echo err >&2"};
    EXPECT_EQ(RunProgram(both).output, "out\n");
    RunOptions options;
    options.errorsInOutput = true;
    EXPECT_EQ(RunProgram(both, options).output, "out\nerr\n");
}

// Whether a process runs: its /proc entry is there and it is not a zombie left for a parent
// that does not reap.
bool RunsNow(const std::string& pid) {
    std::ifstream stat("/proc/" + pid + "/stat");
    std::string line;
    if (!std::getline(stat, line))
        return false;
    const auto close = line.rfind(')');
    return close != std::string::npos && close + 2 < line.size() && line[close + 2] != 'Z';
}

// A killed process takes a moment to go.
bool Runs(const std::string& pid) {
    for (int i = 0; i < 100 && RunsNow(pid); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return RunsNow(pid);
}

std::string FirstLine(const std::string& text) {
    return text.substr(0, text.find('\n'));
}

TEST(RunProgram, ATimeLimitEndsTheProgramAndWhatItStarted) {
    const auto start = std::chrono::steady_clock::now();
    ProgramResult result = RunProgram({"sh", "-c", "sleep 30 & echo $!; sleep 30"},
                                      RunOptions{std::chrono::milliseconds(300)});
    const auto spent = std::chrono::steady_clock::now() - start;
    EXPECT_TRUE(result.started);
    EXPECT_TRUE(result.timedOut);
    EXPECT_EQ(result.exitCode, -1);
    EXPECT_LT(spent, std::chrono::seconds(5));
    const std::string child = FirstLine(result.output);
    ASSERT_FALSE(child.empty());
    EXPECT_FALSE(Runs(child));
}

TEST(RunProgram, InAGroupWhatTheProgramLeftRunningEndsWithIt) {
    // The background sleep keeps the output open: the run ends when the shell does.
    ProgramResult result = RunProgram({"sh", "-c", "sleep 30 & echo $!; exit 4"}, RunOptions{});
    EXPECT_FALSE(result.timedOut);
    EXPECT_EQ(result.exitCode, 4);
    const std::string child = FirstLine(result.output);
    ASSERT_FALSE(child.empty());
    EXPECT_FALSE(Runs(child));

    ProgramResult quick = RunProgram({"printf", "done"}, RunOptions{std::chrono::seconds(10)});
    EXPECT_EQ(quick.exitCode, 0);
    EXPECT_EQ(quick.output, "done");
}

}  // namespace
}  // namespace Platform
