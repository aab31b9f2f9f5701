#include "app/panes/search_pane/search_report_relay.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/document/model/caret.h"
#include "engine/document/model/test_document.h"

namespace {

using namespace std::chrono_literals;

// The GUI thread's queue: calls posted from the search thread wait here until the test, playing
// the GUI thread, runs them.
class GuiQueue {
public:
    SearchReportRelay::Post Post() {
        return [this](std::function<void()> call) {
            std::lock_guard lock(mutex_);
            calls_.push_back(std::move(call));
            ++posted_;
            changed_.notify_all();
        };
    }
    // Waits until that many calls were posted in all; false after the time-out.
    bool WaitForPosted(size_t count, std::chrono::seconds limit) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, limit, [&] { return posted_ >= count; });
    }
    size_t Run() {
        std::deque<std::function<void()>> calls;
        {
            std::lock_guard lock(mutex_);
            calls.swap(calls_);
        }
        for (auto& call : calls)
            call();
        return calls.size();
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<std::function<void()>> calls_;
    size_t posted_ = 0;
};

// What the pane would show, told by the relay's handlers on the "GUI thread".
struct Shown {
    std::vector<std::string> pages;
    std::vector<uint64_t> ends;
    int summaries = 0;
    size_t hits = 0;
};

// Waits until the caret's search has run to its end.
bool WaitForEnd(Core::CCaret& caret) {
    const auto limit = std::chrono::steady_clock::now() + 60s;
    while (caret.IsSearching() && std::chrono::steady_clock::now() < limit)
        std::this_thread::sleep_for(5ms);
    return !caret.IsSearching();
}

class SearchReportRelayTest : public Core::Testing::DocumentTest {
protected:
    // Pages of manual-like text: forty lines each, "alpha" on the pages given.
    std::unique_ptr<Core::Testing::TestDocument> Pages(int count, const std::vector<int>& alpha) {
        std::map<uint32_t, std::string> objects;
        std::string kids;
        for (int i = 0; i < count; ++i)
            kids += std::to_string(10 + 2 * i) + " 0 R ";
        objects[1] = "<< /Type /Catalog /Pages 2 0 R >>";
        objects[2] = "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(count) +
                     " /MediaBox [0 0 612 792] /Resources << /Font << /F1 3 0 R >> >> >>";
        objects[3] = "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>";
        for (int i = 0; i < count; ++i) {
            std::string content = "BT /F1 10 Tf 72 740 Td 12 TL ";
            for (int line = 0; line < 40; ++line)
                content += "(The shell reads commands from its input and runs them line " +
                           std::to_string(line) + ") '\n";
            for (int page : alpha)
                if (page == i)
                    content += "(an alpha here) '\n";
            content += "ET";
            const auto number = static_cast<uint32_t>(10 + 2 * i);
            objects[number] =
                "<< /Type /Page /Parent 2 0 R /Contents " + std::to_string(number + 1) + " 0 R >>";
            objects[number + 1] = Core::Testing::PdfBuilder::Stream("", content);
        }
        return Open(objects);
    }

    SearchReportRelay::Handlers Handlers() {
        SearchReportRelay::Handlers handlers;
        handlers.page = [this](uint64_t id, int32_t page, int percent, int pages) {
            if (relay_->IsRunning(id))
                shown_.pages.push_back("Page " + std::to_string(page) + " of " +
                                       std::to_string(pages) + " " + std::to_string(percent));
        };
        handlers.hits = [this] {
            for (const SearchReportRelay::Hit& hit : relay_->TakeHits())
                if (relay_->IsRunning(hit.searchId))
                    ++shown_.hits;
        };
        handlers.finished = [this](uint64_t id) {
            shown_.ends.push_back(id);
            // The pane's end: a summary only for the search that is still running.
            if (relay_->Finish(id))
                ++shown_.summaries;
        };
        return handlers;
    }

    void SetUp() override { relay_ = std::make_unique<SearchReportRelay>(gui_.Post(), Handlers()); }

    GuiQueue gui_;
    Shown shown_;
    std::unique_ptr<SearchReportRelay> relay_;
};

