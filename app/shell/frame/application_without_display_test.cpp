// The main program started where no display can be reached: it says so in one line on its
// standard error and in its log, and ends with 1, where the toolkit would die at its start.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>

#include "platform/shell_folders/test_environment.h"
#include "tests/support/test_scratch_folder.h"
#include "tests/support/tool_runner.h"

namespace {

namespace fs = std::filesystem;

const fs::path kProgram = fs::path(VORLA_BINARY_DIR) / "app" / "vorla-pdf";

// Joins the text of the .log files found anywhere below the folder, in no fixed order, so it suits
// a search for one line but not a check of sequence. A folder that cannot be opened goes into the
// error code and gives an empty text, which fails the expectation below instead of throwing.
std::string Logs(const fs::path& folder) {
    std::string text;
    std::error_code error;
    for (const auto& entry : fs::recursive_directory_iterator(folder, error)) {
        if (entry.path().extension() == ".log")
            text += Core::Testing::ScratchFolder::Read(entry.path());
    }
    return text;
}

TEST(ApplicationWithoutDisplay, SaysItNeedsADisplayAndEnds) {
    struct Case {
        const char* what;
        std::optional<std::string> display;
        std::string reason;
    };
    // The first case takes the variable away altogether; the second names a display, so the reason
    // has to repeat that name.
    const Case cases[] = {
        {"no display named", std::nullopt, "DISPLAY is not set"},
        {"a display nobody serves", ":97531", "the X display :97531 does not answer"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Made anew for each case, so a log line left by the first cannot satisfy the second.
        Core::Testing::ScratchFolder scratch;
        for (const char* name : {"data", "config", "runtime", "cache"})
            fs::create_directories(scratch / name);
        // The XDG rules want the runtime folder open to its owner alone.
        fs::permissions(scratch / "runtime", fs::perms::owner_all);
        Platform::Testing::ScopedEnvironment environment;
        environment.Set("DISPLAY", c.display);
        // Without this a Wayland session on the testing machine could still serve as a display.
        environment.Set("WAYLAND_DISPLAY", std::nullopt);
        environment.Set("XDG_DATA_HOME", (scratch / "data").string());
        environment.Set("XDG_CONFIG_HOME", (scratch / "config").string());
        environment.Set("XDG_RUNTIME_DIR", (scratch / "runtime").string());
        environment.Set("XDG_CACHE_HOME", (scratch / "cache").string());
        const CodecInterop::ToolResult run = CodecInterop::RunTool(scratch, {kProgram.string()});
        const std::string said = "vorla-pdf: needs a display to show its window on: " + c.reason;
        EXPECT_EQ(run.exitCode, 1) << run.err;
        // Compared whole, so one extra warning on standard error fails the case.
        EXPECT_EQ(run.err, said + "\n");
        EXPECT_NE(Logs(scratch / "data").find(said), std::string::npos) << Logs(scratch / "data");
    }
}

}  // namespace
