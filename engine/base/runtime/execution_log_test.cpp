/*
 * Runs the trace against real files in a folder made for each fixture test and compares bytes or
 * sizes on disk. The trace handle is shared by the whole process, so the fixture closes it before
 * and after each test. Exceptions serve as writers too, since constructing one appends a record.
 */
#include "engine/base/runtime/execution_log.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/base/runtime/core_exception.h"

namespace Core {
namespace {

namespace fs = std::filesystem;

std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

class ExecutionLogTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A trace left open would make the next open answer true without creating a file in the
        // new folder.
        CloseExecutionLog();
        // Process number and test name together keep runs going on at the same time out of each
        // other's folder.
        folder_ = fs::temp_directory_path() /
                  ("vorla-trace-" + std::to_string(::getpid()) + "-" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder_);
        fs::create_directories(folder_);
        log_ = folder_ / "Execution.log";
    }
    void TearDown() override {
        CloseExecutionLog();
        // One test takes away the write permission, without which the files inside could not be
        // removed.
        fs::permissions(folder_, fs::perms::owner_all, fs::perm_options::add);
        fs::remove_all(folder_);
    }

    fs::path folder_;
    fs::path log_;
};

TEST(ExecutionLogRecord, TimeHasTwoDigitFieldsThenATab) {
    struct Case {
        int h, m, s;
        const char* text;
        const char* expected;
    };
    const Case cases[] = {
        {9, 5, 0, "x", "09:05:00\tx\r\n"},
        {0, 0, 0, "", "00:00:00\t\r\n"},
        {23, 59, 59, "a\nb", "23:59:59\ta\nb\r\n"},
    };
    for (const auto& c : cases) {
        std::tm t{};
        t.tm_hour = c.h;
        t.tm_min = c.m;
        t.tm_sec = c.s;
        EXPECT_EQ(FormatExecutionLogRecord(t, c.text), c.expected);
    }
}

TEST_F(ExecutionLogTest, FirstRecordIsTheSeparatorThenAnEmptyLine) {
    ASSERT_TRUE(OpenExecutionLog(folder_));
    std::string content = ReadAll(log_);
    // The stamp and tab take 9 bytes and the hyphens 81. The last 4 are two line ends: one in the
    // separator text, one added to every record. That makes the 94 bytes used in the size checks
    // below.
    ASSERT_EQ(content.size(), 9u + 81u + 4u);
    EXPECT_EQ(content[8], '\t');
    EXPECT_EQ(content.substr(9), std::string(81, '-') + "\r\n\r\n");
}

TEST_F(ExecutionLogTest, SizeDecidesWhetherTheTraceIsEmptied) {
    struct Case {
        size_t size;
        bool kept;
    };
    for (Case c : {Case{999999, true}, Case{1000000, false}, Case{1500000, false}}) {
        // Without this the second round would find the trace open and leave the new file as it is.
        CloseExecutionLog();
        { std::ofstream(log_, std::ios::binary | std::ios::trunc) << std::string(c.size, 'x'); }
        ASSERT_TRUE(OpenExecutionLog(folder_));
        auto size = fs::file_size(log_);
        if (c.kept) {
            // One byte below the limit the old content stays: 999,999 + 94 = 1,000,093 bytes.
            EXPECT_EQ(size, c.size + 94) << c.size;
        } else {
            EXPECT_EQ(size, 94u) << c.size;
        }
    }
}

TEST_F(ExecutionLogTest, ExceptionsAreRecordedAndAppended) {
    ASSERT_TRUE(OpenExecutionLog(folder_));
    // Nothing is thrown here; the constructors alone write the records.
    CToken_Exception first(28, "Token too long\n");
    CObjects_Exception second(15, "Wrong type\n");
    std::string content = ReadAll(log_);
    // The leading tab ties the text to the end of a stamp, and the closing CR LF shows that the
    // record ends right after the code.
    auto a = content.find("\tException thrown: \nToken too long\nError code: 28\r\n");
    auto b = content.find("\tException thrown: \nWrong type\nError code: 15\r\n");
    ASSERT_NE(a, std::string::npos) << content;
    ASSERT_NE(b, std::string::npos) << content;
    EXPECT_LT(a, b);
}