TEST_F(SearchReportRelayTest, AFinishedSearchShowsEveryTenthOfTheWayItsHitsAndOneEnd) {
    auto document = Pages(10, {1, 4, 7});
    const uint64_t id = relay_->Begin(document->GetPageCount());
    ASSERT_TRUE(document->GetCaret().StartSearch(u"ALPHA", false, relay_.get()));
    ASSERT_TRUE(WaitForEnd(document->GetCaret()));
    document->GetCaret().StopSearch();
    gui_.Run();
    const std::vector<std::string> expected = {
        "Page 1 of 10 10", "Page 2 of 10 20", "Page 3 of 10 30",
        "Page 4 of 10 40", "Page 5 of 10 50", "Page 6 of 10 60",
        "Page 7 of 10 70", "Page 8 of 10 80", "Page 9 of 10 90"};
    EXPECT_EQ(shown_.pages, expected);
    EXPECT_EQ(shown_.hits, 3u);
    EXPECT_EQ(shown_.ends, std::vector<uint64_t>{id});
    EXPECT_EQ(shown_.summaries, 1);
    EXPECT_FALSE(relay_->IsRunning(id));
}

TEST_F(SearchReportRelayTest, ASinglePageShowsNoProgressAndCaseIsHonoured) {
    auto document = Pages(1, {0});
    relay_->Begin(1);
    ASSERT_TRUE(document->GetCaret().StartSearch(u"ALPHA", true, relay_.get()));
    ASSERT_TRUE(WaitForEnd(document->GetCaret()));
    document->GetCaret().StopSearch();
    gui_.Run();
    EXPECT_TRUE(shown_.pages.empty());
    EXPECT_EQ(shown_.hits, 0u);
    EXPECT_EQ(shown_.summaries, 1);
}

// The stop button ends the search on the GUI thread, which then waits for the search thread
// while it runs none of the thread's posted calls: the stop must not need them.
TEST_F(SearchReportRelayTest, StopMidSearchEndsWithinSecondsAndGivesOneSummary) {
    auto document = Pages(600, {5, 300, 599});
    const uint64_t id = relay_->Begin(document->GetPageCount());
    ASSERT_TRUE(document->GetCaret().StartSearch(u"alpha", false, relay_.get()));
    ASSERT_TRUE(gui_.WaitForPosted(4, 120s));
    const auto before = std::chrono::steady_clock::now();
    ASSERT_TRUE(relay_->Finish(id));  // the stop button's end, with its summary
    ++shown_.summaries;
    document->GetCaret().StopSearch();
    EXPECT_LT(std::chrono::steady_clock::now() - before, 10s);
    EXPECT_FALSE(document->GetCaret().IsSearching());
    gui_.Run();
    // The thread's own end came as well, and added nothing.
    EXPECT_EQ(shown_.ends, std::vector<uint64_t>{id});
    EXPECT_EQ(shown_.summaries, 1);
    EXPECT_LT(shown_.pages.size(), 99u);
}

// Closing the searched document mid-search: the pane stops the search and drops its group; a
// search begun next is not ended by the closed one's late reports.
TEST_F(SearchReportRelayTest, ClosingTheDocumentMidSearchLeavesTheNextSearchAlone) {
    auto document = Pages(600, {2});
    const uint64_t closed = relay_->Begin(document->GetPageCount());
    ASSERT_TRUE(document->GetCaret().StartSearch(u"alpha", false, relay_.get()));
    ASSERT_TRUE(gui_.WaitForPosted(3, 120s));
    relay_->Finish(closed);
    const auto before = std::chrono::steady_clock::now();
    document.reset();
    EXPECT_LT(std::chrono::steady_clock::now() - before, 10s);

    auto other = Pages(3, {0});
    const uint64_t next = relay_->Begin(other->GetPageCount());
    gui_.Run();
    EXPECT_NE(next, closed);
    EXPECT_TRUE(relay_->IsRunning(next));
    EXPECT_EQ(shown_.summaries, 0);
    EXPECT_TRUE(shown_.pages.empty());
    EXPECT_EQ(shown_.hits, 0u);
}

}  // namespace
