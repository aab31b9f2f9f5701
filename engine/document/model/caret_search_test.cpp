#include <gtest/gtest.h>

#include <algorithm>
#include <condition_variable>
#include <exception>
#include <map>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/base/runtime/object_pool.h"
#include "engine/document/model/caret.h"
#include "engine/document/model/page.h"
#include "engine/document/model/page_repository.h"
#include "engine/document/model/rotate_page_action.h"
#include "engine/document/model/search_result.h"
#include "engine/document/model/test_document.h"
#include "engine/document/model/test_text_pages.h"
#include "engine/edit/undo/undo_history.h"
#include "engine/forms/annotations_manager.h"
#include "engine/page/elements/x_object_image.h"
#include "engine/page/resources/repository.h"
#include "engine/render/images/image1.h"
#include "engine/render/shadings/shading_gouraud.h"
#include "engine/syntax/parser/indirect_object_store.h"
#include "engine/syntax/parser/pdf_file.h"

namespace Core {
namespace {

using Testing::Show;

// Hears a search and lets the test wait for its end.
class Recorder final : public SearchTextProgress {
public:
    void OnStart() override { ++starts; }
    void OnPage(int32_t page) override {
        pages.push_back(page);
        events.push_back("page " + std::to_string(page));
        if (throwAtPage == page)
            throw std::runtime_error("blocks failed");
    }
    void OnFound(const std::shared_ptr<SearchResult>& result) override {
        found.push_back(result);
        events.push_back("found " + std::to_string(result->start.GetPageField()));
    }
    // Lets the page go when `release` is set, as a listener that reads each page once does.
    void OnPageSearched(int32_t page) override {
        events.push_back("searched " + std::to_string(page));
        if (release != nullptr)
            release->Release(page);
    }
    void OnPageUnreadable(int32_t page, const std::exception& failure) override {
        events.push_back("unreadable " + std::to_string(page));
        reasons.push_back(failure.what());
    }
    void OnFailed(int32_t page, const std::exception&) override {
        events.push_back("failed " + std::to_string(page));
    }
    void OnFinish() override {
        std::lock_guard lock(mutex_);
        ++finishes;
        finished_.notify_all();
    }
    void WaitForFinish() {
        std::unique_lock lock(mutex_);
        finished_.wait(lock, [this] { return finishes > 0; });
    }

