/*
 * Runs the folder watcher against real files in a scratch folder. Most tests start a notifier
 * whose callbacks feed a mutex-guarded recorder, list some files, change them and block until the
 * recorder has counted enough passes; only then do they read what was reported. To show that
 * something is not reported, a second "witness" file is changed last, and its report proves that a
 * pass has run. Two tests keep the thread out of the result, one by building the list alone, the
 * other by watching a folder that does not hold the file and calling the pass itself.
 */
#include "engine/document/structure/file_change_notifier.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/support/test_scratch_folder.h"

namespace Core {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

// Collects the callbacks of the watcher's thread.
class Recorder {
public:
    // Runs on the watcher's thread. The name is narrowed unit by unit, so the names in these tests
    // have to be ASCII; a change is kept as, for example, "sheet.ods=Budget".
    void Changed(const fs::path& path, const std::u16string& name) {
        std::lock_guard<std::mutex> guard(lock_);
        changes_.push_back(path.filename().string() + "=" + std::string(name.begin(), name.end()));
    }
    void Updated() {
        std::lock_guard<std::mutex> guard(lock_);
        // A pass makes this call after its file-changed calls, so once the count rises, the
        // changes of that pass are already in the list.
        ++updates_;
        signal_.notify_all();
    }
    // Waits (bounded) until `count` passes reported changes.
    bool WaitForUpdates(int count) {
        std::unique_lock<std::mutex> guard(lock_);
        // The condition is tested before sleeping too, so a pass that ended before the wait began
        // still counts. The count is never reset: a test's second wait has to ask for 2.
        return signal_.wait_for(guard, 20s, [&] { return updates_ >= count; });
    }
    std::vector<std::string> Changes() {
        std::lock_guard<std::mutex> guard(lock_);
        // Hands out a copy, because the watcher's thread may append as soon as the lock is
        // released.
        return changes_;
    }

private:
    std::mutex lock_;
    std::condition_variable signal_;
    std::vector<std::string> changes_;
    int updates_ = 0;
};

// Replaces the file the way editors save: a new file, its time stamp already moved by whole
// seconds from the old one, renamed into place, so that no pass sees a half-made change.
void Touch(const fs::path& path, std::string_view bytes, std::chrono::seconds shift) {
    // The new time is built from the file's own old time, not from the clock: a file written a
    // moment ago could otherwise get a time within the same second. A missing file starts from
    // now.
    const auto before =
        fs::exists(path) ? fs::last_write_time(path) : fs::file_time_type::clock::now();
    // The new file is written and stamped in a folder of its own, so the watched folder sees just
    // the rename, which carries the final time with it.
    Testing::ScratchFolder staging;
    fs::path fresh = staging.Write("fresh", bytes);
    fs::last_write_time(fresh, before + shift);
    fs::rename(fresh, path);
}

// The callbacks hold a pointer to the fixture, so a notifier has to end before it does. The tests
// keep theirs in a local variable, whose destruction joins the thread.
class FileChangeNotifierTest : public ::testing::Test {
protected:
    std::unique_ptr<FileChangeNotifier> Start() {
        return std::make_unique<FileChangeNotifier>(
            scratch_.Path(), [this] { recorder_.Updated(); },
            [this](const fs::path& path, const std::u16string& name) {
                recorder_.Changed(path, name);
            });
    }

