/*
 * Drives whole conversion jobs through a converter whose steps record what they are handed, then
 * checks page order, progress, events, stops and failures against those records. Documents are
 * made on the spot in a scratch folder, either by Ghostscript or object by object, and loaded
 * before the job is built. Nearly every test calls Run directly on the test's own thread, so
 * records and events are complete when it returns; the last test uses Start and has to wait for
 * the worker before it reads them. Hooks set on the converter must be in place before the run,
 * since the steps call them as they come.
 */
#include "convert/base_converter.h"

#include <gtest/gtest.h>

#include <atomic>
#include <exception>
#include <filesystem>
#include <functional>
#include <memory>
#include <random>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "convert/html_cell_text_param_analyser.h"
#include "convert/worker_dialogs.h"
#include "engine/document/model/document.h"
#include "engine/document/model/page.h"
#include "engine/syntax/parser/test_pdf_builder.h"
#include "platform/shell_folders/test_child_process.h"
#include "tests/support/polling.h"
#include "tests/support/test_scratch_folder.h"
#include "tests/support/tool_runner.h"

namespace Converter {
namespace {

namespace fs = std::filesystem;
using Core::Testing::ScratchFolder;

class Document final : public Core::Document {
public:
    bool RequestPassword() override { return true; }
};

// A file of `pages` pages through Ghostscript, each showing its number; with labels, pages 1 to
// 3 are numbered i, ii, iii and the others A-1, A-2, ... through the catalog's /PageLabels.
fs::path MakeFile(const ScratchFolder& scratch, const std::string& name, int pages, bool labels) {
    // Ghostscript starts a new page at every showpage, so the loop below fixes the page count.
    std::string ps = "%!PS\n/Helvetica findfont 24 scalefont setfont\n";
    if (labels) {
        // The keys 0 and 3 of the number tree are 0-based page indexes at which a numbering
        // begins: roman numerals from index 0, then the prefix "A-" with decimals that start again
        // at 1 from index 3.
        ps +=
            "[/_objdef {labels} /type /dict /OBJ pdfmark\n"
            "[{labels} <</Nums [0 <</S /r>> 3 <</S /D /P (A-)>>]>> /PUT pdfmark\n"
            "[{Catalog} <</PageLabels {labels}>> /PUT pdfmark\n";
    }
    for (int i = 1; i <= pages; ++i)
        ps += "72 700 moveto (Page " + std::to_string(i) + ") show showpage\n";
    const fs::path pdf = scratch / (name + ".pdf");
    // Without -dBATCH Ghostscript would stay at its prompt after the file, and without -dNOPAUSE
    // it would wait for a key after every page; either would hang the test.
    const auto made = CodecInterop::RunTool(
        scratch, {"gs", "-q", "-dBATCH", "-dNOPAUSE", "-dSAFER", "-sDEVICE=pdfwrite",
                  "-sOutputFile=" + pdf.string(), scratch.Write(name + ".ps", ps).string()});
    // An ASSERT cannot be used in a function that returns a value. The tool's error text is
    // reported here, and the callers then assert that the load succeeded.
    EXPECT_EQ(made.exitCode, 0) << made.err;
    return pdf;
}

// Records what the job hands it and what the job's progress reads at each step; each step
// can be given something to do.
class RecordingConverter final : public BaseConverter {
public:
    using BaseConverter::BaseConverter;

    // Has a default because Begin calls it unchecked, and calling an empty std::function throws.
    // The two hooks below may stay empty: their steps test them first.
    std::function<bool()> onBegin = [] { return true; };
    std::function<void(PageData&)> onPage;
    std::function<void()> onFinish;