    int starts = 0;
    int finishes = 0;
    int32_t throwAtPage = -1;
    std::vector<int32_t> pages;
    std::vector<std::shared_ptr<SearchResult>> found;
    std::vector<std::string> events;
    std::vector<std::string> reasons;
    PageRepository* release = nullptr;

private:
    std::mutex mutex_;
    std::condition_variable finished_;
};

class CaretSearchTest : public Testing::DocumentTest {
protected:
    void SetUp() override {
        std::map<uint32_t, std::string> objects = {
            {1, "<< /Type /Catalog /Pages 2 0 R >>"},
            {2,
             "<< /Type /Pages /Kids [3 0 R 4 0 R 5 0 R] /Count 3 /MediaBox [0 0 612 792] "
             "/Resources << /Font << /F1 6 0 R >> >> >>"},
            {3, "<< /Type /Page /Parent 2 0 R /Contents 7 0 R >>"},
            {4, "<< /Type /Page /Parent 2 0 R /Contents 8 0 R >>"},
            {5, "<< /Type /Page /Parent 2 0 R /Contents 9 0 R >>"},
            {6, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"},
            {7, Testing::PdfBuilder::Stream("", "BT /F1 12 Tf 72 700 Td (aaa banana) Tj ET")},
            {8, Testing::PdfBuilder::Stream("", "BT /F1 12 Tf 72 700 Td (Text and text) Tj ET")},
            {9, Testing::PdfBuilder::Stream("", "BT /F1 12 Tf 72 700 Td (a {b} \\\\c) Tj ET")},
        };
        document = Open(objects);
    }
    CCaret& Caret() { return document->GetCaret(); }
    std::vector<std::shared_ptr<SearchResult>> Search(const std::u16string& text, bool matchCase) {
        Recorder recorder;
        EXPECT_TRUE(Caret().StartSearch(text, matchCase, &recorder));
        recorder.WaitForFinish();
        Caret().StopSearch();
        EXPECT_EQ(recorder.starts, 1);
        EXPECT_EQ(recorder.finishes, 1);
        EXPECT_FALSE(Caret().IsSearching());
        return recorder.found;
    }

    std::unique_ptr<Testing::TestDocument> document;
};

TEST_F(CaretSearchTest, MatchesOverlapCrossSpacesAndFollowTheCase) {
    const auto aa = Search(u"aa", true);
    ASSERT_EQ(aa.size(), 2u);
    EXPECT_EQ(aa[0]->textBefore, u"");
    EXPECT_EQ(aa[0]->matchText, u"aa");
    EXPECT_EQ(Show(aa[0]->start), "(0 0 0 0 0 0)");
    EXPECT_EQ(Show(aa[1]->start), "(0 0 0 0 0 1)");
    EXPECT_EQ(aa[1]->textBefore, u"a");
    // To the start of the word after the next one's first letter: here the end of the page.
    EXPECT_EQ(aa[1]->textAfter, u" banana ");
    EXPECT_EQ(Search(u"ana", true).size(), 2u);
    EXPECT_EQ(Search(u"AAA", true).size(), 0u);
    EXPECT_EQ(Search(u"AAA", false).size(), 1u);
    EXPECT_EQ(Search(u"a b", true).size(), 1u);
    // A match runs on from the last word of a page into the first of the next.
    const auto across = Search(u"na Tex", true);
    ASSERT_EQ(across.size(), 1u);
    EXPECT_EQ(Show(across[0]->start), "(0 0 0 1 0 4)");
    EXPECT_EQ(Show(across[0]->end), "(1 0 0 0 0 3)");
    EXPECT_EQ(across[0]->matchText, u"na Tex");
    EXPECT_EQ(Search(u"text", true).size(), 1u);
    EXPECT_EQ(Search(u"text", false).size(), 2u);
    // Backslashes and braces of the context are escaped.
    // The caret keeps the results of every search until they are cleared.
    Caret().ClearSearchResults();
    const auto braces = Search(u"b", true);
    ASSERT_EQ(braces.size(), 2u);
    EXPECT_EQ(braces.back()->textBefore, u"\\{");
    EXPECT_EQ(braces.back()->textAfter, u"\\} \\\\c ");
    EXPECT_EQ(Caret().GetSearchResults().size(), 2u);
}

// Pages of one or two words, one without text, and an accent that TJ draws back over the e
// before it (Helvetica's StandardEncoding: \302 is the acute accent).
class CaretSearchPagesTest : public CaretSearchTest {
protected:
    void SetUp() override {
        std::map<uint32_t, std::string> objects = {
            {1, "<< /Type /Catalog /Pages 2 0 R >>"},
            {2,
             "<< /Type /Pages /Kids [3 0 R 4 0 R 5 0 R 6 0 R 7 0 R] /Count 5 "
             "/MediaBox [0 0 612 792] /Resources << /Font << /F1 8 0 R >> >> >>"},
            {3, "<< /Type /Page /Parent 2 0 R /Contents 9 0 R >>"},
            {4, "<< /Type /Page /Parent 2 0 R /Contents 10 0 R >>"},
            {5, "<< /Type /Page /Parent 2 0 R /Contents 11 0 R >>"},
            {6, "<< /Type /Page /Parent 2 0 R /Contents 12 0 R >>"},
            {7, "<< /Type /Page /Parent 2 0 R /Contents 13 0 R >>"},
            {8, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"},
            {9, Testing::PdfBuilder::Stream("", "BT /F1 12 Tf 72 700 Td (ab) Tj ET")},
            {10, Testing::PdfBuilder::Stream("", "0 0 m 10 10 l S")},
            {11, Testing::PdfBuilder::Stream("", "BT /F1 12 Tf 72 700 Td (c) Tj ET")},
            {12, Testing::PdfBuilder::Stream("", "BT /F1 12 Tf 72 700 Td (de) Tj ET")},
            {13, Testing::PdfBuilder::Stream(
                     "", "BT /F1 12 Tf 72 700 Td [(cafe) 444 (\\302) 111 ( bar)] TJ ET")},
        };
        document = Open(objects);
    }
};

TEST_F(CaretSearchPagesTest, AMatchRunsOverAShortPageAndPassesAPageWithoutText) {
    Recorder recorder;
    ASSERT_TRUE(Caret().StartSearch(u"b c d", true, &recorder));
    recorder.WaitForFinish();
    Caret().StopSearch();
    ASSERT_EQ(recorder.found.size(), 1u);
    const SearchResult& found = *recorder.found[0];
    EXPECT_EQ(Show(found.start), "(0 0 0 0 0 1)");
    // b and the space of page 1, c and its space on page 3, d on page 4.
    EXPECT_EQ(Show(found.end), "(3 0 0 0 0 1)");
    EXPECT_EQ(found.matchText, u"b c d");
    EXPECT_EQ(found.textBefore, u"a");
    // Only the pages with text are reached, the first one being where the scan starts.
    EXPECT_EQ(recorder.pages, (std::vector<int32_t>{2, 3, 4}));
    // Past the last text nothing runs on.
    EXPECT_TRUE(Search(u"bar x", false).empty());
    EXPECT_EQ(Search(u"ar ", false).size(), 1u);
}

TEST_F(CaretSearchPagesTest, QuickFindRunsOverPagesBothWaysAndStartsOnAPageWithoutText) {
    CCaret& caret = Caret();
    // A whole cycle from the first position of the page: the first symbol of each hit in turn
    // (the anchor forward, the caret backward), then nothing more.
    const auto cycle = [&](int32_t page, bool backward, const std::u16string& text,
                           const std::vector<std::string>& hits) {
        caret.Detach();
        caret.SetFindStartPage(page);
        for (const std::string& hit : hits) {
            ASSERT_TRUE(caret.QuickFind(text, backward)) << hit;
            EXPECT_EQ(Show(backward ? caret.GetCaret() : caret.GetAnchor()), hit);
        }
        EXPECT_FALSE(caret.QuickFind(text, backward));
    };
    // As the document-wide search found it: from the b of page 1 to the d of page 4.
    cycle(0, false, u"B C D", {"(0 0 0 0 0 1)"});
    cycle(4, true, u"b c d", {"(0 0 0 0 0 1)"});
    // Backward the anchor stands after the last symbol.
    caret.Detach();
    ASSERT_TRUE(caret.QuickFindPrevious(u"b c d"));
    EXPECT_EQ(Show(caret.GetAnchor()), "(3 0 0 0 0 1)");
    // "c" stands alone on page 3 and begins "cafe" on page 5: from page 5 back to page 3's,
    // then round to page 5's.
    cycle(4, true, u"c", {"(2 0 0 0 0 0)", "(4 0 0 0 0 0)"});
    // From the page without text the find starts at the next page with text.
    cycle(1, false, u"c", {"(2 0 0 0 0 0)", "(4 0 0 0 0 0)"});
    // The accent inside the match is passed over, as the whole search passes it.
    caret.Detach();
    caret.SetFindStartPage(0);
    EXPECT_TRUE(caret.QuickFindNext(u"\u00C9 B"));
    EXPECT_EQ(caret.GetCaretPageIndex(), 4);
    EXPECT_FALSE(caret.QuickFindNext(u"cafe"));
}

// A find through the document keeps what it needs: the pages it loaded only to read them on the
// way give their content up again, the page of the hit and the pages loaded before it stay.
TEST_F(CaretSearchPagesTest, QuickFindGivesUpThePagesItLoadedOnTheWayToItsHit) {
    PageRepository& pages = document->GetPageRepository();
    const auto loaded = [&](int32_t index) {
        const Page* page = pages.FindMade(index);
        return page != nullptr && page->IsLoaded();
    };
    // The page the view shows.
    ASSERT_NE(pages.GetLoadedPage(0), nullptr);
    CCaret& caret = Caret();
    caret.SetFindStartPage(0);
    ASSERT_TRUE(caret.QuickFindNext(u"bar"));
    EXPECT_EQ(caret.GetCaretPageIndex(), 4);
    EXPECT_TRUE(loaded(0));
    EXPECT_FALSE(loaded(1));
    EXPECT_FALSE(loaded(2));
    EXPECT_FALSE(loaded(3));
    EXPECT_TRUE(loaded(4));
    // Backward from the hit to page 4's "de": the pages between go, the hit's page stays.
    ASSERT_TRUE(caret.QuickFindPrevious(u"de"));
    EXPECT_EQ(caret.GetCaretPageIndex(), 3);
    EXPECT_TRUE(loaded(3));
    EXPECT_TRUE(loaded(4));
    EXPECT_FALSE(loaded(2));
    // On back to the first page's "ab": page 2 goes again, the page without text too; page 3,
    // where the selection stood, stays.
    ASSERT_TRUE(caret.QuickFindPrevious(u"ab"));
    EXPECT_EQ(caret.GetCaretPageIndex(), 0);
    EXPECT_TRUE(loaded(0));
    EXPECT_FALSE(loaded(1));
    EXPECT_FALSE(loaded(2));
    EXPECT_TRUE(loaded(3));
    // What a page given up held is read again for the next find.
    caret.Detach();
    caret.SetFindStartPage(0);
    ASSERT_TRUE(caret.QuickFindNext(u"C"));
    EXPECT_EQ(caret.GetCaretPageIndex(), 2);
    EXPECT_TRUE(loaded(2));
}

// "ab", a page that cannot be loaded (its resources are the number 42) or, to compare, one
// without text, then "c de".
class CaretSearchUnreadableTest : public CaretSearchTest {
protected:
    std::unique_ptr<Testing::TestDocument> Make(bool unreadable) {
        return Open({
            {1, "<< /Type /Catalog /Pages 2 0 R >>"},
            {2,
             "<< /Type /Pages /Kids [3 0 R 4 0 R 5 0 R] /Count 3 /MediaBox [0 0 612 792] "
             "/Resources << /Font << /F1 6 0 R >> >> >>"},
            {3, "<< /Type /Page /Parent 2 0 R /Contents 7 0 R >>"},
            {4, unreadable ? "<< /Type /Page /Parent 2 0 R /Contents 8 0 R /Resources 10 0 R >>"
                           : "<< /Type /Page /Parent 2 0 R >>"},
            {5, "<< /Type /Page /Parent 2 0 R /Contents 9 0 R >>"},
            {6, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"},
            {7, Testing::PdfBuilder::Stream("", "BT /F1 12 Tf 72 700 Td (ab) Tj ET")},
            {8, Testing::PdfBuilder::Stream("", "BT /F1 12 Tf 72 700 Td (zz) Tj ET")},
            {9, Testing::PdfBuilder::Stream("", "BT /F1 12 Tf 72 700 Td (c de) Tj ET")},
            {10, "42"},
        });
    }
    static std::vector<std::string> Hits(Document& searched, const std::u16string& text,
                                         Recorder* heard = nullptr) {
        Recorder recorder;
        EXPECT_TRUE(searched.GetCaret().StartSearch(text, false, &recorder));
        recorder.WaitForFinish();
        searched.GetCaret().StopSearch();
        std::vector<std::string> hits;
        for (const auto& found : recorder.found) {
            std::string line = Show(found->start) + " " + Show(found->end) + " ";
            for (const std::u16string* part :
                 {&found->textBefore, &found->matchText, &found->textAfter})
                line += std::string(part->begin(), part->end()) + "|";
            hits.push_back(line);
        }
        if (heard != nullptr) {
            heard->events = recorder.events;
            heard->reasons = recorder.reasons;
        }
        return hits;
    }
};

TEST_F(CaretSearchUnreadableTest, APageThatCannotBeReadIsToldAndPassedOverAsAPageWithoutText) {
    std::unique_ptr<Testing::TestDocument> damaged = Make(true);
    std::unique_ptr<Testing::TestDocument> empty = Make(false);
    for (const std::u16string text : {u"a", u"b", u"c", u"de", u"e"}) {
        SCOPED_TRACE(std::string(text.begin(), text.end()));
        Recorder heard;
        const std::vector<std::string> hits = Hits(*damaged, text, &heard);
        const std::vector<std::string>& events = heard.events;
        EXPECT_EQ(hits.size(), 1u);
        EXPECT_EQ(hits, Hits(*empty, text));
        // Told once, with the reason, and the scan went on past it.
        EXPECT_EQ(std::count(events.begin(), events.end(), "unreadable 1"), 1)
            << ::testing::PrintToString(events);
        ASSERT_EQ(heard.reasons.size(), 1u);
        EXPECT_NE(heard.reasons[0].find("Reference is not Dictionary"), std::string::npos);
        EXPECT_EQ(std::find(events.begin(), events.end(), "failed 1"), events.end());
        EXPECT_NE(std::find(events.begin(), events.end(), "searched 2"), events.end());
    }
    // No match runs on across it, as one does across a page without text.
    EXPECT_EQ(Hits(*empty, u"b c").size(), 1u);
    EXPECT_TRUE(Hits(*damaged, u"b c").empty());
    EXPECT_TRUE(Hits(*damaged, u"zz").empty());
}

TEST_F(CaretSearchPagesTest, EachPageWithTextIsSaidSearchedAfterTheHitsThatStartOnIt) {
    Recorder recorder;
    ASSERT_TRUE(Caret().StartSearch(u"b c d", true, &recorder));
    recorder.WaitForFinish();
    Caret().StopSearch();
    // The match of page 1 runs on to page 4 and is heard while page 1 is searched.
    EXPECT_EQ(recorder.events,
              (std::vector<std::string>{"found 0", "searched 0", "page 2", "searched 2", "page 3",
                                        "searched 3", "page 4", "searched 4"}));
}

// The document-wide search keeps the hits, not the pages: a page it loaded goes once searched
// (the hits' texts around them included), one loaded before it (the page shown) stays, and a hit
// chosen afterwards loads its page again.
TEST_F(CaretSearchPagesTest, ASearchLetsGoOfThePagesItLoadedAndKeepsThoseLoadedBefore) {
    PageRepository& pages = document->GetPageRepository();
    ASSERT_NE(pages.GetLoadedPage(2), nullptr);
    const auto loaded = [&pages] {
        std::vector<int32_t> indexes;
        for (int32_t index = 0; index < static_cast<int32_t>(pages.GetCount()); ++index) {
            const Page* page = pages.FindMade(index);
            if (page != nullptr && page->IsLoaded())
                indexes.push_back(index);
        }
        return indexes;
    };
    const std::vector<int32_t> before = loaded();
    ASSERT_EQ(std::count(before.begin(), before.end(), 4), 0);
    for (const std::u16string text : {u"c", u"b c d", u"e", u"ar"}) {
        Recorder recorder;
        ASSERT_TRUE(Caret().StartSearch(text, false, &recorder));
        recorder.WaitForFinish();
        Caret().StopSearch();
        EXPECT_FALSE(recorder.found.empty());
        EXPECT_EQ(loaded(), before) << std::string(text.begin(), text.end());
    }
    const auto found = Search(u"bar", false);
    ASSERT_EQ(found.size(), 1u);
    Caret().SelectSearchResult(found[0]);
    EXPECT_TRUE(Caret().HasSelection());
    const std::vector<int32_t> after = loaded();
    EXPECT_EQ(std::count(after.begin(), after.end(), 4), 1);
}

TEST_F(CaretSearchPagesTest, PagesLetGoOnceSearchedGiveTheSameResults) {
    // The contexts of the hits at the first words of pages read back into the pages before,
    // which were let go; they are made again for it.
    for (const std::u16string text : {u"c", u"de", u"b c d", u"a", u"e", u"ar"}) {
        Recorder kept;
        ASSERT_TRUE(Caret().StartSearch(text, false, &kept));
        kept.WaitForFinish();
        Caret().StopSearch();
        Recorder released;
        released.release = &document->GetPageRepository();
        ASSERT_TRUE(Caret().StartSearch(text, false, &released));
        released.WaitForFinish();
        Caret().StopSearch();
        ASSERT_EQ(released.found.size(), kept.found.size());
        ASSERT_FALSE(kept.found.empty());
        for (size_t i = 0; i < kept.found.size(); ++i) {
            const SearchResult& a = *kept.found[i];
            const SearchResult& b = *released.found[i];
            EXPECT_EQ(Show(b.start), Show(a.start));
            EXPECT_EQ(Show(b.end), Show(a.end));
            EXPECT_EQ(b.textBefore, a.textBefore);
            EXPECT_EQ(b.matchText, a.matchText);
            EXPECT_EQ(b.textAfter, a.textAfter);
        }
    }
    const auto c = Search(u"c", true);
    ASSERT_EQ(c.size(), 2u);
    // Before the c of page 3: the word of page 1 (page 2 has no text).
    EXPECT_EQ(c[0]->textBefore, u"ab ");
}

TEST_F(CaretSearchPagesTest, AnAccentThatReadsAsNothingIsPassedOverInsideAMatch) {
    // The accent joins the e before it, which reads as \u00E9, and is itself silent.
    const auto found = Search(u"\u00C9 B", false);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0]->matchText, u"\u00E9 b");
    EXPECT_EQ(found[0]->textBefore, u"caf");
    EXPECT_EQ(Search(u"f\u00E9", true).size(), 1u);
    EXPECT_EQ(Search(u"\u00C9", true).size(), 0u);
    EXPECT_EQ(Search(u"cafe", false).size(), 0u);
}

// "profile and find" with the fi ligature of Helvetica's StandardEncoding (\256).
TEST_F(CaretSearchTest, ASearchReadsThePagesTextNotTheirLinks) {
    // Each page holds a word and 150 links, each an object of its own: a search reads the words
    // and the text around its hits, and leaves the links unread until they are asked for.
    constexpr int kLinks = 150;
    std::map<uint32_t, std::string> objects = {
        {1, "<< /Type /Catalog /Pages 2 0 R >>"},
        {2,
         "<< /Type /Pages /Kids [3 0 R 4 0 R] /Count 2 /MediaBox [0 0 612 792] "
         "/Resources << /Font << /F1 6 0 R >> >> >>"},
        {6, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"},
        {7, Testing::PdfBuilder::Stream("", "BT /F1 12 Tf 72 700 Td (the first page) Tj ET")},
        {8, Testing::PdfBuilder::Stream("", "BT /F1 12 Tf 72 700 Td (the second page) Tj ET")},
    };
    for (uint32_t page : {3u, 4u}) {
        std::string annots;
        for (int i = 0; i < kLinks; ++i) {
            const uint32_t number = page * 1000 + static_cast<uint32_t>(i);
            objects[number] = "<< /Type /Annot /Subtype /Link /Rect [10 " + std::to_string(i) +
                              " 20 " + std::to_string(i + 1) +
                              "] /Border [0 0 0] /Dest [3 0 R /Fit] >>";
            annots += std::to_string(number) + " 0 R ";
        }
        objects[page] = "<< /Type /Page /Parent 2 0 R /Contents " + std::to_string(page + 4) +
                        " 0 R /Annots [" + annots + "] >>";
    }
    document = Open(objects);
    PDFFile& file = document->GetFile();
    const uint64_t before = file.GetParseCount();
    const auto found = Search(u"page", false);
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[1]->textBefore, u"second ");
    EXPECT_LT(file.GetParseCount() - before, static_cast<uint64_t>(kLinks));
    // Asked for, the links are there.
    EXPECT_EQ(
        document->GetPageRepository().GetLoadedPage(1)->GetAnnotationsManager().GetLinks().size(),
        static_cast<size_t>(kLinks));
}

TEST_F(CaretSearchTest, ASearchKeepsNoCopyOfThePageObjectsItRead) {
    // Each page takes what it needs of its page object; a search through a long document would
    // otherwise leave every page's object in the file's store.
    const auto found = Search(u"text", false);
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[1]->matchText, u"text");
    IndirectObjectStore& store = *document->GetFile().GetObjectStore();
    for (uint32_t number : {3u, 4u, 5u}) {
        EXPECT_EQ(store.Find(number), nullptr) << "page object " << number;
    }
    // Read again, the pages still give what they hold.
    EXPECT_EQ(Search(u"banana", true).size(), 1u);
    Page* shown = document->GetPageRepository().GetLoadedPage(2);
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(Search(u"{b}", true).size(), 1u);
}

// The chunks that page after page took and gave back are not kept once the search ends: they
// would stay resident, unused. Only the one the search thread was filling is given back as the
// thread ends.
TEST_F(CaretSearchTest, ASearchKeepsNoChunksOfThePagesItReadForReuse) {
#if VORLA_POOL_SANITIZED
    GTEST_SKIP() << "under AddressSanitizer every chunk goes back to the heap at once";
#endif
    {
        ObjectPool pool;
        std::vector<void*> blocks;
        for (int i = 0; i < 100; ++i)
            blocks.push_back(pool.Allocate(ObjectPool::kLargest));
        for (void* block : blocks)
            ObjectPool::Release(block);
    }
    ASSERT_GT(ObjectPool::CountSpareChunks(), 1u);
    EXPECT_EQ(Search(u"text", false).size(), 2u);
    EXPECT_LE(ObjectPool::CountSpareChunks(), 1u);
}

TEST_F(CaretSearchTest, ASearchLeavesNoPicturesOfThePagesItReadDecoded) {
    // Each page paints an image with a soft mask, a form that paints the image too, a shading
    // pattern and a graphics state whose soft mask is a group, each of them twice: once the
    // search has passed a page, what the page named is given back, and only a page shown again
    // reads its pictures again.
    constexpr int kPages = 4;
    const std::string gray = " /ColorSpace /DeviceGray /BitsPerComponent 8";
    std::map<uint32_t, std::string> objects = {
        {1, "<< /Type /Catalog /Pages 2 0 R >>"},
        {6, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"},
        {10, Testing::PdfBuilder::Stream("/Type /XObject /Subtype /Image /Width 2 /Height 2" +
                                             gray + " /SMask 11 0 R /Filter /ASCIIHexDecode",
                                         "00FF00FF>")},
        {11, Testing::PdfBuilder::Stream("/Type /XObject /Subtype /Image /Width 2 /Height 2" +
                                             gray + " /Filter /ASCIIHexDecode",
                                         "FFFF0000>")},
        {12, Testing::PdfBuilder::Stream("/Type /XObject /Subtype /Form /BBox [0 0 10 10] "
                                         "/Resources << /XObject << /Im 10 0 R >> >>",
                                         "q 10 0 0 10 0 0 cm /Im Do Q q 5 0 0 5 0 0 cm /Im Do Q")},
        // One triangle of a free-form mesh: flag, x, y and a gray level per vertex.
        {13,
         Testing::PdfBuilder::Stream("/ShadingType 4 /ColorSpace /DeviceGray /BitsPerCoordinate 8 "
                                     "/BitsPerComponent 8 /BitsPerFlag 8 /Decode [0 100 0 100 0 1] "
                                     "/Filter /ASCIIHexDecode",
                                     "000000FF 00640000 000064FF>")},
        {14, "<< /PatternType 2 /Shading 13 0 R >>"},
        {15, Testing::PdfBuilder::Stream("/Type /XObject /Subtype /Form /BBox [0 0 100 100] "
                                         "/Group << /S /Transparency /CS /DeviceGray >>",
                                         "0.5 g 0 0 100 100 re f")},
        {16, "<< /Type /ExtGState /SMask << /S /Luminosity /G 15 0 R >> >>"},
    };
    std::string kids;
    for (int page = 0; page < kPages; ++page) {
        const auto number = static_cast<uint32_t>(100 + 2 * page);
        kids += std::to_string(number) + " 0 R ";
        objects[number] =
            "<< /Type /Page /Parent 2 0 R /Contents " + std::to_string(number + 1) + " 0 R >>";
        objects[number + 1] = Testing::PdfBuilder::Stream(
            "",
            "q 20 0 0 20 100 100 cm /Im Do Q q 20 0 0 20 200 100 cm /Im Do Q "
            "q /Fm Do Q q 1 0 0 1 50 0 cm /Fm Do Q "
            "/Pattern cs /P scn 0 0 50 50 re f 100 0 50 50 re f "
            "q /Gm gs 0 0 10 10 re f Q q /Gm gs 20 0 10 10 re f Q "
            "BT /F1 12 Tf 72 700 Td (the page " +
                std::to_string(page + 1) + ") Tj ET");
    }
    objects[2] = "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(kPages) +
                 " /MediaBox [0 0 612 792] /Resources << /Font << /F1 6 0 R >> /XObject << /Im "
                 "10 0 R /Fm 12 0 R >> /Pattern << /P 14 0 R >> /ExtGState << /Gm 16 0 R >> >> "
                 ">>";
    document = Open(objects);
    Repository& repository = *document->GetRepository();
    const auto nothingLoaded = [&repository] {
        std::vector<std::string> loaded;
        for (const std::shared_ptr<XObject>& object : repository.GetXObjects().GetAll()) {
            if (object->IsLoaded())
                loaded.push_back("XObject " +
                                 std::to_string(object->GetReference()->GetObjectNumber()));
        }
        for (const std::shared_ptr<Pattern>& pattern : repository.GetPatterns().GetAll()) {
            if (pattern->IsLoaded())
                loaded.push_back("pattern");
        }
        for (const std::shared_ptr<Shading>& shading : repository.GetShadings().GetAll()) {
            if (shading->IsLoaded())
                loaded.push_back("shading");
            if (const auto* mesh = dynamic_cast<const ShadingGouraud*>(shading.get());
                mesh != nullptr && !mesh->GetTriangles().empty())
                loaded.push_back("a mesh");
        }
        return loaded;
    };

    const uint64_t decodedBefore = repository.CountSampleDecodes();
    const auto found = Search(u"page", false);
    ASSERT_EQ(found.size(), static_cast<size_t>(kPages));
    EXPECT_EQ(found[3]->textAfter, u" 4 ");
    EXPECT_EQ(repository.GetXObjects().GetEntryCount(), 4u)
        << "the image, its mask, the form, the mask's group";
    EXPECT_EQ(nothingLoaded(), std::vector<std::string>{});
    EXPECT_EQ(repository.CountSampleDecodes(), decodedBefore)
        << "a text search decodes no image samples";

    // A page shown again paints what it painted before.
    Page* shown = document->GetPageRepository().GetLoadedPage(2);
    ASSERT_NE(shown, nullptr);
    // The image and the form, each placed twice.
    ASSERT_EQ(shown->CollectImages().size(), 4u);
    PDFObjectReference imageReference(10, 0);
    auto image = std::dynamic_pointer_cast<XObjectImage>(repository.GetXObject(&imageReference));
    ASSERT_NE(image, nullptr);
    ASSERT_NE(image->GetDecodedImage(), nullptr);
    EXPECT_EQ(image->GetDecodedImage()->GetWidth(), 2);
    ASSERT_NE(image->GetSoftMask(), nullptr);
    EXPECT_NE(image->GetSoftMask()->GetDecodedImage(), nullptr);
    EXPECT_EQ(repository.CountSampleDecodes(), decodedBefore + 2) << "the image and its mask";
    PDFObjectReference shadingReference(13, 0);
    auto mesh = std::dynamic_pointer_cast<ShadingGouraud>(repository.GetShading(&shadingReference));
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->GetTriangles().size(), 1u);
    repository.ReleaseUse(image);
    repository.ReleaseUse(mesh);
    shown->Unload(false);
    EXPECT_EQ(nothingLoaded(), std::vector<std::string>{});
}

class CaretSearchLigatureTest : public CaretSearchTest {
protected:
    void SetUp() override {
        std::map<uint32_t, std::string> objects = {
            {1, "<< /Type /Catalog /Pages 2 0 R >>"},
            {2,
             "<< /Type /Pages /Kids [3 0 R] /Count 1 /MediaBox [0 0 612 792] /Resources << "
             "/Font << /F1 4 0 R >> >> >>"},
            {3, "<< /Type /Page /Parent 2 0 R /Contents 5 0 R >>"},
            {4, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"},
            {5, Testing::PdfBuilder::Stream(
                    "", "BT /F1 12 Tf 72 700 Td (pro\\256le and \\256nd) Tj ET")},
        };
        document = Open(objects);
    }
};

TEST_F(CaretSearchLigatureTest, AMatchMayStartInsideALigatureAndTakesItWhole) {
    // As grep finds "ile" in "profile": from the ligature's second letter on.
    const auto inside = Search(u"ILE", false);
    ASSERT_EQ(inside.size(), 1u);
    EXPECT_EQ(Show(inside[0]->start), "(0 0 0 0 0 3)");
    EXPECT_EQ(Show(inside[0]->end), "(0 0 0 0 1 0)") << "the space after the word";
    EXPECT_EQ(inside[0]->matchText, u"file");
    EXPECT_EQ(Search(u"file", true).size(), 1u);
    // One match for each ligature, as "i" stands once in each.
    EXPECT_EQ(Search(u"i", true).size(), 2u);
    EXPECT_TRUE(Search(u"ilf", true).empty());
    // Past the two ligatures the text has two units more than symbols: each still maps back
    // to its own symbol.
    const auto nd = Search(u"nd", true);
    ASSERT_EQ(nd.size(), 2u);
    EXPECT_EQ(Show(nd[0]->start), "(0 0 0 1 0 1)");
    EXPECT_EQ(Show(nd[1]->start), "(0 0 0 2 0 1)");
    EXPECT_EQ(Show(nd[1]->end), "(0 0 0 2 1 0)");
    EXPECT_EQ(nd[1]->matchText, u"nd");
    CCaret& caret = Caret();
    EXPECT_TRUE(caret.QuickFindNext(u"ind"));
    EXPECT_EQ(Show(caret.GetAnchor()), "(0 0 0 2 0 0)");
    EXPECT_EQ(Show(caret.GetCaret()), "(0 0 0 2 1 0)");
}

TEST_F(CaretSearchTest, ASecondStartWhileOneRunsChangesNothing) {
    Recorder first;
    Recorder second;
    ASSERT_TRUE(Caret().StartSearch(u"a", false, &first));
    // Whether or not the first is still running, the second start must not disturb it.
    const bool started = Caret().StartSearch(u"zzz", true, &second);
    if (started) {
        second.WaitForFinish();
    } else {
        EXPECT_EQ(second.starts, 0);
        EXPECT_EQ(second.finishes, 0);
    }
    first.WaitForFinish();
    Caret().StopSearch();
    EXPECT_EQ(first.finishes, 1);
    EXPECT_FALSE(first.found.empty());
}

TEST_F(CaretSearchTest, AFailureOnTheSearchThreadStillFinishes) {
    Recorder recorder;
    recorder.throwAtPage = 1;
    ASSERT_TRUE(Caret().StartSearch(u"a", false, &recorder));
    recorder.WaitForFinish();
    Caret().StopSearch();
    EXPECT_EQ(recorder.finishes, 1);
    EXPECT_FALSE(Caret().IsSearching());
    // Editing is not locked: a new search starts.
    EXPECT_EQ(Search(u"banana", false).size(), 1u);
}

TEST_F(CaretSearchTest, UndoAndPageEditsStopARunningSearch) {
    document->GetUndoHistory().Add(std::make_unique<CRotate_Page_Action>(true, 0, 90));
    document->GetUndoHistory().GetCount();
    for (int i = 0; i < 5; ++i) {
        Recorder recorder;
        ASSERT_TRUE(Caret().StartSearch(u"a", false, &recorder));
        document->Undo();
        std::unique_ptr<Page> page = document->RemovePage(2);
        EXPECT_FALSE(Caret().IsSearching());
        ASSERT_TRUE(Caret().StartSearch(u"a", false, &recorder));
        document->InsertPage(std::move(page), 1);
        document->Redo();
        EXPECT_FALSE(Caret().IsSearching());
        EXPECT_EQ(recorder.finishes, 2);
    }
}

TEST_F(CaretSearchTest, ClearedResultsAreStale) {
    const auto found = Search(u"an", false);
    ASSERT_EQ(found.size(), 3u);
    Caret().ClearSearchResults();
    EXPECT_FALSE(found[0]->current);
    EXPECT_TRUE(Caret().GetSearchResults().empty());
}

// A listener that keeps each hit's places only: the caret keeps nothing, the texts made again
// from the places are those the search gave, and the generation tells when the places went
// stale.
class PlacesOnly final : public SearchTextProgress {
public:
    void OnStart() override {}
    void OnPage(int32_t) override {}
    void OnFound(const std::shared_ptr<SearchResult>& result) override { found.push_back(result); }
    bool KeepsResults() const override { return false; }
    void OnFinish() override {
        std::lock_guard lock(mutex_);
        finished_ = true;
        changed_.notify_all();
    }
    void WaitForFinish() {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return finished_; });
    }
    std::vector<std::shared_ptr<SearchResult>> found;

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool finished_ = false;
};

TEST_F(CaretSearchTest, TextsMadeAgainFromAHitsPlacesAreThoseTheSearchGave) {
    const uint64_t generation = Caret().GetSearchResultsGeneration();
    for (const std::u16string text : {u"an", u"a", u"text", u"b", u"c"}) {
        PlacesOnly listener;
        ASSERT_TRUE(Caret().StartSearch(text, false, &listener));
        listener.WaitForFinish();
        Caret().StopSearch();
        EXPECT_TRUE(Caret().GetSearchResults().empty());
        ASSERT_FALSE(listener.found.empty());
        for (const std::shared_ptr<SearchResult>& hit : listener.found) {
            SearchResult again;
            again.start = TextLocation(&document->GetPageRepository(), hit->start.GetPosition());
            again.end = TextLocation(&document->GetPageRepository(), hit->end.GetPosition());
            CCaret::FillSearchTexts(again);
            EXPECT_EQ(again.textBefore, hit->textBefore);
            EXPECT_EQ(again.matchText, hit->matchText);
            EXPECT_EQ(again.textAfter, hit->textAfter);
        }
    }
    // The braces and the backslash of page 3 come escaped, as the search gives them.
    PlacesOnly braces;
    ASSERT_TRUE(Caret().StartSearch(u"b", true, &braces));
    braces.WaitForFinish();
    Caret().StopSearch();
    ASSERT_EQ(braces.found.size(), 2u);
    EXPECT_EQ(braces.found[1]->textBefore, u"\\{");
    EXPECT_EQ(Caret().GetSearchResultsGeneration(), generation);
    Caret().ClearSearchResults();
    EXPECT_EQ(Caret().GetSearchResultsGeneration(), generation + 1);
    // Places that no longer fit the text are told.
    SearchResult gone;
    gone.start = TextLocation(&document->GetPageRepository(), TextPosition{1, 7, 0, 0, 0, 0});
    gone.end = gone.start;
    EXPECT_THROW(CCaret::FillSearchTexts(gone), std::out_of_range);
}

TEST_F(CaretSearchTest, QuickFindCyclesRoundTheText) {
    CCaret& caret = Caret();
    EXPECT_TRUE(caret.QuickFindNext(u"aa"));
    EXPECT_EQ(Show(caret.GetAnchor()), "(0 0 0 0 0 0)");
    EXPECT_EQ(Show(caret.GetCaret()), "(0 0 0 0 0 2)");
    EXPECT_FALSE(caret.QuickFindNext(u"aa"));
    EXPECT_TRUE(caret.QuickFindNext(u"aa"));

    // From page 2: "text" twice there, then round to nothing new.
    caret.Detach();
    caret.SetFindStartPage(1);
    EXPECT_TRUE(caret.QuickFindNext(u"TEXT"));
    EXPECT_EQ(Show(caret.GetAnchor()), "(1 0 0 0 0 0)");
    EXPECT_TRUE(caret.QuickFindNext(u"TEXT"));
    EXPECT_EQ(Show(caret.GetAnchor()), "(1 0 0 2 0 0)");
    EXPECT_FALSE(caret.QuickFindNext(u"TEXT"));
}

TEST_F(CaretSearchTest, QuickFindPreviousPutsTheCaretAtTheFirstSymbol) {
    CCaret& caret = Caret();
    caret.SetFindStartPage(2);
    EXPECT_TRUE(caret.QuickFindPrevious(u"text"));
    EXPECT_EQ(Show(caret.GetCaret()), "(1 0 0 2 0 0)");
    EXPECT_EQ(Show(caret.GetAnchor()), "(1 0 0 2 1 0)");
    EXPECT_TRUE(caret.QuickFindPrevious(u"text"));
    EXPECT_EQ(Show(caret.GetCaret()), "(1 0 0 0 0 0)");
    EXPECT_FALSE(caret.QuickFindPrevious(u"text"));
    EXPECT_FALSE(caret.QuickFindPrevious(u"nowhere"));
}

}  // namespace
}  // namespace Core
