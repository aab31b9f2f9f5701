/*
 * Checks how a page builds, stores and drops its text blocks. Each test opens a small in-memory
 * document, takes page 0 from the repository and loads it, since blocks are built only from a
 * loaded page. Two tests use a page without content, so the blocks they count are the ones they
 * insert; the third parses real text and follows it from runs to blocks and back. Unloading ends
 * the life of the blocks in both of its forms.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/document/model/page.h"
#include "engine/document/model/test_document.h"
#include "engine/page/elements/phrase.h"

namespace Core {
namespace {

class PageTextBlocksTest : public Testing::DocumentTest {
protected:
    // The page has no Contents entry, so a build succeeds with zero blocks and block counts start
    // from nothing.
    std::unique_ptr<Testing::TestDocument> OnePage() {
        auto objects = Testing::TwoPageObjects();
        objects[2] = "<< /Type /Pages /Kids [3 0 R] /Count 1 >>";
        objects[3] = "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 100] >>";
        return Open(objects);
    }
    static TextBlock Block(float x) { return TextBlock(Math::Point(x, 0), 10, 0, false); }
};

TEST_F(PageTextBlocksTest, BlocksAreBuiltOnceAndInsertedAsCopiesInOrder) {
    auto document = OnePage();
    Page& page = *document->GetPageRepository().Find(0);
    page.Load();
    EXPECT_FALSE(page.AreTextBlocksBuilt());
    std::vector<float> heard;
    page.BuildTextBlocks([&heard](float percent) { heard.push_back(percent); });
    EXPECT_TRUE(page.AreTextBlocksBuilt());
    EXPECT_EQ(heard, (std::vector<float>{100}));
    // This block shows whether a second build starts over: it would be lost, and the count below
    // would not be 1.
    page.InsertTextBlock(0, Block(7));
    // Built blocks are not built again; the callback hears 100 every time.
    page.BuildTextBlocks([&heard](float percent) { heard.push_back(percent); });
    EXPECT_EQ(heard, (std::vector<float>{100, 100}));
    ASSERT_EQ(page.GetTextBlockCount(), 1u);
    page.RemoveTextBlock(0);

    TextBlock first = Block(1);
    page.InsertTextBlock(0, first);
    page.InsertTextBlock(1, Block(3));
    // Inserting at 1 shifts the block already there: [1, 3] becomes [1, 2, 3], so the block at
    // index i has x = i + 1.
    page.InsertTextBlock(1, Block(2));
    // If the page kept a reference to the argument, block 0 would now read 99 instead of 1.
    first.SetOrigin(Math::Point(99, 0));
    ASSERT_EQ(page.GetTextBlockCount(), 3u);
    for (size_t i = 0; i < 3; ++i)
        EXPECT_FLOAT_EQ(page.GetTextBlock(i).GetOrigin().x, static_cast<float>(i + 1)) << i;

    // With three blocks, index 3 would still append; 4 is the first insert position out of range.
    // Reading and removing already fail at 3.
    EXPECT_THROW(page.InsertTextBlock(4, Block(9)), std::out_of_range);
    EXPECT_THROW(page.GetTextBlock(3), std::out_of_range);
    EXPECT_THROW(page.RemoveTextBlock(3), std::out_of_range);
    EXPECT_EQ(page.GetTextBlockCount(), 3u);
    page.RemoveTextBlock(0);
    ASSERT_EQ(page.GetTextBlockCount(), 2u);
    EXPECT_FLOAT_EQ(page.GetTextBlock(0).GetOrigin().x, 2.0f);
}

TEST_F(PageTextBlocksTest, InsertingBuildsFirstAndUnloadingDropsTheBlocks) {
    auto document = OnePage();
    Page& page = *document->GetPageRepository().Find(0);
    page.Load();
    page.InsertTextBlock(0, Block(1));
    EXPECT_TRUE(page.AreTextBlocksBuilt());
    EXPECT_EQ(page.GetTextBlockCount(), 1u);
    // The blocks point into the runs of the content, which go with the unload.
    page.Unload(false);
    EXPECT_FALSE(page.AreTextBlocksBuilt());
    EXPECT_EQ(page.GetTextBlockCount(), 0u);
}

TEST_F(PageTextBlocksTest, TheTextOfALoadedPageIsBuiltIntoBlocksUnderItsContentLock) {
    auto objects = Testing::TwoPageObjects();
    // The page inherits this MediaBox from its parent, as object 3 has none of its own.
    objects[2] = "<< /Type /Pages /Kids [3 0 R] /Count 1 /MediaBox [0 0 612 792] >>";
    objects[3] =
        "<< /Type /Page /Parent 2 0 R /Contents 5 0 R /Resources << /Font << /F1 6 0 R >> >> >>";
    // The baselines lie 300 units apart at font size 12, far too much for one paragraph, so two
    // blocks are expected.
    objects[5] = Testing::PdfBuilder::Stream(
        "", "BT /F1 12 Tf 72 700 Td (Hello world) Tj ET BT /F1 12 Tf 72 400 Td (Far below) Tj ET");
    objects[6] = "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>";
    auto document = Open(objects);
    Page& page = *document->GetPageRepository().Find(0);
    // Before the load there is nothing to build, and the page does not count as built.
    page.BuildTextBlocks();
    EXPECT_FALSE(page.AreTextBlocksBuilt());
    page.Load();
    std::vector<float> heard;
    page.BuildTextBlocks([&heard](float percent) { heard.push_back(percent); });
    ASSERT_EQ(page.GetTextBlockCount(), 2u);
    EXPECT_EQ(page.GetTextBlock(0).GetText(), u"Hello world\r\n");
    EXPECT_EQ(page.GetTextBlock(1).GetText(), u"Far below\r\n");
    EXPECT_EQ(&page.GetTextBlocks()[1], &page.GetTextBlock(1));
    ASSERT_FALSE(heard.empty());
    EXPECT_EQ(heard.back(), 100.0f);
    for (const float percent : heard)
        EXPECT_LE(percent, 100.0f);
    // Building split "Hello world" at its space: three runs in the content now.
    const std::vector<CPhrase*> runs = page.GetTextBlock(0).GetPhrases();
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_EQ(page.FindTextBlock(runs[2]), 0u);
    EXPECT_EQ(page.FindTextBlock(page.GetTextBlock(1).GetPhrases()[0]), 1u);
    // A phrase in no block gives the block count, here 2, which is not a valid index.
    EXPECT_EQ(page.FindTextBlock(nullptr), 2u);
    page.Unload(true);
    EXPECT_EQ(page.GetTextBlockCount(), 0u);
    page.Load();
    page.BuildTextBlocks();
    EXPECT_EQ(page.GetTextBlockCount(), 2u);
}

}  // namespace
}  // namespace Core
