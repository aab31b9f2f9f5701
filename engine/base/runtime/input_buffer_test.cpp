/*
 * Checks the block readers in two layers. The parameterised tests run the same steps over a memory
 * buffer and a file buffer, each made by a Source, and cover what the two kinds share: reading,
 * marks, skips and the end of the data. The later tests cover what differs, such as start offsets,
 * reloads and reverse reading across blocks for files, and the private copy for memory. Small
 * capacities force block changes within short inputs.
 */
#include "engine/base/runtime/input_buffer.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/base/runtime/file.h"
#include "tests/support/test_scratch_folder.h"

namespace Core {
namespace {

using Testing::PatternBytes;
using Testing::ScratchFolder;

// Both kinds of buffer over the same bytes, so that every shared behaviour is checked on each.
class Source {
public:
    virtual ~Source() = default;
    // The capacity is a request: the memory source ignores it, since its buffer is one block as
    // long as the data.
    virtual std::unique_ptr<InputBuffer> Make(const std::string& bytes, int32_t capacity) = 0;
    virtual const char* Name() const = 0;
};

class MemorySource : public Source {
public:
    std::unique_ptr<InputBuffer> Make(const std::string& bytes, int32_t) override {
        return std::make_unique<MemoryInputBuffer>(bytes);
    }
    const char* Name() const override { return "memory"; }
};

class FileSource : public Source {
public:
    std::unique_ptr<InputBuffer> Make(const std::string& bytes, int32_t capacity) override {
        // The buffer stores a plain pointer to its File, so the source owns the files and has to
        // outlive the buffers it makes.
        files_.push_back(std::make_unique<File>());
        // The count gives each buffer a file of its own, data1.bin, data2.bin and so on, when a
        // test makes several.
        const auto path = dir_.Write("data" + std::to_string(files_.size()) + ".bin", bytes);
        EXPECT_TRUE(files_.back()->Open(path, true));
        return std::make_unique<FileInputBuffer>(files_.back().get(), 0, capacity);
    }
    const char* Name() const override { return "file"; }

private:
    ScratchFolder dir_;
    // Held by pointer so that a File keeps its address when the vector grows.
    std::vector<std::unique_ptr<File>> files_;
};

// The parameter is a factory rather than a Source, so each test starts with a new source and no
// files from another test.
class InputBufferTest : public ::testing::TestWithParam<std::function<std::unique_ptr<Source>()>> {
protected:
    void SetUp() override { source_ = GetParam()(); }
    std::unique_ptr<InputBuffer> Make(const std::string& bytes, int32_t capacity = 16) {
        return source_->Make(bytes, capacity);
    }
    std::unique_ptr<Source> source_;
};

std::string ReadAll(InputBuffer& buffer, size_t n) {
    std::string out;
    // The result has n characters in any case, because a read past the end gives 0.
    for (size_t i = 0; i < n; ++i)
        out.push_back(static_cast<char>(buffer.ReadByte()));
    return out;
}

TEST_P(InputBufferTest, ReadsEveryByteInOrderAcrossBlocks) {
    const std::string bytes = PatternBytes(1000);
    // For a file this means 15 blocks of 64 bytes and a last one of 40.
    auto buffer = Make(bytes, 64);
    EXPECT_EQ(ReadAll(*buffer, 1000), bytes);
    EXPECT_TRUE(buffer->IsEnd());
    EXPECT_EQ(buffer->GetPosition(), 1000);
}

TEST_P(InputBufferTest, PastTheEnd) {
    auto buffer = Make("ab");
    EXPECT_EQ(ReadAll(*buffer, 2), "ab");
    // This peek makes the load that fails, and from then on the block size is 0.
    EXPECT_EQ(buffer->PeekByte(), 255);
    EXPECT_EQ(buffer->GetSize(), 0);
    EXPECT_EQ(buffer->ReadByte(), 0);
    EXPECT_EQ(buffer->ReadByte(), 0);
    EXPECT_EQ(buffer->GetSize(), 0);
    EXPECT_TRUE(buffer->IsEnd());
    EXPECT_FALSE(buffer->SkipEndOfLine());
}

TEST_P(InputBufferTest, EmptyInput) {
    auto buffer = Make("");
    EXPECT_EQ(buffer->GetSize(), 0);
    EXPECT_TRUE(buffer->IsEnd());
    EXPECT_EQ(buffer->PeekByte(), 255);
    EXPECT_EQ(buffer->ReadByte(), 0);
    EXPECT_EQ(buffer->ReadReverse(), 0);
    buffer->Mark();
    // Returning to a mark in empty input has nothing to revive, so the buffer stays exhausted.
    buffer->Restore();
    EXPECT_EQ(buffer->PeekByte(), 255);
    char c;
    EXPECT_EQ(buffer->ReadBytes(&c, 1), 0u);
}

TEST_P(InputBufferTest, NestedMarksAndRestores) {
    // The last peek below is at 160, inside the data. Past the end a memory buffer would lose its
    // position and the marks would no longer be multiples of 5.
    const std::string bytes = PatternBytes(200);
    auto buffer = Make(bytes, 16);
    // Marks at positions 0, 5, 10, ..., 155: the 32nd (at 155) is ignored.
    for (int i = 0; i < 32; ++i) {
        buffer->Mark();
        buffer->Skip(5);
        // Skip alone loads nothing, so without the peek the file buffer would stay in its first
        // block.
        buffer->PeekByte();  // moves into later blocks
    }
    EXPECT_EQ(buffer->GetMarkDepth(), 31);
    // The ignored mark was at 155, so the first Restore goes to 5 * 30 = 150 and the last one to
    // 0.
    for (int i = 30; i >= 0; --i) {
        buffer->Restore();
        ASSERT_EQ(buffer->GetPosition(), 5 * i) << "restore " << 31 - i;
        ASSERT_EQ(buffer->PeekByte(), static_cast<uint8_t>(bytes[static_cast<size_t>(5 * i)]));
    }
    EXPECT_EQ(buffer->GetMarkDepth(), 0);
}

TEST_P(InputBufferTest, DropMarkForgetsWithoutMoving) {
    auto buffer = Make("0123456789");
    buffer->Skip(2);
    buffer->Mark();
    buffer->Skip(3);
    buffer->Mark();
    buffer->ReadByte();
    // The marks are at 2 and 5 and the position is 6. Dropping the upper one leaves 2 for the
    // Restore.
    buffer->DropMark();
    EXPECT_EQ(buffer->GetPosition(), 6);
    buffer->Restore();
    EXPECT_EQ(buffer->GetPosition(), 2);
    buffer->DropMark();  // none left: nothing happens
    EXPECT_EQ(buffer->GetMarkDepth(), 0);
}

TEST_P(InputBufferTest, RestoreRevivesAnExhaustedBuffer) {
    auto buffer = Make("xyz", 16);
    buffer->ReadByte();
    buffer->Mark();
    EXPECT_EQ(ReadAll(*buffer, 2), "yz");
    // Drives the buffer into the exhausted state, which reading the last byte alone does not do.
    EXPECT_EQ(buffer->PeekByte(), 255);
    buffer->Restore();
    EXPECT_EQ(ReadAll(*buffer, 2), "yz");
}

TEST_P(InputBufferTest, ReadBytes) {
    const std::string bytes = PatternBytes(100);
    auto buffer = Make(bytes, 16);
    std::string out(60, '\0');
    buffer->Skip(3);
    // A file buffer gathers these from four blocks: 13 bytes left in the first, then 16, 16 and
    // 15.
    EXPECT_EQ(buffer->ReadBytes(out.data(), 60), 60u);
    EXPECT_EQ(out, bytes.substr(3, 60));
    EXPECT_EQ(buffer->GetPosition(), 63);
    // 100 - 63 = 37 bytes remain.
    EXPECT_EQ(buffer->ReadBytes(out.data(), 60), 37u);  // fewer only at the end
    EXPECT_EQ(out.substr(0, 37), bytes.substr(63));
    EXPECT_EQ(buffer->ReadBytes(nullptr, 5), 0u);
}

TEST_P(InputBufferTest, SkipEndOfLine) {
    struct Case {
        const char* text;
        char next;
    };
    // The order is fixed as space, CR, LF, with at most one of each. So "\n\rX" stops at the CR,
    // and a second space, CR or LF is left for the caller. Text with no line end gives true as
    // well.
    const Case cases[] = {
        {" \r\nX", 'X'}, {"\r\nX", 'X'},  {"\nX", 'X'},    {"\rX", 'X'},    {" X", 'X'},
        {"  X", ' '},    {"\n\nX", '\n'}, {"\n\rX", '\r'}, {"\r\rX", '\r'}, {"X", 'X'},
    };
    for (const Case& c : cases) {
        // Prints the control characters as escapes, so the trace stays readable.
        SCOPED_TRACE(testing::PrintToString(std::string(c.text)));
        auto buffer = Make(c.text);
        EXPECT_TRUE(buffer->SkipEndOfLine());
        EXPECT_EQ(buffer->PeekByte(), static_cast<uint8_t>(c.next));
    }
}

TEST_P(InputBufferTest, SkipBeyondEveryLimitIsHarmless) {
    auto buffer = Make("abc");
    buffer->Skip(std::numeric_limits<int64_t>::max());
    // The position is at the maximum already, so this sum would overflow and is held there. A file
    // buffer then takes that value as its block start, and the following read has to saturate as
    // well.
    buffer->Skip(std::numeric_limits<int64_t>::max());
    EXPECT_EQ(buffer->ReadByte(), 0);
    EXPECT_EQ(buffer->PeekByte(), 255);
    buffer->Skip(std::numeric_limits<int64_t>::min());
    buffer->Skip(std::numeric_limits<int64_t>::min());
    // Runs from the lowest position; the results of these last two calls are not compared.
    buffer->ReadReverse();
    buffer->ReadByte();
}

TEST_P(InputBufferTest, ReverseReadingInsideTheData) {
    auto buffer = Make("abcdef", 16);
    buffer->Skip(5);
    EXPECT_EQ(buffer->ReadReverse(), 'f');
    EXPECT_EQ(buffer->ReadReverse(), 'e');
    EXPECT_EQ(buffer->GetPosition(), 3);
    // ReadReverse returns the byte at the position and then steps back, so a forward read
    // continues with the byte that the reverse reading had not reached.
    EXPECT_EQ(buffer->ReadByte(), 'd');
}

std::unique_ptr<Source> MakeMemorySource() {
    return std::make_unique<MemorySource>();
}
std::unique_ptr<Source> MakeFileSource() {
    return std::make_unique<FileSource>();
}

// The name generator calls the factory too, making a short-lived source just to ask for its name.
INSTANTIATE_TEST_SUITE_P(Sources, InputBufferTest,
                         ::testing::Values(&MakeMemorySource, &MakeFileSource),
                         [](const auto& info) { return std::string(info.param()->Name()); });

// ---- behaviour of file buffers ----------------------------------------------------------------

class FileInputBufferTest : public ::testing::Test {
protected:
    void SetUp() override {
        content_ = PatternBytes(1000);
        ASSERT_TRUE(file_.Open(dir_.Write("data.bin", content_), true));
    }
    // Converts to unsigned so that bytes above 127 compare equal to what ReadByte returns.
    uint8_t At(int64_t offset) const { return static_cast<uint8_t>(content_[size_t(offset)]); }

