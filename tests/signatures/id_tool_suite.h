#pragma once

// Test support: pdfcore's digital-ID commands run with the user's folders in a scratch folder.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/test_scratch_folder.h"
#include "tests/support/tool_runner.h"

namespace SignaturesTesting {

inline const std::string kPdfcore = std::string(VORLA_BINARY_DIR) + "/tools/pdfcore/pdfcore";

class IdToolSuite : public ::testing::Test {
protected:
    void SetUp() override {
        // The user's folders in the scratch folder, for pdfcore and the tools alike.
        setenv("XDG_DATA_HOME", (scratch_ / "data").c_str(), 1);
        setenv("XDG_CONFIG_HOME", (scratch_ / "config").c_str(), 1);
    }
    // The command's standard output; a failure when it does not succeed.
    std::string Must(const std::vector<std::string>& command) {
        const CodecInterop::ToolResult result = CodecInterop::RunTool(scratch_, command);
        EXPECT_EQ(result.exitCode, 0) << command[0] << " " << command[1] << ": " << result.err;
        return result.out;
    }

    Core::Testing::ScratchFolder scratch_;
};

}  // namespace SignaturesTesting
