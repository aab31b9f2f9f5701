/*
 * Checks FileHelpers::IsFileLocked against real files in a temporary folder named after the
 * process id, so that parallel test processes keep apart. Each test makes its own files there, and
 * the folder is removed after it.
 */
#include "Common/files/file_helpers.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace {

class IsFileLockedTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ = fs::temp_directory_path() / ("locked-" + std::to_string(::getpid()));
        fs::create_directories(folder_);
    }
    void TearDown() override {
        fs::permissions(folder_, fs::perms::owner_all);
        fs::remove_all(folder_);
    }
    std::u16string Wide(const fs::path& path) { return path.u16string(); }

    fs::path folder_;
};

TEST_F(IsFileLockedTest, AMissingFileOrFolderIsNotLocked) {
    EXPECT_FALSE(FileHelpers::IsFileLocked(Wide(folder_ / "absent.pdf")));
    EXPECT_FALSE(FileHelpers::IsFileLocked(Wide(folder_ / "absent" / "x.pdf")));
}

TEST_F(IsFileLockedTest, AWritableFileIsNotLockedAndStaysAsItWas) {
    const fs::path file = folder_ / "report.pdf";
    // The temporary stream is closed at the end of the statement, so the text is on file before
    // the check.
    std::ofstream(file) << "%PDF-1.4";
    EXPECT_FALSE(FileHelpers::IsFileLocked(Wide(file)));
    // "%PDF-1.4" has 8 bytes; another size would mean the check had truncated or extended the
    // file.
    EXPECT_EQ(fs::file_size(file), 8u);
}

TEST_F(IsFileLockedTest, AFileHeldExclusivelyByAnotherIsLocked) {
    const fs::path file = folder_ / "held.pdf";
    std::ofstream(file) << "x";
    const int holder = ::open(file.c_str(), O_RDONLY);
    ASSERT_GE(holder, 0);
    // flock belongs to the open file description, so this descriptor conflicts with a second open
    // even within one process. Closing it releases the lock.
    ASSERT_EQ(::flock(holder, LOCK_EX), 0);
    EXPECT_TRUE(FileHelpers::IsFileLocked(Wide(file)));
    ::close(holder);
    EXPECT_FALSE(FileHelpers::IsFileLocked(Wide(file)));
}

TEST_F(IsFileLockedTest, AReadOnlyFileIsLockedAlsoForRoot) {
    const fs::path file = folder_ / "readonly.pdf";
    std::ofstream(file) << "x";
    // Root may open the file for writing despite these bits, so a trial open alone would not show
    // it as locked.
    fs::permissions(file, fs::perms::owner_read);
    EXPECT_TRUE(FileHelpers::IsFileLocked(Wide(file)));
}

TEST_F(IsFileLockedTest, AFolderIsLocked) {
    EXPECT_TRUE(FileHelpers::IsFileLocked(Wide(folder_)));
}

}  // namespace
