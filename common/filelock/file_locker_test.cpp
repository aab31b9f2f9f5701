#include "common/filelock/file_locker.h"

#include <gtest/gtest.h>
#include <malloc.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "common/strings/native_path.h"
#include "tests/support/test_scratch_folder.h"

namespace {

using Core::Testing::ScratchFolder;

std::u16string Wide(const std::filesystem::path& path) {
    return StringHelpers::FromNativePath(path);
}

TEST(FileLocker, OneEntryPerPathSpelling) {
    ScratchFolder scratch;
    const auto file = scratch.Write("a b.pdf", "data");
    Common::FileLocker locker;
    EXPECT_TRUE(locker.Lock(Wide(file)));
    const auto first = locker.GetStream(Wide(file));
    EXPECT_TRUE(locker.Lock(Wide(file)));
    EXPECT_EQ(locker.GetStream(Wide(file)), first);  // Still the first stream.
    const std::u16string other = Wide(scratch.Path() / "." / "a b.pdf");
    EXPECT_TRUE(locker.Lock(other));
    EXPECT_NE(locker.GetStream(other), first);
    EXPECT_TRUE(locker.Unlock(Wide(file)));
    EXPECT_FALSE(locker.IsLocked(Wide(file)));
    EXPECT_FALSE(locker.Unlock(Wide(file)));
    EXPECT_TRUE(locker.IsLocked(other));
    locker.UnlockAll();
    EXPECT_FALSE(locker.IsLocked(other));
}

TEST(FileLocker, MissingFilesAreNotKept) {
    ScratchFolder scratch;
    Common::FileLocker locker;
    EXPECT_FALSE(locker.Lock(Wide(scratch / "missing.pdf")));
    EXPECT_FALSE(locker.IsLocked(Wide(scratch / "missing.pdf")));
    EXPECT_FALSE(locker.CreateAndLock(Wide(scratch / "no folder/x.pdf")));
    EXPECT_FALSE(locker.IsLocked(Wide(scratch / "no folder/x.pdf")));
}

TEST(FileLocker, CreateAndLockEmptiesAnExistingFile) {
    ScratchFolder scratch;
    const auto file = scratch.Write("out.docx", "old contents");
    Common::FileLocker locker;
    EXPECT_TRUE(locker.CreateAndLock(Wide(file)));
    EXPECT_TRUE(locker.IsLocked(Wide(file)));
    EXPECT_EQ(ScratchFolder::Read(file), "");
    EXPECT_TRUE(locker.CreateAndLock(Wide(scratch / "new.marker")));
    EXPECT_TRUE(std::filesystem::exists(scratch / "new.marker"));
}

TEST(FileLocker, OthersWriteTheLockedFileAndItsDataOutlivesAnUnlink) {
    ScratchFolder scratch;
    const auto file = scratch.Write("doc.pdf", "%PDF-1.7 first");
    Common::FileLocker locker;
    ASSERT_TRUE(locker.Lock(Wide(file)));
    // Another process may open the file for writing while it is held.
    const pid_t child = ::fork();
    if (child == 0) {
        std::ofstream out(file, std::ios::binary | std::ios::in | std::ios::out);
        out.seekp(9);
        out << "other";
        out.close();
        ::_exit(out.fail() ? 1 : 0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

    std::filesystem::remove(file);
    std::string data;
    std::getline(*locker.GetStream(Wide(file)), data);
    EXPECT_EQ(data, "%PDF-1.7 other");
    // The path names no file any more: a new lock is refused, the old stream stays.
    EXPECT_FALSE(locker.Lock(Wide(file)));
    EXPECT_TRUE(locker.IsLocked(Wide(file)));
}

// A long conversion holds a file for every page and picture: what it keeps of each is the open
// handle, not a read buffer (8 KB of the standard stream), and the data still reads back.
TEST(FileLocker, AHeldFileCostsItsHandleAndNoReadBuffer) {
    constexpr int kFiles = 200;
    ScratchFolder scratch;
    std::vector<std::u16string> paths;
    for (int i = 0; i < kFiles; ++i)
        paths.push_back(Wide(scratch.Write("page" + std::to_string(i) + ".doc", "page data")));
    Common::FileLocker locker;
    const size_t before = mallinfo2().uordblks;
    for (const std::u16string& path : paths)
        ASSERT_TRUE(locker.Lock(path));
    const size_t after = mallinfo2().uordblks;
    EXPECT_LT((after - before) / kFiles, 4096u) << "bytes of heap per held file";
    std::string data;
    std::getline(*locker.GetStream(paths.back()), data);
    EXPECT_EQ(data, "page data");
}

// A conversion may hold more files than the desktop's usual soft limit of open files: the
// locker holds them all and the program can still open files of its own beside them.
TEST(FileLocker, HoldsMoreFilesThanTheSoftLimitAndLeavesRoomForOthers) {
    constexpr int kFiles = 300;
    rlimit limit{};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &limit), 0);
    if (limit.rlim_max != RLIM_INFINITY && limit.rlim_max < 2 * kFiles)
        GTEST_SKIP() << "the hard limit of open files is " << limit.rlim_max;
    ScratchFolder scratch;
    std::vector<std::u16string> paths;
    for (int i = 0; i < kFiles; ++i)
        paths.push_back(Wide(scratch.Write("picture" + std::to_string(i) + ".png", "png")));
    const auto other = scratch / "other.txt";
    // In a child: the lowered limit stays with it.
    const pid_t child = ::fork();
    if (child == 0) {
        rlimit low = limit;
        low.rlim_cur = 64;
        if (::setrlimit(RLIMIT_NOFILE, &low) != 0)
            ::_exit(3);
        Common::FileLocker locker;
        for (const std::u16string& path : paths)
            if (!locker.Lock(path))
                ::_exit(1);
        std::ofstream out(other);
        out << "written beside the held files";
        out.close();
        ::_exit(out.fail() ? 2 : 0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: a file was not held, 2: no room for another file";
    EXPECT_EQ(ScratchFolder::Read(other), "written beside the held files");
}

}  // namespace
