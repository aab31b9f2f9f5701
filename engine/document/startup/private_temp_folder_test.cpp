#include "engine/document/startup/private_temp_folder.h"
#include "tests/support/polling.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <thread>

namespace Core {
namespace {

using Key = PrivateTempFolder::ProcessKey;

TEST(PrivateTempFolder, FolderNamesRoundTripAndOthersAreNotProcessFolders) {
    EXPECT_EQ(PrivateTempFolder::FolderName({1234, 987654}), "1234-987654");
    struct Case {
        const char* name;
        std::optional<Key> key;
    };
    const Case cases[] = {
        {"1234-987654", Key{1234, 987654}},
        {"1-0", Key{1, 0}},
        {"0-5", std::nullopt},
        {"-5", std::nullopt},
        {"12-", std::nullopt},
        {"012-5", std::nullopt},
        {"12-05", std::nullopt},
        {"12-5x", std::nullopt},
        {"+12-5", std::nullopt},
        {"12--5", std::nullopt},
        {"99999999999-5", std::nullopt},
        {"12-99999999999999999999999", std::nullopt},
        {"notes", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PrivateTempFolder::ParseFolderName(c.name), c.key);
    }
}

TEST(PrivateTempFolder, RunningProcessesAreKnownByIdAndStartTime) {
    const Key self = PrivateTempFolder::CurrentProcess();
    EXPECT_EQ(self.pid, ::getpid());
    EXPECT_GT(self.startTime, 0u);
    EXPECT_TRUE(PrivateTempFolder::IsRunning(self));
    EXPECT_FALSE(PrivateTempFolder::IsRunning({self.pid, self.startTime + 1}));
    // A folder from a time when the start time could not be read is kept while the id runs.
    EXPECT_TRUE(PrivateTempFolder::IsRunning({self.pid, 0}));
    EXPECT_FALSE(PrivateTempFolder::RunningProcess(0).has_value());
    EXPECT_FALSE(PrivateTempFolder::RunningProcess(-1).has_value());
}

TEST(PrivateTempFolder, EndedProcessesDoNotRun) {
    pid_t child = ::fork();
    if (child == 0)
        ::_exit(0);
    // Until it is reaped the child is a zombie: it has ended already.
    EXPECT_TRUE(Polling::Holds([&] { return !PrivateTempFolder::RunningProcess(child); }, "ended"));
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_FALSE(PrivateTempFolder::RunningProcess(child).has_value());
}

// A process may end, and be reaped, between the opening of its process entry and the reading:
// it is then simply not running. Children end while they are asked about until that moment
// has come many times.
TEST(PrivateTempFolder, AProcessThatEndsWhileItIsAskedAboutHasEnded) {
    for (int i = 0; i < 300; ++i) {
        const pid_t child = ::fork();
        if (child == 0)
            ::_exit(0);
        std::jthread reaper([child] { ::waitpid(child, nullptr, 0); });
        for (int k = 0; k < 50; ++k)
            ASSERT_NO_THROW(PrivateTempFolder::RunningProcess(child));
        reaper.join();
        EXPECT_FALSE(PrivateTempFolder::RunningProcess(child).has_value());
    }
}

}  // namespace
}  // namespace Core
