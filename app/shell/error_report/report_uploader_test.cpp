#include "app/shell/error_report/report_uploader.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <thread>

#include "app/shell/error_report/report_test_support.h"
#include "app/shell/error_report/upload_worker.h"
#include "tests/support/test_scratch_folder.h"

namespace {

using ErrorReport::ReportUploader;
using ErrorReport::UploadWorker;

TEST(ReportUploadProgress, ThePercentageIsTruncatedAndZeroWithoutATotal) {
    EXPECT_EQ(ReportUploader::Percentage(0, 0), 0);
    EXPECT_EQ(ReportUploader::Percentage(200, 50), 25);
    EXPECT_EQ(ReportUploader::Percentage(3, 2), 66);
    EXPECT_EQ(ReportUploader::Percentage(1000, 1000), 100);
}

TEST(ReportUploadProgress, WithoutABugNumberNothingIsSentNorFinished) {
    int finished = 0;
    ReportUploader uploader(
        "https://127.0.0.1:1/AttachManager.ashx", -1, nullptr, [&] { ++finished; }, nullptr);
    EXPECT_FALSE(uploader.Upload({u"/nonexistent.pdf"}));
    EXPECT_EQ(finished, 0);
}

class ReportUpload : public ::testing::Test {
protected:
    void SetUp() override {
        if (!stub_.Ready())
            GTEST_SKIP() << "openssl or python3 is missing";
        settings_ = ReportTesting::Settings(stub_);
        stub_.SetAnswer(200, 0, "ok");
    }

    std::u16string File(const std::string& name, const std::string& content) {
        return scratch_.Write(name, content).u16string();
    }

    Core::Testing::ScratchFolder scratch_;
    UpdateTesting::UpdateStub stub_{scratch_ / "stub"};
    ErrorReport::ServiceSettings settings_;
};

TEST_F(ReportUpload, TheFormHoldsEachFileItsNameAndSubmitThenTheBugAndProduct) {
    std::string first = "%PDF-1.4\n";
    for (int i = 0; i < 256; ++i)
        first += static_cast<char>(i);
    const std::u16string a = File("a.pdf", first);
    const std::u16string b = File("\xc3\xa9t\xc3\xa9.pdf", "%PDF-1.7 second");
    int finished = 0;
    std::vector<int32_t> seen;
    ReportUploader uploader(
        settings_.uploadAddress, 42, [&](int32_t percent) { seen.push_back(percent); },
        [&] { ++finished; }, [] { return false; }, settings_);
    EXPECT_TRUE(uploader.Upload({a, b}));
    EXPECT_EQ(finished, 1);
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.front(), 0);
    EXPECT_EQ(seen.back(), 100);

    const ReportTesting::Request request = ReportTesting::Split(stub_.Raw(1));
    EXPECT_EQ(request.path, "/AttachManager.ashx");
    EXPECT_EQ(request.contentType.rfind("multipart/form-data; boundary=", 0), 0u);
    const std::vector<ReportTesting::Part> parts = ReportTesting::Parts(request);
    ASSERT_EQ(parts.size(), 8u);
    const char* names[] = {"sendfile[]", "filename", "submit", "sendfile[]",
                           "filename",   "submit",   "bugId",  "productName"};
    for (size_t i = 0; i < parts.size(); ++i)
        EXPECT_EQ(parts[i].name, names[i]) << i;
    EXPECT_EQ(parts[0].content, first);
    EXPECT_EQ(parts[0].fileName, "a.pdf");
    EXPECT_EQ(parts[1].content, "a.pdf");
    EXPECT_EQ(parts[2].content, "send");
    EXPECT_EQ(parts[3].content, "%PDF-1.7 second");
    EXPECT_EQ(parts[4].content, "\xc3\xa9t\xc3\xa9.pdf");
    EXPECT_EQ(parts[6].content, "42");
    EXPECT_EQ(parts[7].content, "PDF");
}

TEST_F(ReportUpload, AnEmptyListSendsOnlyTheBugAndProduct) {
    ReportUploader uploader(settings_.uploadAddress, 7, nullptr, nullptr, nullptr, settings_);
    EXPECT_TRUE(uploader.Upload({}));
    const std::vector<ReportTesting::Part> parts =
        ReportTesting::Parts(ReportTesting::Split(stub_.Raw(1)));
    ASSERT_EQ(parts.size(), 2u);
    EXPECT_EQ(parts[0].name, "bugId");
    EXPECT_EQ(parts[0].content, "7");
    EXPECT_EQ(parts[1].name, "productName");
}

