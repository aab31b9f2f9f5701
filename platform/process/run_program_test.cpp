#include "platform/process/run_program.h"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace Platform