    // The records are written without a lock on the thread that executes Run. Read them after Run
    // has returned, or after the worker has been waited for.
    std::vector<int32_t> processed;
    std::vector<std::u16string> statusTexts;
    std::vector<int> progressAtAnalyser;
    std::vector<int> progressAtPage;
    std::vector<int32_t> rotations;
    int analysers = 0;
    int finishes = 0;
    // Stays -1 when Finish is never reached, a value no progress reading gives.
    int progressAtFinish = -1;

protected:
    bool Begin() override { return onBegin(); }
    void ProcessPage(PageData& page) override {
        // Recorded before the hook runs, so a page whose hook throws still counts as processed.
        // The tests of failing pages rely on this.
        processed.push_back(page.pageIndex);
        statusTexts.push_back(GetStatusText());
        progressAtPage.push_back(GetProgress());
        if (onPage)
            onPage(page);
    }
    void Finish() override {
        ++finishes;
        // Read before the hook, so the value is the job's own and not one the hook has changed.
        progressAtFinish = GetProgress();
        if (onFinish)
            onFinish();
    }
    std::shared_ptr<Core::BaseCellTextParamAnalyser> CreateAnalyser() override {
        ++analysers;
        // The job asks for the analyser when the page is loaded and its tables are still to be
        // found, so this reading shows the load's share alone. A count of zero analysers shows
        // that no page got as far as its analysis.
        progressAtAnalyser.push_back(GetProgress());
        return std::make_shared<HtmlConverter::CellTextParamAnalyser>();
    }
};

// Counts the job's events.
class Events final : public ObserverGUI::Events::ChangeListener<ObserverGUI::ProgressModel>,
                     public ObserverGUI::Events::PropertyChangeListener<ObserverGUI::Future> {
public:
    explicit Events(BaseConverter& job) : job_(job) {
        job.AddChangeListener(*this);
        job.AddPropertyChangeListener(*this);
    }
    void StateChanged(ObserverGUI::Events::ChangeEvent<ObserverGUI::ProgressModel>&) override {
        ++changes;
        progress.push_back(job_.GetProgress());
    }
    void PropertyChange(
        ObserverGUI::Events::PropertyChangeEvent<ObserverGUI::Future>& event) override {
        // A stop's request is raised on the thread that calls Cancel and the completion on the one
        // that executes Run. In the threaded test these differ, so the list needs a lock.
        std::lock_guard lock(mutex);
        properties.push_back(event.GetProperty());
    }
    std::vector<int32_t> Properties() {
        // Hands out a copy made under the lock, which the caller can walk through without holding
        // it.
        std::lock_guard lock(mutex);
        return properties;
    }

    std::atomic<int> changes{0};
    std::vector<int> progress;

private:
    BaseConverter& job_;
    std::mutex mutex;
    std::vector<int32_t> properties;
};

class BaseConverterTest : public ::testing::Test {
protected:
    void Open(int pages, bool labels = false) {
        ASSERT_TRUE(document_.Load(MakeFile(scratch_, "file", pages, labels), {}));
    }
    // Declared before the document and therefore destroyed after it: the document is gone before
    // the folder that holds its file is.
    ScratchFolder scratch_;
    Document document_;
};

// The load's fifth gives 20, the tables' three tenths bring it to 50, and the writing's half to
// 100. The converter here never reports writing progress, so the 100 at Finish comes from the page
// being counted as done.
TEST_F(BaseConverterTest, AOnePageJobReadsTwentyAfterTheLoadFiftyAfterTheTablesAndAHundred) {
    Open(1);
    RecordingConverter job(&document_, {0});
    Events events(job);
    job.Run();
    EXPECT_EQ(job.progressAtAnalyser, std::vector<int>{20});
    EXPECT_EQ(job.progressAtPage, std::vector<int>{50});
    EXPECT_EQ(job.progressAtFinish, 100);
    EXPECT_EQ(job.GetProgress(), 100);
    EXPECT_EQ(job.statusTexts, std::vector<std::u16string>{u"\"1\" (Page 1  of  1) "});
    EXPECT_TRUE(job.IsDone());
    EXPECT_FALSE(job.IsCancelled());
    EXPECT_EQ(events.Properties(), std::vector<int32_t>{ObserverGUI::kCompleted});
}

TEST_F(BaseConverterTest, PagesRunInListOrderEachWithItsOwnLabelOrNumber) {
    struct Case {
        bool labels;
        std::vector<std::u16string> texts;
    };
    // With labels, index 4 is the second page of the range that starts at index 3, hence A-2;
    // index 1 is ii, and index 8 is 8 - 3 + 1 = 6, hence A-6. Without labels the text is the index
    // plus one: 5, 2, 9. The place in the job follows the list and not the file.
    const Case cases[] = {
        {true,
         {u"\"A-2\" (Page 1  of  3) ", u"\"ii\" (Page 2  of  3) ", u"\"A-6\" (Page 3  of  3) "}},
        {false, {u"\"5\" (Page 1  of  3) ", u"\"2\" (Page 2  of  3) ", u"\"9\" (Page 3  of  3) "}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.labels ? "labels" : "numbers");
        Document document;
        ASSERT_TRUE(
            document.Load(MakeFile(scratch_, c.labels ? "labels" : "plain", 10, c.labels), {}));
        // The list is out of file order on purpose: a job that sorted its pages would fail both
        // the order and the status texts.
        RecordingConverter job(&document, {4, 1, 8});
        job.Run();
        EXPECT_EQ(job.processed, (std::vector<int32_t>{4, 1, 8}));
        EXPECT_EQ(job.statusTexts, c.texts);
        // Between pages the page before is let go, the last one stays.
        EXPECT_FALSE(document.GetPageRepository().Find(4)->IsLoaded());
        EXPECT_FALSE(document.GetPageRepository().Find(1)->IsLoaded());
        EXPECT_TRUE(document.GetPageRepository().Find(8)->IsLoaded());
    }
}

TEST_F(BaseConverterTest, PagesChangedOrShownStayLoaded) {
    Open(4);
    // Indexes 0 and 1 each have one reason to stay loaded. Index 2 has none and shows that pages
    // are otherwise let go, while index 3 stays merely because it is the last of the list.
    document_.GetPageRepository().Find(0)->SetModified(true);
    document_.GetPageRepository().Find(1)->SetVisible(true);
    RecordingConverter job(&document_, {0, 1, 2, 3});
    job.Run();
    ASSERT_EQ(job.processed.size(), 4u);
    EXPECT_TRUE(document_.GetPageRepository().Find(0)->IsLoaded());
    EXPECT_TRUE(document_.GetPageRepository().Find(1)->IsLoaded());
    EXPECT_FALSE(document_.GetPageRepository().Find(2)->IsLoaded());
    EXPECT_TRUE(document_.GetPageRepository().Find(3)->IsLoaded());
}

// The stop is looked for after a page's load, not before it, so the first page is still loaded.
// Its 20 percent spread over three pages is 6.67, which reads as 6.
TEST_F(BaseConverterTest, AStopDuringBeginLoadsTheFirstPageAndAnalysesNone) {
    Open(3);
    RecordingConverter job(&document_, {0, 1, 2});
    Events events(job);
    job.onBegin = [&] {
        EXPECT_TRUE(job.Cancel());
        return true;
    };
    job.Run();
    EXPECT_TRUE(document_.GetPageRepository().Find(0)->IsLoaded());
    EXPECT_FALSE(document_.GetPageRepository().Find(1)->IsLoaded());
    EXPECT_EQ(job.analysers, 0);
    EXPECT_TRUE(job.processed.empty());
    // Finish is called even though no page was converted, so a converter must be able to complete
    // an output that holds nothing.
    EXPECT_EQ(job.finishes, 1);
    EXPECT_EQ(events.Properties(),
              (std::vector<int32_t>{ObserverGUI::kCancellationRequested, ObserverGUI::kCompleted}));
    // The load did move the progress, but load changes are not announced, so the count stays at
    // zero.
    EXPECT_EQ(events.changes, 0) << "no page was analysed";
    // The first page loaded, a fifth of one page in three.
    EXPECT_EQ(job.GetProgress(), 6);
}

TEST_F(BaseConverterTest, AStopDuringAPageEndsTheJobAfterIt) {
    Open(3);
    RecordingConverter job(&document_, {0, 1, 2});
    // The stop comes from inside the page step and does not interrupt it: index 1 is still
    // recorded as processed, and index 2 is never begun.
    job.onPage = [&](PageData& page) {
        if (page.pageIndex == 1)
            job.Cancel();
    };
    job.Run();
    EXPECT_EQ(job.processed, (std::vector<int32_t>{0, 1}));
    EXPECT_EQ(job.finishes, 1);
    EXPECT_TRUE(job.IsDone());
}

TEST_F(BaseConverterTest, ARefusedBeginEndsTheJobWithoutPagesOrFinish) {
    Open(2);
    RecordingConverter job(&document_, {0, 1});
    Events events(job);
    job.onBegin = [] { return false; };
    job.Run();
    EXPECT_TRUE(job.IsDone());
    // A refusal still raises the completion event, so whoever waits for the end of the job is
    // told.
    EXPECT_EQ(events.Properties(), std::vector<int32_t>{ObserverGUI::kCompleted});
    EXPECT_EQ(job.finishes, 0);
    EXPECT_EQ(job.analysers, 0);
    // Unlike a stop during Begin, a refusal ends the job before the first load.
    EXPECT_FALSE(document_.GetPageRepository().Find(0)->IsLoaded());
    // Once done, a further run does nothing.
    job.Run();
    EXPECT_EQ(events.Properties().size(), 1u);
}

TEST_F(BaseConverterTest, ACancelTwiceOrAfterTheEndIsRefusedAndRaisesNothing) {
    Open(1);
    {
        RecordingConverter job(&document_, {0});
        Events events(job);
        // A job that has not started yet accepts a stop. It is never run here, so the request is
        // its one event and no completion follows.
        EXPECT_TRUE(job.Cancel());
        EXPECT_FALSE(job.Cancel());
        EXPECT_EQ(events.Properties(), std::vector<int32_t>{ObserverGUI::kCancellationRequested});
    }
    RecordingConverter job(&document_, {0});
    Events events(job);
    job.Run();
    EXPECT_FALSE(job.Cancel());
    // The refused stop leaves the flag down, so a set flag means that the stop was accepted before
    // the job's end.
    EXPECT_FALSE(job.IsCancelled());
    EXPECT_EQ(events.Properties(), std::vector<int32_t>{ObserverGUI::kCompleted});
}

TEST_F(BaseConverterTest, SmallStepsAddUpUntilTheyMakeAWholeLevel) {
    Open(1);
    RecordingConverter job(&document_, {0});
    Events events(job);
    std::vector<int> announced;
    // The difference is measured from the last announced value, not from the previous call.
    // Measured from call to call, each step would be 0.4 and nothing would ever be announced.
    job.onPage = [&](PageData&) {
        // Loaded and analysed: level 50. Writing weighs a half, so 0.008 of the page moves the
        // level by 0.4.
        for (const float fraction : {0.008f, 0.016f, 0.024f, 0.032f, 0.040f, 0.048f}) {
            // The analysis has already raised changes of its own, so the count is compared across
            // the one call.
            const int before = events.changes;
            job.SetPageProgress(fraction);
            announced.push_back(events.changes - before);
        }
    };
    job.Run();
    // 50.4 and 50.8 stay unannounced, 51.2 is stored; then 51.6 and 52.0 are not a level
    // beyond it, 52.4 is.
    EXPECT_EQ(announced, (std::vector<int>{0, 0, 1, 0, 0, 1}));
}

TEST_F(BaseConverterTest, TheLevelOfManyPagesCountsPagesDoneWithoutScaling) {
    // 4 pages, 1 done, the second loaded (20 % of a page): level 1 + 20 / 4 = 6; its analysis
    // at 10 % adds 0.3 × 10 / 4 = 0.75 and waits, at 20 % the level is 7.5 and is announced.
    Open(4);
    RecordingConverter job(&document_, {0, 1, 2, 3});
    Events events(job);
    std::vector<int> announced;
    job.onPage = [&](PageData& page) {
        // Measures with exactly one page behind, which lets the expected level tell a plain count
        // of pages done (1) from their share of the job (25).
        if (page.pageIndex != 1)
            return;
        job.SetLoadProgress(1.0f);
        // The job left the analysis complete, a level of 1 + 50 / 4 = 13.5. Setting it back to 0
        // drops the level to 6, and that fall is announced too: a move in either direction counts.
        // This is the first 1 in the expected list.
        for (const float percent : {0.0f, 10.0f, 20.0f}) {
            const int before = events.changes;
            job.SetAnalysisProgress(percent);
            announced.push_back(events.changes - before);
        }
        // 4 pages, 1 done, loaded, analysed, half written: 43 %.
        job.SetAnalysisProgress(100.0f);
        // The page stands at 20 + 30 + 25 = 75 percent. The progress read is (100 + 75) / 4 =
        // 43.75, cut to 43, whereas the level used for announcing would be 1 + 75 / 4 = 19.75.
        // Within one page the two differ by a constant, so their steps are equal.
        job.SetPageProgress(0.5f);
        EXPECT_EQ(job.GetProgress(), 43);
    };
    job.Run();
    EXPECT_EQ(announced, (std::vector<int>{1, 0, 1}));
}

TEST_F(BaseConverterTest, ShouldSaveAsksOnlyAfterAStop) {
    Open(1);
    struct Case {
        bool cancel;
        bool ask;
        int32_t answer;
        bool kept;
        size_t questions;
    };
    // In the rows without a question the scripted answer contradicts the expected result: No where
    // the output is kept, Yes where it is dropped. An answer used by mistake would therefore show.
    const Case cases[] = {
        {false, true, 7, true, 0},
        {true, false, 6, false, 0},
        {true, true, 6, true, 1},
        {true, true, 7, false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.cancel << c.ask << c.answer);
        auto answerer = std::make_shared<ScriptedAnswerer>();
        answerer->SetAnswer(5452, c.answer);
        RecordingConverter job(&document_, {0});
        job.SetDialogs(answerer);
        if (c.cancel)
            job.Cancel();
        // The job is never run: whether a stop was accepted is all that the decision takes from
        // it.
        EXPECT_EQ(job.ShouldSave(c.ask), c.kept);
        const std::vector<WorkerMessage> asked = answerer->GetMessages();
        // Asserted rather than expected, because the checks below index into the list.
        ASSERT_EQ(asked.size(), c.questions);
        if (asked.empty())
            continue;
        EXPECT_EQ(asked[0].caption, u"Vorla PDF");
        EXPECT_EQ(asked[0].text, u"Do you want to save completed conversion?");
        EXPECT_EQ(asked[0].icon, 2);
        ASSERT_EQ(asked[0].buttons.size(), 2u);
        EXPECT_EQ(asked[0].buttons[0].result, 6);
        EXPECT_EQ(asked[0].buttons[0].label, u"Yes");
        EXPECT_EQ(asked[0].buttons[1].result, 7);
        EXPECT_EQ(asked[0].buttons[1].label, u"No");
    }
}

TEST_F(BaseConverterTest, WhatAStepThrowsIsLoggedAndTheJobGoesOnToItsEnd) {
    Open(3);
    const fs::path data = scratch_ / "data";
    fs::create_directories(data);
    // The log is made once per process, in the folder of the process's environment.
    const int result = Platform::Testing::InChild([&] {
        ::setenv("XDG_DATA_HOME", data.c_str(), 1);
        // A start that throws counts as refused.
        RecordingConverter refused(&document_, {0});
        // The return type has to be written out: a body that only throws would be deduced as void,
        // which does not convert to a function returning bool.
        refused.onBegin = []() -> bool { throw std::runtime_error("no output"); };
        refused.Run();
        // The child answers through its result: 2 when the refused job misbehaved, 1 for the
        // second job, 0 when both did as expected.
        if (!refused.IsDone() || refused.finishes != 0 || refused.analysers != 0)
            return 2;
        // Index 7 is not a page of the file: skipped as well.
        RecordingConverter job(&document_, {0, 1, 7, 2});
        job.onPage = [](PageData& page) {
            if (page.pageIndex == 1)
                throw std::runtime_error("broken page");
        };
        job.onFinish = [] { throw std::logic_error("broken end"); };
        job.Run();
        // Index 1 is among the processed because it is recorded before it throws; index 7 never
        // reaches the converter. Both still count as pages behind, so the progress ends at 100.
        const bool ok = job.processed == std::vector<int32_t>{0, 1, 2} && job.IsDone() &&
                        job.finishes == 1 && job.GetProgress() == 100;
        return ok ? 0 : 1;
    });
    EXPECT_EQ(result, 0);
    std::vector<std::string> lines;
    // Every regular file below the folder is read, so the test depends on neither the log's name
    // nor its subfolder.
    for (const auto& entry : fs::recursive_directory_iterator(data)) {
        if (!entry.is_regular_file())
            continue;
        std::istringstream in(ScratchFolder::Read(entry.path()));
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
    }
    // One line per failure, in the order they happened: the refused start, then index 1, index 7
    // and the end of the second job.
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_NE(lines[0].find("Error in converter: the start: no output"), std::string::npos)
        << lines[0];
    EXPECT_NE(lines[1].find("page index 1: broken page"), std::string::npos) << lines[1];
    EXPECT_NE(lines[2].find("page index 7: the document has no such page"), std::string::npos)
        << lines[2];
    EXPECT_NE(lines[3].find("the end: broken end"), std::string::npos) << lines[3];
}

// The message of each failure held.
std::vector<std::string> Reasons(const std::vector<BaseConverter::LeftOutPage>& pages) {
    std::vector<std::string> reasons;
    for (const BaseConverter::LeftOutPage& page : pages) {
        try {
            // Rethrowing is the way to get at the message behind an exception_ptr. The pointer
            // must not be null, and a failure not derived from std::exception would pass through
            // to the caller.
            std::rethrow_exception(page.failure);
        } catch (const std::exception& failure) {
            reasons.push_back(failure.what());
        }
    }
    return reasons;
}

TEST_F(BaseConverterTest, PagesLeftOutAreToldByNumberAtTheEndAndTheOthersConverted) {
    // The middle page's resources are the number 42: it cannot be loaded.
    Core::Testing::PdfBuilder pdf;
    pdf.Object(1, "<< /Type /Catalog /Pages 2 0 R >>");
    pdf.Object(2, "<< /Type /Pages /Kids [3 0 R 4 0 R 5 0 R] /Count 3 >>");
    // Objects 3, 4 and 5 are the pages at indexes 0, 1 and 2, so object 4 with the unusable
    // resources is index 1.
    for (uint32_t page : {3u, 4u, 5u}) {
        pdf.Object(page, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Resources " +
                             std::string(page == 4 ? "6 0 R" : "<< >>") + " >>");
    }
    pdf.Object(6, "42");
    // The trailer's /Size is the highest object number plus one: six objects give 7.
    ASSERT_TRUE(document_.Load(
        scratch_.Write("middle.pdf", pdf.Finish(pdf.Xref(pdf.Objects(), "/Size 7 /Root 1 0 R"))),
        {}));
    auto answerer = std::make_shared<ScriptedAnswerer>();
    // Index 7 is no page of the file; page 3 (index 2) fails in the converter's hands.
    RecordingConverter job(&document_, {0, 1, 7, 2});
    job.SetDialogs(answerer);
    job.onPage = [](PageData& page) {
        if (page.pageIndex == 2)
            throw std::runtime_error("broken page");
    };
    // Starts at a number that cannot pass for the expected zero, so a Finish that never ran fails
    // the check as well.
    size_t messagesAtFinish = 99;
    job.onFinish = [&] { messagesAtFinish = answerer->GetMessages().size(); };
    job.Run();

    // Index 2 was loaded and handed over before it failed, so it is both processed and left out.
    // Indexes 1 and 7 failed earlier and appear only among the left out.
    EXPECT_EQ(job.processed, (std::vector<int32_t>{0, 2}));
    const std::vector<BaseConverter::LeftOutPage> left = job.GetLeftOutPages();
    ASSERT_EQ(left.size(), 3u);
    EXPECT_EQ(left[0].pageIndex, 1);
    EXPECT_FALSE(left[0].loaded);
    EXPECT_EQ(left[1].pageIndex, 7);
    EXPECT_FALSE(left[1].loaded);
    EXPECT_EQ(left[2].pageIndex, 2);
    EXPECT_TRUE(left[2].loaded);
    const std::vector<std::string> reasons = Reasons(left);
    EXPECT_NE(reasons[0].find("Reference is not Dictionary"), std::string::npos) << reasons[0];
    EXPECT_EQ(reasons[1], "the document has no such page");
    EXPECT_EQ(reasons[2], "broken page");
    // Told once, after the output was completed, with the pages' numbers.
    EXPECT_EQ(messagesAtFinish, 0u);
    const std::vector<WorkerMessage> told = answerer->GetMessages();
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0].caption, u"Vorla PDF");
    // The numbers are the indexes plus one, in the order met and not sorted: 1, 7, 2 become 2, 8,
    // 3. Index 7 is named although the file has no such page.
    EXPECT_EQ(told[0].text, u"An error occurred during conversion of page 2, 8, 3");
    EXPECT_EQ(told[0].icon, 2);
    // A single button: this is a notice, and the output is already complete whatever the user
    // does.
    ASSERT_EQ(told[0].buttons.size(), 1u);

