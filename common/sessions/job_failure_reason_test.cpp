#include "common/sessions/job_failure_reason.h"

#include <gtest/gtest.h>

#include "platform/shell_folders/test_environment.h"
#include "tests/support/test_scratch_folder.h"

namespace {

TEST(JobFailureReason, IsTakenOnceByTheJobsClient) {
    Core::Testing::ScratchFolder scratch;
    Platform::Testing::ScopedEnvironment environment;
    environment.Set("XDG_RUNTIME_DIR", scratch.Path().string());
    const std::u16string id = u"{6F1C2A3B-0D4E-4F5A-8B6C-7D8E9F0A1B2C}";
    EXPECT_EQ(JobFailureReason::Take(id), "");
    JobFailureReason::Write(id, "Error: /undefined in nosuchoperator\nOperand stack:");
    // Another job's reason is its own.
    JobFailureReason::Write(u"{other}", "no such file: a.ps");
    EXPECT_EQ(JobFailureReason::Take(id), "Error: /undefined in nosuchoperator Operand stack:");
    EXPECT_EQ(JobFailureReason::Take(id), "");
    EXPECT_EQ(JobFailureReason::Take(u"{other}"), "no such file: a.ps");
}

}  // namespace
