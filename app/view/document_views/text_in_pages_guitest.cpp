// The page text check and Select Text in pages over a file of eight pages (images and paths,
// text in a form, in marked content, a text object without runs, plain text, nothing), whose
// pages with text pdftotext tells independently.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/view/document_views/document_view.h"
#include "app/view/document_views/text_existing_checker.h"
#include "app/view/document_views/view_test_support.h"
#include "app/view/document_views/view_window_test_support.h"
#include "engine/document/model/caret.h"
#include "engine/document/model/document.h"
#include "engine/document/model/page.h"
#include "engine/document/model/page_repository.h"
#include "tests/support/tool_runner.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

fs::path TextPages() {
    const fs::path pdf = ViewTesting::FixtureFolder() / "text-pages.pdf";
    if (!fs::exists(pdf)) {
        const CodecInterop::ToolResult made = CodecInterop::RunTool(
            ViewTesting::FixtureFolder(),
            {"/usr/bin/python3", std::string(VORLA_FIXTURES_DIR) + "/../view/text_pages.py",
             pdf.string()});
        EXPECT_EQ(made.exitCode, 0) << made.err;
    }
    return pdf;
}

// Whether pdftotext finds any text on the page (an index from 0).
bool PdftotextFindsText(const fs::path& pdf, int index) {
    const std::string page = std::to_string(index + 1);
    const CodecInterop::ToolResult text = CodecInterop::RunTool(
        ViewTesting::FixtureFolder(), {"pdftotext", "-f", page, "-l", page, pdf.string(), "-"});
    EXPECT_EQ(text.exitCode, 0) << text.err;
    return text.out.find_first_not_of(" \n\f") != std::string::npos;
}

TEST(TextInPages, HasTextAgreesWithPdftotextPageByPage) {
    const fs::path pdf = TextPages();
    ViewTesting::ViewWindow window(pdf);
    Core::Document& document = window.Document();
    ASSERT_EQ(document.GetPageCount(), 8);
    // Images and paths only, form text, marked text, a text object without runs, text, nothing.
    const std::vector<bool> expected = {false, true, true, false, true, false, true, false};
    TextExistingChecker checker;
    for (int index = 0; index < 8; ++index) {
        ASSERT_EQ(PdftotextFindsText(pdf, index), expected[index]) << "fixture page " << index;
        Core::Page* page = document.GetPageRepository().GetLoadedPage(index);
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(checker.HasText(*page), expected[index]) << "page " << index;
        // The content lock is free again.
        std::unique_lock<std::recursive_mutex> probe(page->GetContentLock(), std::try_to_lock);
        EXPECT_TRUE(probe.owns_lock());
    }
}

TEST(TextInPages, SelectTextFromTheFirstToTheLastPageWithTextOfTheRange) {
    ViewTesting::ViewWindow window(TextPages());
    DocumentView& view = window.View();
    ViewTesting::WaitForFrame(view);
    Core::CCaret& caret = window.Document().GetCaret();
    struct Case {
        std::vector<int32_t> pages;
        int first;
        int last;
    };
    // Pages 3, 7, 5: pages 3 to 7 are built; the text runs from page 4 to page 6.
    const Case cases[] = {{{3, 7, 5}, 4, 6}, {{0, 1}, 1, 1}, {{1, 2}, 1, 2}, {{5, 4}, 4, 4}};
    for (const Case& c : cases) {
        view.SelectTextInPages(c.pages);
        ASSERT_TRUE(caret.HasSelection()) << c.first;
        const auto range = caret.GetSelectionRange();
        EXPECT_EQ(range.first.GetPageIndex(), c.first);
        // The selection ends at the end of the last page: on it or at the next page's start.
        const int end = range.second.GetPageIndex();
        EXPECT_TRUE(end == c.last || end == c.last + 1) << end << " for " << c.last;
        EXPECT_EQ(range.first.GetPartIndex() + range.first.GetWordIndex(), 0);
    }
    for (int index = 3; index <= 7; ++index) {
        EXPECT_TRUE(window.Document().GetPageRepository().GetLoadedPage(index)->IsLoaded());
    }
}

TEST(TextInPages, PagesWithoutTextSayNoTextAndSelectNothing) {
    ViewTesting::ViewWindow window(TextPages());
    DocumentView& view = window.View();
    ViewTesting::WaitForFrame(view);
    Core::CCaret& caret = window.Document().GetCaret();
    ViewTesting::MessageCloser closer;
    // The range of the list counts: 3 alone holds only a text object without runs.
    int expected = 0;
    for (const std::vector<int32_t>& pages : {std::vector<int32_t>{0}, {3, 3}, {7}}) {
        view.SelectTextInPages(pages);
        EXPECT_FALSE(caret.HasSelection()) << pages.front();
        ++expected;
        EXPECT_TRUE(GuiTest::PumpUntil([&] { return closer.Seen() == expected; }, 5s));
    }
}

}  // namespace
