/*
 * Pushes known byte patterns through memory and file buffers and checks what comes out, what is
 * still pending and what a failure reports. The longer runs put 2500 bytes through blocks of 1024,
 * so two blocks are handed on and 452 bytes stay pending. Feed mixes Write with PutChar, so both
 * ways into the pending block meet block boundaries at varying offsets. The full-disk cases rely
 * on /dev/full and are left out where it does not exist.
 */
#include "engine/base/runtime/output_buffer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/base/runtime/core_exception.h"
#include "engine/base/runtime/file.h"
#include "tests/support/test_scratch_folder.h"

namespace Core {
namespace {

using Testing::PatternBytes;
using Testing::ScratchFolder;
namespace fs = std::filesystem;

// Feeds bytes in pieces of the given sizes (cycling), 0 meaning one PutChar.
void Feed(OutputBuffer& buffer, const std::string& bytes, const std::vector<size_t>& pieces) {
    size_t done = 0;
    // `pieces` must not be empty, as the modulo would divide by zero. Each pass moves `done` on by
    // at least one byte, so the loop ends.
    for (size_t i = 0; done < bytes.size(); ++i) {
        size_t piece = pieces[i % pieces.size()];
        if (piece == 0) {
            buffer.PutChar(static_cast<uint8_t>(bytes[done++]));
            continue;
        }
        // The last piece is cut to what remains: with pieces {1023, 1, 1025, 7} one cycle gives
        // 2056 bytes and the next 1023 shrinks to 444.
        piece = std::min(piece, bytes.size() - done);
        EXPECT_EQ(buffer.Write(bytes.data() + done, piece), piece);
        done += piece;
    }
}

TEST(CMemory_Output_Buffer, KeepsEveryByteInOrder) {
    const std::string bytes = PatternBytes(2500);
    struct Case {
        const char* name;
        std::vector<size_t> pieces;
    };
    // In "around the block size" the single byte after 1023 fills a block exactly, and 1025 then
    // runs one byte past the next block.
    const Case cases[] = {
        {"one write", {2500}},
        {"byte by byte", {0}},
        {"block-sized writes", {1024}},
        {"around the block size", {1023, 1, 1025, 7}},
        {"mixed with single bytes", {0, 1500, 0, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CMemory_Output_Buffer buffer(1024);
        Feed(buffer, bytes, c.pieces);
        EXPECT_EQ(buffer.GetPosition(), 2500);
        int64_t size = 0;
        auto data = buffer.GetData(size);
        ASSERT_EQ(size, 2500);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(data.get()), 2500), bytes);
        EXPECT_EQ(buffer.GetString(), bytes);
    }
}

// Write hands a block on as soon as it is full, while PutChar leaves a full block pending until
// the next byte; hence a count of 0 here, not 1024.
TEST(CMemory_Output_Buffer, AWriteOfExactlyOneBlockHandsItOn) {
    CMemory_Output_Buffer buffer(1024);
    const std::string block = PatternBytes(1024);
    buffer.Write(block.data(), block.size());
    EXPECT_EQ(buffer.GetCount(), 0);
    EXPECT_EQ(buffer.GetString(), block);
}

TEST(CMemory_Output_Buffer, EmptyAndCleared) {
    CMemory_Output_Buffer buffer;
    EXPECT_EQ(buffer.GetCapacity(), 1024);
    int64_t size = -1;
    EXPECT_EQ(buffer.GetData(size), nullptr);
    EXPECT_EQ(size, 0);
    EXPECT_EQ(buffer.GetString(), "");

    buffer.WriteString("abc");
    buffer.Clear();  // drops the pending bytes, not the count of bytes written
    EXPECT_EQ(buffer.GetPosition(), 3);
    EXPECT_EQ(buffer.GetData(size), nullptr);
    buffer.WriteString(std::string("de"));
    // The cast picks the const char* overload; a null text adds nothing, so only "de" is left to
    // take.
    buffer.WriteString(static_cast<const char*>(nullptr));
    EXPECT_EQ(buffer.TakeString(), "de");
    EXPECT_EQ(buffer.GetString(), "");
}

TEST(OutputBuffer, WriteRealUsesTheObjectNumberText) {
    CMemory_Output_Buffer buffer;
    buffer.WriteReal(612.0f);
    buffer.PutChar(' ');
    buffer.WriteReal(-0.05f);
    buffer.PutChar(' ');
    // The shortest text of this float needs eight fraction digits, one too many, so it is rounded
    // instead: the fraction times 1e7 is 3333333.5 in single precision, and adding 0.5 gives
    // 3333334.
    buffer.WriteReal(1.0f / 3.0f);
    EXPECT_EQ(buffer.GetString(), "612.0 -0.05 0.3333334");
}

TEST(CFile_Output_Buffer, AppendsBlocksAtTheFileEnd) {
    ScratchFolder dir;
    const fs::path path = dir.Write("out.bin", "HEAD");
    File file;
    ASSERT_TRUE(file.Open(path, false));
    const std::string bytes = PatternBytes(2500);
    {
        CFile_Output_Buffer buffer(&file, 1024);
        EXPECT_EQ(buffer.GetPosition(), 4);  // offsets in the file
        Feed(buffer, bytes, {1000, 0, 300});
        EXPECT_EQ(buffer.GetPosition(), 2504);
        EXPECT_EQ(file.GetSize(), 4 + 2048);                // two whole blocks so far
        EXPECT_EQ(buffer.GetString(), bytes.substr(2048));  // only the pending bytes
    }                                                       // the destructor writes the rest
    EXPECT_EQ(file.GetSize(), 2504);
    file.Close();
    EXPECT_EQ(ScratchFolder::Read(path), "HEAD" + bytes);
}

TEST(CFile_Output_Buffer, AWriteOfExactlyOneBlockReachesTheFileAtOnce) {
    ScratchFolder dir;
    File file;
    ASSERT_TRUE(file.Create(dir / "out.bin"));
    CFile_Output_Buffer buffer(&file, 1024);
    const std::string block = PatternBytes(1024);
    buffer.Write(block.data(), block.size());
    EXPECT_EQ(buffer.GetCount(), 0);
    EXPECT_EQ(file.GetSize(), 1024);
}

TEST(CFile_Output_Buffer, WithoutAFileOnlyCounts) {
    // 100 bytes over blocks of 16 make six full blocks, handed on with no file to take them, yet
    // the position still counts every byte.
    CFile_Output_Buffer buffer(nullptr, 16);
    const std::string bytes = PatternBytes(100);
    buffer.Write(bytes.data(), bytes.size());
    EXPECT_EQ(buffer.GetPosition(), 100);
}

// A device that refuses every write stands for a full disk.
bool HaveFullDevice() {
    return fs::exists("/dev/full");
}

TEST(CFile_Output_Buffer, AFailedBlockWriteIsReported) {
    if (!HaveFullDevice())
        GTEST_SKIP() << "no /dev/full";
    // Declared before the buffer and so destroyed after it: the buffer's destructor still writes
    // to this file.
    File full;
    ASSERT_TRUE(full.Open("/dev/full", false));
    CFile_Output_Buffer buffer(&full, 16);
    const std::string bytes = PatternBytes(40);
    try {
        // 40 bytes exceed the block of 16, so a block is handed on inside this call, and the
        // exception must come out of Write itself.
        buffer.Write(bytes.data(), bytes.size());
        FAIL() << "a lost block went unreported";
    } catch (const CBuffer_Exception& e) {
        EXPECT_EQ(e.GetCode(), 5);
        EXPECT_EQ(
            std::string(e.what()).rfind("Message: Flush buffer. Cannot write to the file\n", 0),
            0u);
    }
    // Must not throw: the failed write has to leave room in the pending block, otherwise PutChar
    // would call FlushBlock here and the exception would escape the test.
    buffer.PutChar('x');
    EXPECT_THROW(buffer.FlushBlock(), CFile_Level_Exception);
    buffer.PutChar('y');  // the destructor's failure goes to the trace, not to the caller
}

TEST(OutputBuffer, FlushWritesThePendingBlockAsTheWholeFile) {
    ScratchFolder dir;
    const fs::path existing = dir.Write("existing.bin", "a much longer earlier content");
    CMemory_Output_Buffer buffer(8);
    buffer.WriteString("0123456789");  // one block handed on, "89" pending
    buffer.Flush(existing);
    EXPECT_EQ(ScratchFolder::Read(existing), "89");
    EXPECT_EQ(buffer.GetCount(), 0);

    buffer.WriteString("new");
    buffer.Flush(dir / "created.bin");
    EXPECT_EQ(ScratchFolder::Read(dir / "created.bin"), "new");

    // Nothing is pending after the previous Flush, yet the file must still be created, with no
    // content.
    buffer.Flush(dir / "empty.bin");
    EXPECT_TRUE(fs::exists(dir / "empty.bin"));
    EXPECT_EQ(fs::file_size(dir / "empty.bin"), 0u);
}

TEST(OutputBuffer, FlushFailures) {
    ScratchFolder dir;
    fs::create_directory(dir / "folder");
    const fs::path readOnly = dir.Write("read-only.bin", "keep");
    fs::permissions(readOnly, fs::perms::owner_write, fs::perm_options::remove);

    struct Case {
        const char* name;
        fs::path path;
        const char* message;
    };
    std::vector<Case> cases = {
        {"missing folder", dir / "none" / "out.bin", "Flush buffer. Cannot open file."},
        {"a folder", dir / "folder", "Flush buffer. Cannot open file."},
        {"read-only file", readOnly, "Flush buffer. Cannot open file."},
    };
    // Opening /dev/full succeeds and only the write fails, hence the different message.
    if (HaveFullDevice())
        cases.push_back({"full disk", "/dev/full", "Flush buffer. Cannot write to the file"});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CMemory_Output_Buffer buffer;
        buffer.WriteString("data");
        try {
            buffer.Flush(c.path);
            ADD_FAILURE() << "no exception";
        } catch (const CBuffer_Exception& e) {
            EXPECT_EQ(e.GetCode(), 5);
            const std::string report = e.what();
            EXPECT_EQ(report.rfind(std::string("Message: ") + c.message + "\n", 0), 0u) << report;
            EXPECT_NE(report.find("\nIn function: Core::OutputBuffer::Flush\n"), std::string::npos)
                << report;
        }
    }
    EXPECT_EQ(ScratchFolder::Read(readOnly), "keep");
}

}  // namespace
}  // namespace Core