    // A job that converts every page tells nothing.
    auto quiet = std::make_shared<ScriptedAnswerer>();
    // Index 2 converts this time because its earlier failure came from the hook, which this job
    // does not have.
    RecordingConverter whole(&document_, {0, 2});
    whole.SetDialogs(quiet);
    whole.Run();
    EXPECT_TRUE(whole.GetLeftOutPages().empty());
    EXPECT_TRUE(quiet->GetMessages().empty());
}

// With no pages there is neither a count to divide by nor a page to name, so the progress is 0 and
// the text empty. The run still goes from Begin straight to Finish.
TEST_F(BaseConverterTest, AnEmptyListReadsNoProgress) {
    Open(1);
    RecordingConverter job(&document_, {});
    EXPECT_EQ(job.GetProgress(), 0);
    EXPECT_EQ(job.GetStatusText(), u"");
    job.Run();
    EXPECT_TRUE(job.IsDone());
    EXPECT_EQ(job.finishes, 1);
}

// Stops asked from another thread at random moments of a 50-page job: the job ends once,
// having converted a prefix of its pages, with one completion event.
TEST(BaseConverterThreads, StopsFromAnotherThreadEndTheJobOnce) {
    ScratchFolder scratch;
    Document document;
    ASSERT_TRUE(document.Load(MakeFile(scratch, "fifty", 50, false), {}));
    std::vector<int32_t> pages;
    for (int32_t i = 0; i < 50; ++i)
        pages.push_back(i);
    // The fixed seed gives the same eight delays on every run of the test, so what varies is the
    // scheduling of the threads.
    std::mt19937 random(20240611);
    for (int round = 0; round < 8; ++round) {
        SCOPED_TRACE(round);
        RecordingConverter job(&document, pages);
        Events events(job);
        // From 0 to just under 40 milliseconds, so that stops can fall at different stages of a
        // job.
        const auto delay = std::chrono::microseconds(random() % 40000);
        job.Start();
        std::thread stopper([&] {
            // The stop comes at a moment of the run drawn at random: the time is the test's
            // input, not a wait for the job.
            std::this_thread::sleep_for(delay);
            // The result is not checked: a stop that comes after the job's end is rightly refused.
            job.Cancel();
            // Read while the job runs on.
            (void)job.GetProgress();
            (void)job.GetStatusText();
        });
        stopper.join();
        // Done is set on the worker before its thread has ended, so seeing it does not yet allow
        // the converter's unlocked records to be read. The Start that follows joins the worker
        // first.
        ASSERT_TRUE(Polling::Holds([&] { return job.IsDone(); }, "done", std::chrono::seconds(60)));
        job.Start();  // waits for the worker; a done job's new run returns at once
        const std::vector<int32_t> properties = events.Properties();
        ASSERT_FALSE(properties.empty());
        // The list holds the completion alone, or a request followed by it. A request raised after
        // the end would make the last entry something else.
        EXPECT_EQ(properties.back(), ObserverGUI::kCompleted);
        EXPECT_EQ(std::count(properties.begin(), properties.end(), ObserverGUI::kCompleted), 1);
        EXPECT_EQ(job.finishes, 1);
        // The length is left open, as it depends on when the stop came. What must hold is that the
        // pages run from 0 upwards without a gap or a repeat.
        for (size_t i = 0; i < job.processed.size(); ++i)
            EXPECT_EQ(job.processed[i], static_cast<int32_t>(i));
    }
}

}  // namespace
}  // namespace Converter