    Testing::ScratchFolder scratch_;
    Recorder recorder_;
};

TEST_F(FileChangeNotifierTest, ReportsAFileChangedByAnotherWriterOncePerChange) {
    fs::path file = scratch_.Write("sheet.ods", "one");
    auto notifier = Start();
    // Listing has to come before the change: it stores the file's current time, and a file listed
    // afterwards would show no difference.
    notifier->AddWatch(file, u"Budget");
    Touch(file, "two", 5s);
    ASSERT_TRUE(recorder_.WaitForUpdates(1));
    EXPECT_EQ(recorder_.Changes(), (std::vector<std::string>{"sheet.ods=Budget"}));

    FileChangeNotifier::WaitChange::WatchEntry entry;
    ASSERT_TRUE(notifier->GetWaitChange()->GetEntry(file, entry));
    // The stored time is moved on before the files-updated callback runs, so after the wait it
    // must already equal the file's.
    EXPECT_EQ(entry.lastWriteTime, FileChangeNotifier::LastWriteSeconds(file));

    // A pass in which nothing differs calls neither callback.
    notifier->GetWaitChange()->CheckChanges();
    EXPECT_EQ(recorder_.Changes().size(), 1u);
}

TEST_F(FileChangeNotifierTest, AddingAListedPathKeepsItsEntry) {
    fs::path file = scratch_.Write("a.txt", "x");
    // The list alone, without a watching thread that would take the new time itself.
    FileChangeNotifier::WaitChange list(
        -1, -1, [] {}, [](const fs::path&, const std::u16string&) {});
    list.AddWatch(file, u"first");
    const int64_t time = FileChangeNotifier::LastWriteSeconds(file);
    // With the file 3 seconds newer, an entry replaced by the second call would show in its time
    // as well as in its name.
    fs::last_write_time(file, fs::last_write_time(file) + 3s);
    list.AddWatch(file, u"second");
    FileChangeNotifier::WaitChange::WatchEntry entry;
    ASSERT_TRUE(list.GetEntry(file, entry));
    EXPECT_EQ(entry.name, u"first");
    EXPECT_EQ(entry.lastWriteTime, time);
}

TEST_F(FileChangeNotifierTest, MissingFilesAreSkippedUntilTheyComeBack) {
    fs::path gone = scratch_ / "gone.txt";
    fs::path witness = scratch_.Write("witness.txt", "w");
    auto notifier = Start();
    notifier->AddWatch(gone, u"gone");  // listed with time 0
    notifier->AddWatch(witness, u"witness");
    Touch(witness, "w2", 4s);
    ASSERT_TRUE(recorder_.WaitForUpdates(1));
    // The stored 0 alone would count as a difference; the missing file is passed over because its
    // existence is checked before any time is compared.
    EXPECT_EQ(recorder_.Changes(), (std::vector<std::string>{"witness.txt=witness"}));

    // No shift is needed: the path does not exist, so the file is stamped with the present time,
    // which differs from the stored 0.
    Touch(gone, "back", 0s);
    ASSERT_TRUE(recorder_.WaitForUpdates(2));
    EXPECT_EQ(recorder_.Changes().back(), "gone.txt=gone");
}

TEST_F(FileChangeNotifierTest, WritesWithinTheStoredSecondAreNotReported) {
    fs::path file = scratch_.Write("same.txt", "x");
    fs::path witness = scratch_.Write("witness.txt", "w");
    auto notifier = Start();
    // Both at a whole second, so that a shift below a second stays within it.
    const auto base = std::chrono::floor<std::chrono::seconds>(fs::last_write_time(file));
    fs::last_write_time(file, base);
    notifier->AddWatch(file, u"same");
    notifier->AddWatch(witness, u"witness");
    // Times are floored to seconds before they are compared: if the base is second 100, then 100.3
    // gives 100 again, equal to the stored time.
    fs::last_write_time(file, base + 300ms);
    // Changed last, so the pass that reports the witness also looks at the other file, whose new
    // time is already set.
    Touch(witness, "w2", 6s);
    ASSERT_TRUE(recorder_.WaitForUpdates(1));
    EXPECT_EQ(recorder_.Changes(), (std::vector<std::string>{"witness.txt=witness"}));
}

TEST_F(FileChangeNotifierTest, RemovedWatchesAreNotReported) {
    fs::path removed = scratch_.Write("removed.txt", "r");
    fs::path witness = scratch_.Write("witness.txt", "w");
    auto notifier = Start();
    notifier->AddWatch(removed, u"removed");
    notifier->AddWatch(witness, u"witness");
    notifier->RemoveWatch(removed);
    Touch(removed, "r2", 7s);
    Touch(witness, "w2", 7s);
    ASSERT_TRUE(recorder_.WaitForUpdates(1));
    EXPECT_EQ(recorder_.Changes(), (std::vector<std::string>{"witness.txt=witness"}));
}

TEST_F(FileChangeNotifierTest, ACallbackThatThrowsIsReportedAgainOnTheNextPass) {
    // The file lies outside the watched folder, so only the passes run here check it.
    fs::create_directory(scratch_ / "watched");
    fs::path file = scratch_.Write("b.txt", "x");
    int calls = 0;
    // The empty files-updated callback is allowed; a pass tests it before calling.
    FileChangeNotifier notifier(scratch_ / "watched", nullptr,
                                [&](const fs::path&, const std::u16string&) {
                                    if (++calls == 1) {
                                        throw std::runtime_error("busy");
                                    }
                                });
    notifier.AddWatch(file, u"b");
    fs::last_write_time(file, fs::last_write_time(file) + 9s);
    // The first pass calls and fails, so the old time stays; the second finds the same difference,
    // succeeds and stores the new time; the third finds nothing. The calls thus go 1, 2, 2.
    notifier.GetWaitChange()->CheckChanges();
    EXPECT_EQ(calls, 1);
    notifier.GetWaitChange()->CheckChanges();
    EXPECT_EQ(calls, 2);
    notifier.GetWaitChange()->CheckChanges();
    EXPECT_EQ(calls, 2);
}

TEST_F(FileChangeNotifierTest, StopsPromptlyAndRefusesAMissingFolder) {
    // Repeated because the stop request may come before or after the thread starts to wait. Either
    // way it ends, since the event stays signalled until read and the thread does not read it.
    for (int i = 0; i < 20; ++i) {
        auto notifier = Start();
        notifier.reset();  // the thread is waiting; destruction must wake and join it
    }
    EXPECT_THROW(FileChangeNotifier(scratch_ / "no-such-folder", nullptr, nullptr),
                 std::runtime_error);
    // The same failure once more, for its message, which the check above does not look at.
    try {
        FileChangeNotifier notifier(scratch_ / "no-such-folder", nullptr, nullptr);
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "Create directory change notification failed");
    }
}

}  // namespace
}  // namespace Core
