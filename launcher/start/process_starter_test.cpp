#include "launcher/start/process_starter.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "common/strings/native_path.h"

namespace {

namespace fs = std::filesystem;

// A folder with a stub edition that writes its working folder and its arguments, one a line.
class ProcessStarterTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ = fs::temp_directory_path() /
                  ("launcher-start-" + std::to_string(getpid()) + "-" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(folder_);
        stub_ = folder_ / "tallyroll-en.bim";
        std::ofstream(stub_) << "#!/bin/sh\n{ pwd; for a in \"$@\"; do printf '[%s]\\n' \"$a\"; "
                                "done; } > \"$0.out\"\n";
        fs::permissions(stub_, fs::perms::owner_all);
    }
    void TearDown() override { fs::remove_all(folder_); }

    std::string RunAndRead(std::vector<std::string> arguments) {
        ProcessStarter starter(
            GetTargetPath(StringHelpers::FromNativePath(folder_), u"tallyroll-en.bim"),
            std::move(arguments));
        EXPECT_TRUE(starter.Start());
        int status = 0;
        EXPECT_EQ(waitpid(starter.GetProcess(), &status, 0), starter.GetProcess());
        std::ifstream in(stub_.string() + ".out");
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    fs::path folder_;
    fs::path stub_;
};

TEST_F(ProcessStarterTest, TheArgumentsArriveUnchangedInTheProgramsFolder) {
    // As from `tallybox-en a "b c"`.
    EXPECT_EQ(RunAndRead({"a", "b c"}), fs::canonical(folder_).string() + "\n[a]\n[b c]\n");
}

TEST_F(ProcessStarterTest, NoArgumentsGiveNone) {
    EXPECT_EQ(RunAndRead({}), fs::canonical(folder_).string() + "\n");
}

TEST_F(ProcessStarterTest, AMissingProgramIsAFailedStart) {
    ProcessStarter starter(StringHelpers::FromNativePath(folder_ / "vorlaz.bim"), {});
    EXPECT_FALSE(starter.Start());
    EXPECT_EQ(starter.GetProcess(), 0);
}

TEST(GetTargetPathTest, OneSeparatorBetweenFolderAndFile) {
    EXPECT_EQ(GetTargetPath(u"/opt/vorla/", u"vorlaz.bim"), u"/opt/vorla/vorlaz.bim");
    EXPECT_EQ(GetTargetPath(u"/opt/vorla", u"tapeguard.bim"), u"/opt/vorla/tapeguard.bim");
}

}  // namespace
