/*
 * Checks the log by what it leaves on disk. A child process gets a scratch folder as its data
 * home, writes some lines and ends; the parent then lists and reads the files below that folder.
 * The body run in the child returns 0 for success, and the parent compares that number, while
 * contents, names and mode are checked in the parent. HasLinePrefix splits a line into its checked
 * prefix and the message, so cases can compare messages without knowing the time or thread id.
 */
#include "common/logger/logger.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/shell_folders/test_child_process.h"
#include "tests/support/test_scratch_folder.h"

// The logger is one per process and finds its folder once: every case runs in a child process
// of its own, and this program's own process never makes the logger.

namespace {

namespace fs = std::filesystem;
using Core::Testing::ScratchFolder;

// Sets the data home inside the child, before the body runs: the logger opens its file as soon as
// Instance() is first called, so a later change would not move it. The parent's environment stays
// as it was.
int InChild(const fs::path& data, const std::function<int()>& body) {
    return Platform::Testing::InChild([&] {
        ::setenv("XDG_DATA_HOME", data.c_str(), 1);
        return body();
    });
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// ^ThreadId = \d+ \d{4}-[A-Z][a-z]{2}-\d{2} \d{2}:\d{2}:\d{2}
bool HasLinePrefix(const std::string& line, std::string* message = nullptr) {
    // Walks the line with one index: the fixed start, a run of digits, one space, then the date
    // and time by pattern.
    constexpr std::string_view start = "ThreadId = ";
    if (line.compare(0, start.size(), start) != 0)
        return false;
    std::size_t i = start.size();
    const std::size_t digits = i;
    while (i < line.size() && IsDigit(line[i]))
        ++i;
    // No digits at all, or a line that ends after them, fails before the last operand reads a
    // character; that operand also steps past the space.
    if (i == digits || i >= line.size() || line[i++] != ' ')
        return false;
    // Here d stands for a digit, A for a capital and a for a small letter; other characters stand
    // for themselves. "2010-Jan-05 14:03:07 " fits, with the space that parts the time from the
    // message.
    const std::string pattern = "dddd-Aaa-dd dd:dd:dd ";
    // Checked once here, so the loop can index without a bound. A line with an empty message has
    // exactly this length and passes.
    if (line.size() < i + pattern.size())
        return false;
    for (char p : pattern) {
        const char c = line[i++];
        if ((p == 'd' && !IsDigit(c)) || (p == 'A' && !(c >= 'A' && c <= 'Z')) ||
            (p == 'a' && !(c >= 'a' && c <= 'z')) || (p != 'd' && p != 'A' && p != 'a' && c != p))
            return false;
    }
    // Set only on success: after a false return the caller's string still holds its earlier value.
    if (message != nullptr)
        *message = line.substr(i);
    return true;
}

// Splits on newlines, so a message that contains one comes back as two entries. An empty file
// gives no entries.
std::vector<std::string> Lines(const fs::path& file) {
    std::istringstream in(ScratchFolder::Read(file));
    std::vector<std::string> lines;
    std::string line;
    while (std::getline(in, line))
        lines.push_back(line);
    return lines;
}

// With the error code a missing folder gives an empty list instead of an exception, and the
// caller's check of the count reports it. Sorting is needed because directory order is
// unspecified.
std::vector<fs::path> LogFiles(const fs::path& folder) {
    std::vector<fs::path> files;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(folder, error))
        files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
}

TEST(Logger, ThreadsWriteWholeLinesIntoTheFileOfTheProcess) {
    ScratchFolder scratch;
    ASSERT_EQ(InChild(scratch.Path(),
                      [] {
                          std::vector<std::thread> threads;
                          for (int t = 0; t < 8; ++t) {
                              // The number is captured by value, since the loop goes on changing t
                              // while the threads run.
                              threads.emplace_back([t] {
                                  for (int i = 0; i < 10000; ++i)
                                      Logger::Instance().WriteLine(
                                          u"thread " + std::u16string(1, u'0' + t) + u" line");
                              });
                          }
                          for (std::thread& thread : threads)
                              thread.join();
                          return Logger::Instance().IsOpen() ? 0 : 1;
                      }),
              0);
    const std::vector<fs::path> files = LogFiles(scratch / "VOZ Uvozurir");
    ASSERT_EQ(files.size(), 1u);
    // A search from the back limited to position 0 is a test for how the name starts; the process
    // id that follows differs from run to run.
    EXPECT_EQ(files[0].filename().string().rfind("common_logger_tests_", 0), 0u);
    EXPECT_EQ(files[0].extension(), ".log");
    struct stat info {};
    ::stat(files[0].c_str(), &info);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    const std::vector<std::string> lines = Lines(files[0]);
    // 8 threads times 10,000 lines: a lost or split line changes the count.
    ASSERT_EQ(lines.size(), 80000u);
    std::size_t bad = 0;
    for (const std::string& line : lines) {
        std::string message;
        // "thread 3 line" has 13 characters: 7 for "thread ", one digit and 5 for " line". Two
        // lines mixed into one would miss this length or the prefix.
        if (!HasLinePrefix(line, &message) || message.size() != 13 ||
            message.compare(0, 7, "thread ") != 0)
            ++bad;
    }
    EXPECT_EQ(bad, 0u);
}

TEST(Logger, EachProcessHasItsOwnFile) {
    ScratchFolder scratch;
    // Both children use the same data folder, one after the other, so only the process id in the
    // name keeps their files apart.
    for (int i = 0; i < 2; ++i)
        ASSERT_EQ(InChild(scratch.Path(),
                          [] {
                              Logger::Instance().WriteLine(u"hello");
                              return 0;
                          }),
                  0);
    const std::vector<fs::path> files = LogFiles(scratch / "VOZ Uvozurir");
    ASSERT_EQ(files.size(), 2u);
    EXPECT_NE(files[0], files[1]);
}

TEST(Logger, AProcessMadeByForkLogsIntoAFileOfItsOwn) {
    ScratchFolder scratch;
    // The forked process gets another data home than its parent, which shows that it looks up the
    // folder again and does not just change the file name.
    const fs::path later = scratch / "later";
    ASSERT_EQ(InChild(scratch / "first",
                      [&] {
                          Logger::Instance().WriteLine(u"before the fork");
                          // The parent's logger is already open here, so the fork copies its
                          // descriptor and stored process id. That id no longer matches in the new
                          // process, which makes WriteLine close the copy and open a new file.
                          const int forked = InChild(later, [] {
                              Logger::Instance().WriteLine(u"in the forked process");
                              return Logger::Instance().IsOpen() ? 0 : 1;
                          });
                          // Closing the inherited descriptor in the forked process must leave this
                          // one open; the line proves it by landing in the first file.
                          Logger::Instance().WriteLine(u"after the fork");
                          // Passes the inner result on, so a failure in the forked process fails
                          // the outer check too.
                          return forked;
                      }),
              0);
    const std::vector<fs::path> first = LogFiles(scratch / "first/VOZ Uvozurir");
    const std::vector<fs::path> forked = LogFiles(later / "VOZ Uvozurir");
    ASSERT_EQ(first.size(), 1u);
    ASSERT_EQ(forked.size(), 1u);
    std::vector<std::string> messages[2];
    for (int i = 0; i < 2; ++i) {
        for (const std::string& line : Lines(i == 0 ? first[0] : forked[0])) {
            std::string message;
            EXPECT_TRUE(HasLinePrefix(line, &message)) << line;
            messages[i].push_back(message);
        }
    }
    EXPECT_EQ(messages[0], (std::vector<std::string>{"before the fork", "after the fork"}));
    EXPECT_EQ(messages[1], std::vector<std::string>{"in the forked process"});
}

TEST(Logger, LongAndMultiLineMessages) {
    ScratchFolder scratch;
    ASSERT_EQ(InChild(scratch.Path(),
                      [] {
                          // 10,000 bytes of three-byte characters: cut on a character boundary.
                          Logger::Instance().WriteLine(std::u16string(3334, u'\u20AC'));
                          // The logger does not escape the newline, so this one message takes two
                          // lines of the file and only the first of them has a prefix.
                          Logger::Instance().WriteLine(u"first\nsecond");
                          Logger::Instance().WriteLine(u"next");
                          return 0;
                      }),
              0);
    const std::vector<std::string> lines = Lines(LogFiles(scratch / "VOZ Uvozurir").at(0));
    // One line for the long message, two for the one with a newline, one for the last.
    ASSERT_EQ(lines.size(), 4u);
    std::string message;
    ASSERT_TRUE(HasLinePrefix(lines[0], &message));
    // Dividing and multiplying by 3 rounds the limit down to whole characters: 1365 of them, 4095
    // bytes.
    EXPECT_EQ(message.size(), 4095u / 3 * 3);
    EXPECT_TRUE(HasLinePrefix(lines[1], &message));
    EXPECT_EQ(message, "first");
    EXPECT_EQ(lines[2], "second");
    EXPECT_TRUE(HasLinePrefix(lines[3], &message));
    EXPECT_EQ(message, "next");
}

// Three states of the data folder: a plain file in the folder's place, a link in the log file's
// place, and nothing there yet. In the first two WriteLine must return quietly, so those bodies
// return 0 when the log is closed.
TEST(Logger, WithoutAFolderOrBehindALinkThereIsNoLog) {
    ScratchFolder scratch;
    // A plain file where the folder belongs.
    scratch.Write("plain/VOZ Uvozurir", "not a folder");
    EXPECT_EQ(InChild(scratch / "plain",
                      [] {
                          Logger::Instance().WriteLine(u"lost");
                          return Logger::Instance().IsOpen() ? 1 : 0;
                      }),
              0);
    EXPECT_EQ(ScratchFolder::Read(scratch / "plain/VOZ Uvozurir"), "not a folder");

    // A link at the log file's path: its target stays untouched.
    const fs::path target = scratch.Write("target.txt", "keep");
    fs::create_directories(scratch / "linked/VOZ Uvozurir");
    EXPECT_EQ(InChild(scratch / "linked",
                      [&] {
                          // The file name holds the child's own process id, so it can be built
                          // only in here, and the link must exist before the first call of
                          // Instance() opens the file. O_NOFOLLOW then makes that open fail.
                          const std::string name =
                              "common_logger_tests_" + std::to_string(::getpid()) + ".log";
                          fs::create_symlink(target, scratch / "linked/VOZ Uvozurir" / name);
                          Logger::Instance().WriteLine(u"lost");
                          return Logger::Instance().IsOpen() ? 1 : 0;
                      }),
              0);
    EXPECT_EQ(ScratchFolder::Read(target), "keep");

    // First use makes the folder.
    EXPECT_EQ(InChild(scratch / "fresh/deeper",
                      [] {
                          Logger::Instance().WriteLine(u"made");
                          return Logger::Instance().IsOpen() ? 0 : 1;
                      }),
              0);
    // Neither "fresh" nor "deeper" existed before: all missing levels of the path are made on the
    // way to the file.
    EXPECT_EQ(LogFiles(scratch / "fresh/deeper/VOZ Uvozurir").size(), 1u);
}

}  // namespace
