/*
 * Asks IsFileLocked about real files in a temporary folder named after the process id: absent,
 * writable, locked, read-only, and a folder itself. The fixture makes that folder before each test
 * and removes it afterwards. Both kinds of lock the function looks for are tried, a whole-file
 * lock through a second descriptor of this process and a record lock in a forked child.
 */
#include "common/files/file_helpers.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>
#include <sys/wait.h>

namespace fs = std::filesystem;

namespace {

class IsFileLockedTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ = fs::temp_directory_path() / ("locked-" + std::to_string(::getpid()));
        fs::create_directories(folder_);
    }
    void TearDown() override {
        // remove_all needs the owner's rights on the folder to empty it, so they are given back
        // first.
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
    std::ofstream(file) << "%PDF-1.4";
    EXPECT_FALSE(FileHelpers::IsFileLocked(Wide(file)));
    // The 8 bytes of "%PDF-1.4" are still there: the question opens the file for writing but does
    // not truncate it.
    EXPECT_EQ(fs::file_size(file), 8u);
}

TEST_F(IsFileLockedTest, AFileHeldExclusivelyByAnotherIsLocked) {
    const fs::path file = folder_ / "held.pdf";
    std::ofstream(file) << "x";
    // An flock lock belongs to the open file description, so this one conflicts with the
    // descriptor IsFileLocked opens, even within one process.
    const int holder = ::open(file.c_str(), O_RDONLY);
    ASSERT_GE(holder, 0);
    ASSERT_EQ(::flock(holder, LOCK_EX), 0);
    EXPECT_TRUE(FileHelpers::IsFileLocked(Wide(file)));
    ::close(holder);
    EXPECT_FALSE(FileHelpers::IsFileLocked(Wide(file)));
}

TEST_F(IsFileLockedTest, AFileARecordLockOfAChildProcessHoldsIsLocked) {
    const fs::path file = folder_ / "child.pdf";
    std::ofstream(file) << "x";
    // Two pipes fix the order: the child answers on ready after trying the lock, then blocks on
    // release, so it still holds the lock while the parent asks.
    int ready[2];
    int release[2];
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(release), 0);
    const pid_t child = ::fork();
    if (child == 0) {
        const int held = ::open(file.c_str(), O_RDWR);
        struct flock record {};
        record.l_type = F_WRLCK;
        record.l_whence = SEEK_SET;
        const char answer = held >= 0 && ::fcntl(held, F_OFD_SETLK, &record) == 0 ? 'y' : 'n';
        (void)!::write(ready[1], &answer, 1);
        char end = 0;
        (void)!::read(release[0], &end, 1);
        ::_exit(0);
    }
    char answer = 0;
    ASSERT_EQ(::read(ready[0], &answer, 1), 1);
    ASSERT_EQ(answer, 'y');
    EXPECT_TRUE(FileHelpers::IsFileLocked(Wide(file)));
    (void)!::write(release[1], "x", 1);
    ::waitpid(child, nullptr, 0);
    // The child has been waited for, so its descriptor is closed and the lock gone.
    EXPECT_FALSE(FileHelpers::IsFileLocked(Wide(file)));
    for (int descriptor : {ready[0], ready[1], release[0], release[1]})
        ::close(descriptor);
}

TEST_F(IsFileLockedTest, AReadOnlyFileIsLockedAlsoForRoot) {
    const fs::path file = folder_ / "readonly.pdf";
    std::ofstream(file) << "x";
    fs::permissions(file, fs::perms::owner_read);
    EXPECT_TRUE(FileHelpers::IsFileLocked(Wide(file)));
}

TEST_F(IsFileLockedTest, AFolderIsLocked) {
    // Opening a folder for writing fails with EISDIR, and an open error other than ENOENT counts
    // as locked.
    EXPECT_TRUE(FileHelpers::IsFileLocked(Wide(folder_)));
}

}  // namespace