TEST_F(ReportUpload, FailuresAreReportedAndCompletionIsAlwaysSignalled) {
    const std::u16string a = File("a.pdf", "%PDF-1.4 a");
    struct Case {
        const char* what;
        std::string address;
        std::vector<std::u16string> files;
    };
    stub_.SetAnswer(500, 0, "no");
    const Case cases[] = {
        {"HTTP 500", settings_.uploadAddress, {a}},
        {"a file that cannot be read", settings_.uploadAddress, {u"/nonexistent/x.pdf"}},
        {"plain http", "http" + settings_.uploadAddress.substr(5), {a}},
        {"no address", "", {a}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        int finished = 0;
        ReportUploader uploader(
            c.address, 5, nullptr, [&] { ++finished; }, nullptr, settings_);
        EXPECT_FALSE(uploader.Upload(c.files));
        EXPECT_EQ(finished, 1);
    }
}

TEST_F(ReportUpload, ACancelledTransferEndsAsAbortedAndFinishes) {
    const std::u16string a = File("a.pdf", std::string(100000, 'x'));
    int finished = 0;
    ReportUploader uploader(
        settings_.uploadAddress, 5, nullptr, [&] { ++finished; }, [] { return true; }, settings_);
    EXPECT_TRUE(uploader.Upload({a}));
    EXPECT_EQ(finished, 1);
}

// Counts the worker's events.
class Listener : public ObserverGUI::Events::PropertyChangeListener<ObserverGUI::Future> {
public:
    void PropertyChange(
        ObserverGUI::Events::PropertyChangeEvent<ObserverGUI::Future>& event) override {
        (event.GetProperty() == ObserverGUI::kCompleted ? completed : cancelled)++;
    }
    std::atomic<int> completed{0};
    std::atomic<int> cancelled{0};
};

TEST_F(ReportUpload, TheWorkerRunsToDoneAndCancelAnswersFalseTheSecondTime) {
    const std::vector<std::u16string> files = {File("a.pdf", "%PDF-1.4 a")};
    UploadWorker worker(files, 9, settings_.uploadAddress, settings_);
    Listener listener;
    worker.AddPropertyChangeListener(listener);
    worker.Start();
    EXPECT_TRUE(worker.Succeeded());
    EXPECT_TRUE(worker.IsDone());
    EXPECT_EQ(worker.GetProgress(), 100);
    EXPECT_EQ(listener.completed, 1);
    EXPECT_TRUE(worker.Cancel());
    EXPECT_FALSE(worker.Cancel());
    EXPECT_TRUE(worker.IsCancelled());
    EXPECT_EQ(listener.cancelled, 1);
}

TEST_F(ReportUpload, AWorkerOnAServerError) {
    stub_.SetAnswer(500, 0, "no");
    const std::vector<std::u16string> files = {File("a.pdf", "%PDF-1.4 a")};
    UploadWorker worker(files, 9, settings_.uploadAddress, settings_);
    worker.Start();
    EXPECT_FALSE(worker.Succeeded());
    EXPECT_TRUE(worker.IsDone());
}

TEST_F(ReportUpload, UploadWorkerThreadsCancelThenANewWorkerAndTheOldOnesEndAtOnce) {
    // The server takes its time to answer, so the first worker is cancelled mid-transfer.
    stub_.SetAnswer(200, 1, "ok");
    const std::vector<std::u16string> files = {File("a.pdf", std::string(200000, 'y'))};
    auto first = std::make_unique<UploadWorker>(files, 1, settings_.uploadAddress, settings_);
    first->Start();
    EXPECT_TRUE(first->Cancel());
    auto second = std::make_unique<UploadWorker>(files, 2, settings_.uploadAddress, settings_);
    second->Start();
    // A new start of the same worker waits for its earlier thread.
    first->Start();
    std::thread destroyer([&] { first.reset(); });
    destroyer.join();
    EXPECT_TRUE(second->Succeeded());
    EXPECT_TRUE(second->IsDone());
}

}  // namespace
