/*
 * Runs the whole life of a reason against a scratch runtime folder: absent, written, read twice,
 * aged and swept away. Age is simulated by setting file times back, so the test does not wait.
 */
#include "common/sessions/job_failure_reason.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

#include "platform/shell_folders/test_environment.h"
#include "tests/support/test_scratch_folder.h"

namespace {

TEST(JobFailureReason, IsReadByEveryoneWhoWaitsForTheJobUntilItIsOld) {
    Core::Testing::ScratchFolder scratch;
    Platform::Testing::ScopedEnvironment environment;
    // Set before the first call, so that the reasons land under the scratch folder, where the loop
    // below can find them.
    environment.Set("XDG_RUNTIME_DIR", scratch.Path().string());
    const std::u16string id = u"{6F1C2A3B-0D4E-4F5A-8B6C-7D8E9F0A1B2C}";
    EXPECT_EQ(JobFailureReason::Read(id), "");
    JobFailureReason::Write(id, "Error: /undefined in nosuchoperator\nOperand stack:");
    // Another job's reason is its own.
    JobFailureReason::Write(u"{other}", "no such file: a.ps");
    // The client and the service both read it, in either order.
    EXPECT_EQ(JobFailureReason::Read(id), "Error: /undefined in nosuchoperator Operand stack:");
    EXPECT_EQ(JobFailureReason::Read(id), "Error: /undefined in nosuchoperator Operand stack:");
    EXPECT_EQ(JobFailureReason::Read(u"{other}"), "no such file: a.ps");
    // Two hours later the next reason written takes the old ones away.
    namespace fs = std::filesystem;
    // The walk is recursive because the files lie in a subfolder. Two hours is past the limit of
    // one.
    for (const auto& entry : fs::recursive_directory_iterator(scratch.Path())) {
        if (entry.is_regular_file())
            fs::last_write_time(entry.path(),
                                fs::file_time_type::clock::now() - std::chrono::hours(2));
    }
    // The sweep runs inside Write, and the file just written is too young for it.
    JobFailureReason::Write(u"{new}", "the converter made no PDF");
    EXPECT_EQ(JobFailureReason::Read(id), "");
    EXPECT_EQ(JobFailureReason::Read(u"{other}"), "");
    EXPECT_EQ(JobFailureReason::Read(u"{new}"), "the converter made no PDF");
}

}  // namespace
