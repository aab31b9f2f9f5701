// The edition launchers started where no display can be reached: each says so in one line on
// its standard error and ends with 1, where the toolkit would die at its start.

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "platform/shell_folders/test_environment.h"
#include "tests/support/test_scratch_folder.h"
#include "tests/support/tool_runner.h"

namespace {

namespace fs = std::filesystem;

TEST(LauncherWithoutDisplay, SaysItNeedsADisplayAndEnds) {
    Core::Testing::ScratchFolder scratch;
    Platform::Testing::ScopedEnvironment environment;
    environment.Set("DISPLAY", std::nullopt);
    environment.Set("WAYLAND_DISPLAY", std::nullopt);
    environment.Set("XDG_CONFIG_HOME", (scratch / "config").string());
    environment.Set("XDG_DATA_HOME", (scratch / "data").string());
    for (const char* launcher : {"vorlaz-en", "tapeguard-en", "postmerle-en", "tallybox-en"}) {
        SCOPED_TRACE(launcher);
        const CodecInterop::ToolResult run = CodecInterop::RunTool(
            scratch, {(fs::path(VORLA_BINARY_DIR) / "launcher" / launcher).string()});
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(run.err, std::string(launcher) +
                               ": needs a display to show its window on: DISPLAY is not set\n");
    }
}

}  // namespace
