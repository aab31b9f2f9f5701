// The keypad program started where no display can be reached: it says so in one line on its
// standard error and ends with 1, as the suite's other programs do, where the toolkit would die
// at its start.

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "platform/shell_folders/test_environment.h"
#include "tests/support/test_scratch_folder.h"
#include "tests/support/tool_runner.h"

namespace {

namespace fs = std::filesystem;

TEST(TillCalcWithoutDisplay, SaysItNeedsADisplayAndEnds) {
    struct Case {
        const char* what;
        std::optional<std::string> display;
        std::string reason;
    };
    const Case cases[] = {
        {"no display named", std::nullopt, "DISPLAY is not set"},
        {"a display nobody serves", ":97533", "the X display :97533 does not answer"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Core::Testing::ScratchFolder scratch;
        Platform::Testing::ScopedEnvironment environment;
        environment.Set("DISPLAY", c.display);
        environment.Set("WAYLAND_DISPLAY", std::nullopt);
        environment.Set("XDG_CONFIG_HOME", (scratch / "config").string());
        environment.Set("XDG_DATA_HOME", (scratch / "data").string());
        const CodecInterop::ToolResult run = CodecInterop::RunTool(
            scratch,
            {(fs::path(VORLA_BINARY_DIR) / "calculator" / "tillcalc" / "tillcalc").string()});
        EXPECT_EQ(run.exitCode, 1) << run.err;
        EXPECT_EQ(run.err, "tillcalc: needs a display to show its window on: " + c.reason + "\n");
    }
}

}  // namespace