    ScratchFolder dir_;
    std::string content_;
    // Declared after the folder and so destroyed before it.
    File file_;
};

TEST_F(FileInputBufferTest, StartsAtItsOffset) {
    FileInputBuffer buffer(&file_, 300, 64);
    EXPECT_EQ(buffer.GetPosition(), 300);
    // The constructor has loaded the first block, before any read.
    EXPECT_EQ(buffer.GetSize(), 64);
    EXPECT_EQ(buffer.ReadByte(), At(300));
    buffer.Skip(100);
    // Position 401 lies outside the block, but the skip loaded nothing, so offset 300 is still in
    // memory and no new read is needed.
    buffer.Restore();  // no mark: back to the start offset
    EXPECT_EQ(buffer.GetPosition(), 300);
    EXPECT_EQ(buffer.ReadByte(), At(300));
}

TEST_F(FileInputBufferTest, DefaultCapacity) {
    FileInputBuffer buffer(&file_);
    EXPECT_EQ(buffer.GetCapacity(), 4096);
    // The block is as long as the file, which is shorter than the capacity.
    EXPECT_EQ(buffer.GetSize(), 1000);
}

TEST_F(FileInputBufferTest, RestoreAfterTheBlockMovedReloadsAtTheMark) {
    FileInputBuffer buffer(&file_, 0, 32);
    buffer.Skip(10);
    buffer.Mark();
    buffer.Skip(500);
    EXPECT_EQ(buffer.ReadByte(), At(510));
    buffer.Restore();
    EXPECT_EQ(buffer.GetPosition(), 10);
    EXPECT_EQ(buffer.ReadByte(), At(10));
    EXPECT_EQ(buffer.GetSize(), 32);  // the block starts at the mark now
    // The reloaded block covers 10 to 41, so these 40 bytes cross into the next one.
    EXPECT_EQ(ReadAll(buffer, 40), content_.substr(11, 40));
}

TEST_F(FileInputBufferTest, ReverseReadingAcrossBlocksPastOffsetZero) {
    FileInputBuffer buffer(&file_, 700, 64);
    buffer.Skip(10);  // offset 710
    std::string backwards;
    for (int64_t offset = 710; offset >= 0; --offset)
        backwards.push_back(static_cast<char>(buffer.ReadReverse()));
    // The reverse iterator starts at index 999, and 289 steps bring it to 710, the first byte read
    // backwards.
    std::string expected(content_.rbegin() + (1000 - 711), content_.rend());
    EXPECT_EQ(backwards, expected);
    EXPECT_GT(buffer.GetSize(), 0);
    // The byte at offset 0 has been read: the next backward reads give 0 and an empty block.
    EXPECT_EQ(buffer.ReadReverse(), 0);
    EXPECT_EQ(buffer.GetSize(), 0);
    EXPECT_EQ(buffer.ReadReverse(), 0);
    EXPECT_EQ(buffer.GetSize(), 0);
}

TEST_F(FileInputBufferTest, TheLastBytesReadBackwardsLikeTheTrailerScan) {
    const int32_t window = 100;
    FileInputBuffer buffer(&file_, 1000 - window, window);
    // Stands on the last byte, 999. The 250 reverse reads then use the blocks at 900, 800 and 700.
    buffer.Skip(window - 1);
    std::string tail;
    for (int i = 0; i < 250; ++i)
        tail.insert(tail.begin(), static_cast<char>(buffer.ReadReverse()));
    EXPECT_EQ(tail, content_.substr(750));
    // Forward again from where the scan stopped.
    buffer.Skip(1);
    EXPECT_EQ(buffer.GetPosition(), 750);
    EXPECT_EQ(buffer.ReadByte(), At(750));
}

TEST_F(FileInputBufferTest, IsEnd) {
    FileInputBuffer buffer(&file_, 990, 64);
    buffer.Skip(9);
    // Offset 999 is the last byte and has not been taken yet.
    EXPECT_FALSE(buffer.IsEnd());
    buffer.ReadByte();
    EXPECT_TRUE(buffer.IsEnd());

    File closed;
    FileInputBuffer none(&closed, 0, 64);
    EXPECT_TRUE(none.IsEnd());
    EXPECT_EQ(none.ReadByte(), 0);
    FileInputBuffer null(nullptr, 0, 64);
    EXPECT_TRUE(null.IsEnd());
    EXPECT_EQ(null.PeekByte(), 255);
}

TEST_F(FileInputBufferTest, SeveralBuffersOverOneFileOnDifferentThreads) {
    std::vector<std::thread> readers;
    std::vector<std::string> results(4);
    for (size_t t = 0; t < 4; ++t) {
        readers.emplace_back([&, t] {
            for (int round = 0; round < 50; ++round) {
                // A capacity of 7 makes many small reads, so the threads' reads of the shared file
                // interleave often. Each thread writes to its own result string.
                FileInputBuffer buffer(&file_, static_cast<int64_t>(t * 10), 7);
                results[t] = ReadAll(buffer, 1000 - t * 10);
            }
        });
    }
    for (auto& r : readers)
        r.join();
    for (size_t t = 0; t < 4; ++t)
        EXPECT_EQ(results[t], content_.substr(t * 10)) << t;
}

// ---- behaviour of memory buffers --------------------------------------------------------------

TEST(MemoryInputBuffer, KeepsAPrivateCopy) {
    std::string bytes = "abc";
    MemoryInputBuffer buffer(bytes.data(), bytes.size());
    // Changing the source after construction must not show in the buffer.
    bytes[0] = 'X';
    EXPECT_EQ(buffer.ReadByte(), 'a');
    EXPECT_EQ(buffer.GetCapacity(), 3);
    MemoryInputBuffer empty(nullptr, 0);
    // No data means a requested capacity of 0, which the base class replaces with its default.
    EXPECT_EQ(empty.GetCapacity(), 4096);
}

TEST(MemoryInputBuffer, RestoreWithoutMarksDoesNothing) {
    MemoryInputBuffer buffer(std::string_view("abc"));
    buffer.Skip(2);
    // A file buffer would return to its start offset here.
    buffer.Restore();
    EXPECT_EQ(buffer.GetPosition(), 2);
}

TEST(MemoryInputBuffer, ReverseReadingBeforeTheStartEndsTheData) {
    MemoryInputBuffer buffer(std::string_view("ab"));
    buffer.Mark();
    buffer.Skip(1);
    EXPECT_EQ(buffer.ReadReverse(), 'b');
    EXPECT_EQ(buffer.ReadReverse(), 'a');
    // The position is -1 and memory has no earlier block, so the load empties the buffer.
    EXPECT_EQ(buffer.ReadReverse(), 0);
    EXPECT_EQ(buffer.GetSize(), 0);
    // The mark at 0 was pushed before the data ran out, and it is what makes the bytes readable
    // again.
    buffer.Restore();
    EXPECT_EQ(buffer.ReadByte(), 'a');
}

}  // namespace
}  // namespace Core
