/*
 * Exercises File against real files in a scratch folder: opening and creating, reading and writing
 * at the file pointer or at a given offset, copying between files, and the flushes that Close
 * makes. Many tests write a file through ScratchFolder, drive a File over it, close it and then
 * compare the bytes that ended up on disk. Tests with several variants walk a table of cases under
 * a trace that names the failing one. MakeReadOnly prepares the files whose contents have to be
 * protected from a writable open.
 */
#include "engine/base/runtime/file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/test_scratch_folder.h"

namespace Core {
namespace {

using Testing::PatternBytes;
using Testing::ScratchFolder;
namespace fs = std::filesystem;

// Removes the write bits for owner, group and others and leaves the read bits alone, so a
// read-only open still works. The kernel does not hold root to these bits.
void MakeReadOnly(const fs::path& path) {
    fs::permissions(path, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
}

TEST(File, OpenModes) {
    ScratchFolder dir;
    const fs::path existing = dir.Write("existing.bin", "abc");
    const fs::path readOnly = dir.Write("read-only.bin", "abc");
    MakeReadOnly(readOnly);
    fs::create_directory(dir / "folder");

    // The error number says why an open failed, as open(2) would for the same path.
    struct Case {
        const char* name;
        fs::path path;
        bool readOnlyOpen;
        bool opens;
        bool existsAfter;
        int error;
    };
    // A writable open creates a missing file but not a missing parent folder, which stays ENOENT.
    // A folder is refused even for reading, though open(2) with O_RDONLY accepts one. For the path
    // below a regular file, fs::exists reports "not found" on ENOTDIR instead of throwing.
    const Case cases[] = {
        {"existing, read-only open", existing, true, true, true, 0},
        {"existing, writable open", existing, false, true, true, 0},
        {"missing, read-only open", dir / "missing-a.bin", true, false, false, ENOENT},
        {"missing, writable open creates", dir / "missing-b.bin", false, true, true, 0},
        {"read-only file, read-only open", readOnly, true, true, true, 0},
        {"read-only file, writable open", readOnly, false, false, true, EACCES},
        {"folder", dir / "folder", true, false, true, EISDIR},
        {"file in missing folder", dir / "none" / "x.bin", false, false, false, ENOENT},
        {"below a file", existing / "x.bin", true, false, false, ENOTDIR},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        File file;
        EXPECT_EQ(file.Open(c.path, c.readOnlyOpen), c.opens);
        EXPECT_EQ(file.IsOpen(), c.opens);
        // The path is kept after a failed open as well.
        EXPECT_EQ(file.GetPath(), c.path);
        EXPECT_EQ(fs::exists(c.path), c.existsAfter);
        EXPECT_EQ(file.GetOpenError(), c.error);
    }
    // A later open that succeeds forgets the failure.
    File file;
    // Both opens use one object, because a fresh File could not show that the stored error is
    // reset.
    ASSERT_FALSE(file.Open(dir / "missing-c.bin", true));
    ASSERT_TRUE(file.Open(existing, true));
    EXPECT_EQ(file.GetOpenError(), 0);
}

TEST(File, CreateTruncatesButNotAReadOnlyFile) {
    ScratchFolder dir;
    const fs::path path = dir.Write("a.bin", "old content");
    File file;
    ASSERT_TRUE(file.Create(path));
    // The old eleven bytes are gone as soon as Create returns, before anything is written.
    EXPECT_EQ(file.GetSize(), 0);
    ASSERT_TRUE(file.Write("new", 3));
    file.Close();
    EXPECT_EQ(ScratchFolder::Read(path), "new");

    MakeReadOnly(path);
    File again;
    // The refusal has to come before any truncation: the content "new" must survive the failed
    // call.
    EXPECT_FALSE(again.Create(path));
    EXPECT_FALSE(again.IsOpen());
    EXPECT_EQ(ScratchFolder::Read(path), "new");
}

TEST(File, CloseKeepsTheOpenFlagButEndsAccess) {
    ScratchFolder dir;
    File file;
    ASSERT_TRUE(file.Open(dir.Write("a.bin", "abc"), true));
    file.Close();
    // IsOpen answers whether the last open succeeded, not whether a descriptor is still held, so
    // it cannot be used to tell that a file was closed.
    EXPECT_TRUE(file.IsOpen());
    char c = 0;
    EXPECT_FALSE(file.Read(&c, 1));
    // The file still has three bytes on disk; without access the size reads as 0.
    EXPECT_EQ(file.GetSize(), 0);

    // Reopen needs no path argument, since the File remembers its path across Close. The read
    // below gives 'a', so the pointer starts at 0 again.
    EXPECT_TRUE(file.Reopen(true));
    EXPECT_TRUE(file.Read(&c, 1));
    EXPECT_EQ(c, 'a');

    File pathless;
    EXPECT_FALSE(pathless.Reopen(true));
}

TEST(File, CloseFlushesOnlyAFileThatWasWritten) {
    ScratchFolder dir;
    const fs::path path = dir.Write("a.bin", "abc");
    // What each way of using the file between its open and Close costs in flushes.
    struct Case {
        const char* name;
        bool readOnly;
        // A plain function pointer is enough, because the lambdas in the table capture nothing.
        void (*use)(File&);
        uint64_t flushes;
    } cases[] = {
        {"read", true,
         [](File& f) {
             char c[3];
             (void)f.Read(c, 3);
         },
         0},
        {"opened for writing, only read", false,
         [](File& f) {
             char c[3];
             (void)f.Read(c, 3);
         },
         0},
        {"written", false, [](File& f) { (void)f.Write("x", 1); }, 1},
        {"cut", false,
         [](File& f) {
             // All cases share one file, which is still 3 bytes long here. The cut at 3 therefore
             // leaves the length as it was and counts as a change all the same.
             f.Seek(3);
             (void)f.SetEndOfFile();
         },
         1},
        {"a failed write to a read-only descriptor", true, [](File& f) { (void)f.Write("x", 1); },
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        File file;
        ASSERT_TRUE(file.Open(path, c.readOnly));
        c.use(file);
        // The counter belongs to the class, not to one File, so the test compares differences. It
        // is sampled after the use and before Close, which leaves just the flushes of Close in the
        // result.
        const uint64_t before = File::CountFlushes();
        file.Close();
        EXPECT_EQ(File::CountFlushes() - before, c.flushes);
        // Reopened and closed again without a write: no flush, whatever came before.
        ASSERT_TRUE(file.Reopen(false));
        file.Close();
        // The difference still runs from the first sample: for "written" it stays at 1, so the
        // second Close has added nothing.
        EXPECT_EQ(File::CountFlushes() - before, c.flushes);
    }
    // A created file is new data even before anything is written into it.
    File created;
    ASSERT_TRUE(created.Create(dir / "new.bin"));
    const uint64_t before = File::CountFlushes();
    created.Close();
    EXPECT_EQ(File::CountFlushes() - before, 1u);
}

// Read without a count is all or nothing, while the form that reports a count accepts a short
// read. The file has 140 bytes, so from offset 100 a request for 100 finds 40.
TEST(File, ReadFormsAtTheEndOfTheFile) {
    ScratchFolder dir;
    const std::string content = PatternBytes(140);
    File file;
    ASSERT_TRUE(file.Open(dir.Write("a.bin", content), true));
    ASSERT_EQ(file.Seek(100), 100u);

    char buffer[100];
    EXPECT_FALSE(file.Read(buffer, 100));  // only 40 remain

    // Seeks again so that the result does not depend on where the failed read left the pointer.
    ASSERT_EQ(file.Seek(100), 100u);
    int64_t got = -1;
    EXPECT_TRUE(file.Read(buffer, 100, got));
    EXPECT_EQ(got, 40);
    EXPECT_EQ(std::string(buffer, 40), content.substr(100));

    // At the end a counted read succeeds with nothing.
    EXPECT_TRUE(file.Read(buffer, 100, got));
    EXPECT_EQ(got, 0);

    struct Case {
        const char* name;
        char* buffer;
        int64_t count;
    };
    const Case refused[] = {
        {"null buffer", nullptr, 10}, {"zero count", buffer, 0}, {"negative count", buffer, -1}};
    for (const Case& c : refused) {
        SCOPED_TRACE(c.name);
        // The pointer is at the end, where a valid counted read succeeds with 0 bytes, so a false
        // here is due to the arguments. ReadAt gets offset 0, where there is data, for the same
        // reason.
        EXPECT_FALSE(file.Read(c.buffer, c.count, got));
        EXPECT_FALSE(file.ReadAt(c.buffer, c.count, 0, got));
    }
}

TEST(File, WriteArguments) {
    ScratchFolder dir;
    const fs::path path = dir / "a.bin";
    File file;
    ASSERT_TRUE(file.Create(path));
    int64_t written = -1;
    // A zero count is a successful write of nothing, unlike a read, where it is refused.
    EXPECT_TRUE(file.Write("x", 0));
    EXPECT_TRUE(file.Write("x", 0, written));
    EXPECT_EQ(written, 0);
    EXPECT_FALSE(file.Write(nullptr, 4));
    EXPECT_FALSE(file.Write(nullptr, 4, written));
    EXPECT_FALSE(file.Write("x", -1));
    // Neither the empty writes nor the refused ones have changed the file.
    EXPECT_EQ(file.GetSize(), 0);

    EXPECT_TRUE(file.Write("hello", 5, written));
    EXPECT_EQ(written, 5);
    EXPECT_EQ(file.GetSize(), 5);

    File closed;
    EXPECT_FALSE(closed.Write("x", 1));
}

TEST(File, SeekAnswersTheLowWordOfThePosition) {
    ScratchFolder dir;
    File file;
    ASSERT_TRUE(file.Create(dir / "a.bin"));
    // The position 0x100000005 does not fit in 32 bits, and its low word is 5. A failed seek gives
    // 0xFFFFFFFF, which is also the low word of some valid positions, so the answer alone cannot
    // tell the two apart.
    EXPECT_EQ(file.Seek(0x100000005LL), 5u);
    EXPECT_EQ(file.Seek(-1), 0xFFFFFFFFu);
    File closed;
    EXPECT_EQ(closed.Seek(0), 0xFFFFFFFFu);
}

TEST(File, WritesGoToTheFilePointerAndReadAtLeavesIt) {
    ScratchFolder dir;
    File file;
    ASSERT_TRUE(file.Create(dir / "a.bin"));
    ASSERT_TRUE(file.Write("0123456789", 10));
    char buffer[4] = {};
    int64_t got = 0;
    // The arguments are buffer, count, offset and the count read: three bytes from offset 2.
    ASSERT_TRUE(file.ReadAt(buffer, 3, 2, got));
    EXPECT_EQ(std::string(buffer, 3), "234");
    // The pointer is still at 10: the next write appends.
    ASSERT_TRUE(file.Write("ab", 2));
    ASSERT_EQ(file.Seek(4), 4u);
    ASSERT_TRUE(file.Write("XY", 2));
    // After the append the file is "0123456789ab", and after writing at 4 it is "0123XY6789ab"
    // with the pointer at 6. The end is set at the pointer, which leaves "0123XY".
    ASSERT_TRUE(file.SetEndOfFile());
    file.Close();
    EXPECT_EQ(ScratchFolder::Read(dir / "a.bin"), "0123XY");
}

TEST(File, ConcurrentPositionedReadsOfOneFile) {
    ScratchFolder dir;
    const std::string content = PatternBytes(256 * 1024);
    File file;
    ASSERT_TRUE(file.Open(dir.Write("a.bin", content), true));

    std::vector<std::thread> readers;
    // Each thread counts in an element of its own, so no lock is needed; the counts are read after
    // the joins.
    std::vector<int> mismatches(4, 0);
    for (int t = 0; t < 4; ++t) {
        // The thread number is captured by value because the loop changes it while the thread
        // runs. The rest is captured by reference and outlives the threads, which are joined
        // below.
        readers.emplace_back([&, t] {
            char block[4096];
            for (int round = 0; round < 200; ++round) {
                // Scatters the offsets over multiples of 1000 up to 249000: round 1 of thread 0
                // reads at 169000. The last block would end at 253096, inside the 262144 bytes, so
                // no read has to be short.
                int64_t offset = ((round * 7919 + t * 104729) % 250) * 1000;
                int64_t got = 0;
                if (!file.ReadAt(block, sizeof block, offset, got) ||
                    std::string(block, static_cast<size_t>(got)) !=
                        content.substr(static_cast<size_t>(offset), static_cast<size_t>(got))) {
                    ++mismatches[static_cast<size_t>(t)];
                }
            }
        });
    }
    for (auto& r : readers)
        r.join();
    EXPECT_EQ(mismatches, std::vector<int>(4, 0));
}

TEST(File, CopyRangeFrom) {
    ScratchFolder dir;
    const std::string content = PatternBytes(10000);
    File source;
    ASSERT_TRUE(source.Open(dir.Write("source.bin", content), true));

    struct Case {
        int64_t destination, start, end;
    };
    // Ranges exclude their end: 9999 to 10000 is one byte, and 500 to 500 is an empty copy that
    // succeeds.
    for (const Case& c : {Case{0, 100, 5000}, Case{7, 0, 10000}, Case{0, 4096, 8192},
                          Case{3, 9999, 10000}, Case{0, 500, 500}}) {
        SCOPED_TRACE(std::to_string(c.start) + ".." + std::to_string(c.end));
        File target;
        // Create empties the target left by the previous case, so the size check sees the bytes of
        // this copy alone.
        ASSERT_TRUE(target.Create(dir / "target.bin"));
        ASSERT_TRUE(target.CopyRangeFrom(c.destination, source, c.start, c.end));
        target.Close();
        std::string copied = ScratchFolder::Read(dir / "target.bin");
        // A copy to offset 7 of 10000 bytes gives a file of 10007. The comparison below starts at
        // the destination and says nothing about the gap before it.
        ASSERT_EQ(copied.size(), static_cast<size_t>(c.destination + c.end - c.start));
        EXPECT_EQ(
            copied.substr(static_cast<size_t>(c.destination)),
            content.substr(static_cast<size_t>(c.start), static_cast<size_t>(c.end - c.start)));
    }

    File target;
    ASSERT_TRUE(target.Create(dir / "target.bin"));
    EXPECT_FALSE(target.CopyRangeFrom(0, source, 9000, 11000));  // runs out of source
    EXPECT_FALSE(target.CopyRangeFrom(0, source, 5000, 100));    // reversed range
    EXPECT_FALSE(target.CopyRangeFrom(-1, source, 0, 10));
}

TEST(File, CopyRangeWithinOneFile) {
    ScratchFolder dir;
    File file;
    ASSERT_TRUE(file.Open(dir.Write("a.bin", "abcdef"), false));
    // Source and target are the same object, so one descriptor is both read and written. Bytes 0
    // to 2 land at 6, just past the old end.
    ASSERT_TRUE(file.CopyRangeFrom(6, file, 0, 3));
    file.Close();
    EXPECT_EQ(ScratchFolder::Read(dir / "a.bin"), "abcdefabc");
}

TEST(File, CopyContentFromSetsSizeAndBytes) {
    ScratchFolder dir;
    for (size_t size : {size_t{0}, size_t{1}, size_t{1024}, size_t{200000}}) {
        SCOPED_TRACE(size);
        const std::string content = PatternBytes(size, 3);
        File source;
        ASSERT_TRUE(source.Open(dir.Write("source.bin", content), true));
        File target;
        // The old target is longer than any of the sources, so a copy that did not cut the file
        // would leave a tail behind.
        ASSERT_TRUE(target.Open(dir.Write("target.bin", PatternBytes(300000)), false));
        // Moves the pointer away from 0: the copy must replace the whole content wherever the
        // pointer stands.
        ASSERT_TRUE(target.Seek(17) == 17u);
        EXPECT_TRUE(target.CopyContentFrom(source));
        EXPECT_EQ(target.GetSize(), static_cast<int64_t>(size));
        target.Close();
        EXPECT_EQ(ScratchFolder::Read(dir / "target.bin"), content);
    }
    File closed, source;
    // Opens the source left by the last round, so the failure below comes from the closed target.
    ASSERT_TRUE(source.Open(dir / "source.bin", true));
    EXPECT_FALSE(closed.CopyContentFrom(source));
}

TEST(File, CopyTo) {
    ScratchFolder dir;
    const fs::path source = dir.Write("source.pdf", "%PDF-1.4 content");
    File file;
    ASSERT_TRUE(file.Open(source, true));

    // Onto itself, under another spelling and through a hard link: nothing is copied (a copy
    // onto itself would empty the file).
    fs::create_directory(dir / "sub");
    EXPECT_TRUE(file.CopyTo(dir / "sub" / ".." / "source.pdf"));
    // A hard link is a second name for the same file, so comparing path strings would not notice
    // it.
    fs::create_hard_link(source, dir / "link.pdf");
    EXPECT_TRUE(file.CopyTo(dir / "link.pdf"));
    EXPECT_EQ(ScratchFolder::Read(source), "%PDF-1.4 content");

    // A new target, and a read-only target that is made writable first.
    EXPECT_TRUE(file.CopyTo(dir / "new.pdf"));
    EXPECT_EQ(ScratchFolder::Read(dir / "new.pdf"), "%PDF-1.4 content");
    const fs::path readOnly = dir.Write("read-only.pdf", "old");
    MakeReadOnly(readOnly);
    EXPECT_TRUE(file.CopyTo(readOnly));
    EXPECT_EQ(ScratchFolder::Read(readOnly), "%PDF-1.4 content");
    EXPECT_NE(fs::status(readOnly).permissions() & fs::perms::owner_write, fs::perms::none);

    // A target in a missing folder fails; neither side existing is an error of its own.
    EXPECT_FALSE(file.CopyTo(dir / "none" / "x.pdf"));
    File gone;
    // The open fails, and the object is used just for the path it keeps.
    gone.Open(dir / "missing.pdf", true);
    // This failure is thrown, while the missing folder above gives false, so a caller has to be
    // ready for both.
    EXPECT_THROW(gone.CopyTo(dir / "also-missing.pdf"), fs::filesystem_error);
}

TEST(File, SwapExchangesPathAndDescriptor) {
    ScratchFolder dir;
    File a, b;
    ASSERT_TRUE(a.Open(dir.Write("a.bin", "A"), true));
    ASSERT_TRUE(b.Create(dir / "b.bin"));
    a.Swap(b);
    EXPECT_EQ(a.GetPath(), dir / "b.bin");
    EXPECT_EQ(b.GetPath(), dir / "a.bin");
    // Writing works because a now holds the descriptor that Create made; its own was opened
    // read-only.
    EXPECT_TRUE(a.Write("B", 1));
    char c = 0;
    EXPECT_TRUE(b.Read(&c, 1));
    EXPECT_EQ(c, 'A');
}

}  // namespace
}  // namespace Core