TEST_F(ExecutionLogTest, CopiesWriteNothing) {
    ASSERT_TRUE(OpenExecutionLog(folder_));
    CFile_Exception original(7, "File is blocked for reading");
    auto before = fs::file_size(log_);
    // The copy constructor is defaulted, so it copies the stored text without going through the
    // constructor that logs.
    CFile_Exception copy = original;
    EXPECT_EQ(copy.GetExceptionText(), original.GetExceptionText());
    EXPECT_EQ(fs::file_size(log_), before);
}

TEST_F(ExecutionLogTest, SecondOpenDoesNothing) {
    ASSERT_TRUE(OpenExecutionLog(folder_));
    auto size = fs::file_size(log_);
    EXPECT_TRUE(OpenExecutionLog(folder_));
    EXPECT_EQ(fs::file_size(log_), size);
}

TEST_F(ExecutionLogTest, UnwritableFolderGivesNoTraceButExceptionsStillThrow) {
    if (::geteuid() == 0) {
        // Root writes anywhere; a folder that does not exist stands for an unwritable one.
        fs::remove_all(folder_);
    } else {
        // Without the write permission no file can be created in the folder.
        fs::permissions(folder_, fs::perms::owner_read | fs::perms::owner_exec);
    }
    EXPECT_FALSE(OpenExecutionLog(folder_));
    EXPECT_FALSE(WriteExecutionLog("dropped"));
    // The constructor ignores the result of the write, so the exception arrives although its
    // record is dropped.
    EXPECT_THROW(throw CFile_Exception(6, "no folder"), CFile_Exception);
    EXPECT_FALSE(fs::exists(log_));
    // A failed open counts as opened until the trace is closed.
    EXPECT_TRUE(OpenExecutionLog(folder_));
    // The clean-up sets permissions on the folder and would throw if it were missing.
    fs::create_directories(folder_);
}

TEST_F(ExecutionLogTest, RecordsWrittenAfterCloseAreDropped) {
    ASSERT_TRUE(OpenExecutionLog(folder_));
    CloseExecutionLog();
    auto size = fs::file_size(log_);
    EXPECT_FALSE(WriteExecutionLog("late"));
    EXPECT_EQ(fs::file_size(log_), size);
}

TEST_F(ExecutionLogTest, ConcurrentRecordsNeverSplit) {
    ASSERT_TRUE(OpenExecutionLog(folder_));
    constexpr int kThreads = 8, kRecords = 200;
    // Bodies of one length, each behind a one-digit thread number, give every record the same
    // size, so a split or mixed record shows up as a wrong length.
    const std::string body(300, 'r');
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < kRecords; ++i) {
                WriteExecutionLog(std::to_string(t) + body);
            }
        });
    }
    for (auto& th : threads)
        th.join();
    std::istringstream lines(ReadAll(log_));
    std::string line;
    int records = 0;
    while (std::getline(lines, line)) {
        // Position 9 is the first character after the stamp and tab. The test leaves out the
        // separator, which has a hyphen there, and the blank line after it, which is too short.
        if (line.size() > 9 && line[9] != '-') {
            // Reading by line removes the LF but leaves the CR: 9 + 1 + 300 + 1 = 311 characters.
            ASSERT_EQ(line.size(), 9u + 1 + body.size() + 1) << line.substr(0, 40);
            ASSERT_EQ(line.back(), '\r');
            ++records;
        }
    }
    // All 8 * 200 = 1,600 records must be there, so none was lost or overwritten.
    EXPECT_EQ(records, kThreads * kRecords);
}

}  // namespace
}  // namespace Core
