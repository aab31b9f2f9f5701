// The text blocks Select Text builds for many pages at once, on several threads: every page of
// a Ghostscript document gets the number it shows, as a build of one page after another gives
// it, the selected text read on several threads is what one walk reads, and the range of pages
// with text skips the blank pages at both ends.
#include "app/view/document_views/text_existing_checker.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/view/document_views/view_test_support.h"
#include "engine/document/model/caret.h"
#include "engine/document/model/page.h"
#include "engine/document/model/page_repository.h"
#include "engine/text/blocks/text_block.h"
#include "engine/text/blocks/text_char.h"

namespace {

using ViewTesting::Letters;
using ViewTesting::MakePdf;
using ViewTesting::OpenDocument;

// The text of each page's blocks, joined, without the last line end.
std::vector<std::u16string> PageTexts(Core::PageRepository& pages, int32_t count) {
    std::vector<std::u16string> texts;
    for (int32_t index = 0; index < count; ++index) {
        Core::Page* page = pages.GetLoadedPage(index);
        std::u16string text;
        for (size_t block = 0; page != nullptr && block < page->GetTextBlockCount(); ++block)
            text += page->GetTextBlock(block).GetText();
        // Without the line ends the blocks close with.
        while (!text.empty() && (text.back() == u'\n' || text.back() == u'\r'))
            text.pop_back();
        texts.push_back(text);
    }
    return texts;
}

TEST(TextPageRange, ManyPagesBuiltTogetherHoldWhatEachPageShows) {
    constexpr int32_t kPages = 40;
    const auto pdf = MakePdf("text-range-many", Letters(kPages));
    OpenDocument together(pdf);
    Core::PageRepository& pages = together.document->GetPageRepository();
    TextExistingChecker::BuildTextBlocks(pages, 0, kPages - 1);
    const std::vector<std::u16string> built = PageTexts(pages, kPages);
    ASSERT_EQ(built.size(), static_cast<size_t>(kPages));
    for (int32_t index = 0; index < kPages; ++index) {
        std::u16string expected;
        for (const char c : std::to_string(index + 1))
            expected += static_cast<char16_t>(c);
        EXPECT_EQ(built[index], expected) << "page " << index + 1;
    }
    // The same as one page after another.
    OpenDocument alone(pdf);
    Core::PageRepository& single = alone.document->GetPageRepository();
    for (int32_t index = 0; index < kPages; ++index)
        single.GetLoadedPage(index)->BuildTextBlocks();
    EXPECT_EQ(PageTexts(single, kPages), built);
}

// The selection of forty pages read out as text: the pages are read on several threads, and
// the text is the one a walk over every symbol from the selection's start gives.
TEST(TextPageRange, TheSelectedTextOfManyPagesIsWhatOneWalkReads) {
    constexpr int32_t kPages = 40;
    OpenDocument opened(MakePdf("text-range-many", Letters(kPages)));
    const auto range = TextExistingChecker::TextPageRange(*opened.document, 0, kPages - 1);
    ASSERT_TRUE(range.has_value());
    Core::CCaret& caret = opened.document->GetCaret();
    caret.SelectPages(range->first, range->second);
    const std::u16string text = caret.GetSelectedText();
    std::u16string walked;
    auto [at, end] = caret.GetSelectionRange();
    for (; at.Less(end) && !at.IsEnd(); at.NextSymbol()) {
        if (at.IsAtParagraphEnd())
            walked += u"\r\n";
        else
            at.GetSymbol().AppendText(walked);
    }
    EXPECT_EQ(text, walked);
    EXPECT_EQ(text.rfind(u"1\r\n2\r\n3\r\n", 0), 0u);
    EXPECT_NE(text.find(u"39\r\n40"), std::u16string::npos);
}

TEST(TextPageRange, BlankPagesAtBothEndsAreLeftOut) {
    // Pages 1, 2 and 10 to 12 are blank; a range past the document's end is held to it.
    std::string ps = "%!PS\n/Helvetica findfont 30 scalefont setfont\n";
    for (int page = 1; page <= 12; ++page) {
        if (page >= 3 && page <= 9)
            ps += "72 300 moveto (Page " + std::to_string(page) + ") show ";
        ps += "showpage\n";
    }
    const Core::Testing::ScratchFolder& folder = ViewTesting::FixtureFolder();
    const auto pdf = folder / "text-range-blank.pdf";
    ASSERT_EQ(CodecInterop::RunTool(folder, {"gs", "-q", "-dBATCH", "-dNOPAUSE", "-dSAFER",
                                             "-sDEVICE=pdfwrite", "-sOutputFile=" + pdf.string(),
                                             folder.Write("text-range-blank.ps", ps).string()})
                  .exitCode,
              0);
    OpenDocument opened(pdf);
    const auto range = TextExistingChecker::TextPageRange(*opened.document, 0, 20);
    ASSERT_TRUE(range.has_value());
    EXPECT_EQ(range->first, 2);
    EXPECT_EQ(range->second, 8);
    EXPECT_FALSE(TextExistingChecker::TextPageRange(*opened.document, 9, 11).has_value());
}

}  // namespace
