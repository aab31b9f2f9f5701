/*
 * Checks the text block list of a page in a one-page document: it is built once, changed by index,
 * and dropped on unload. Blocks are told apart by the x of their origin, which is read back to
 * check the order.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "pdf_document/page.h"
#include "pdf_document/test_document.h"

namespace Core {
namespace {

class PageTextBlocksTest : public Testing::DocumentTest {
protected:
    // Cuts the two-page object set down to one page: the page tree in object 2 now lists only
    // object 3.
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
    Page& page = *document->GetPage(0);
    page.Load();
    EXPECT_FALSE(page.AreTextBlocksBuilt());
    std::vector<int32_t> heard;
    page.BuildTextBlocks([&heard](int32_t percent) { heard.push_back(percent); });
    EXPECT_TRUE(page.AreTextBlocksBuilt());
    EXPECT_EQ(heard, (std::vector<int32_t>{100}));
    page.BuildTextBlocks([&heard](int32_t percent) { heard.push_back(percent); });
    EXPECT_EQ(heard.size(), 1u) << "built blocks are not built again";

    TextBlock first = Block(1);
    page.InsertTextBlock(0, first);
    page.InsertTextBlock(1, Block(3));
    // Goes in front of the block with x 3, so the origins run 1, 2, 3 and block i has x i + 1.
    page.InsertTextBlock(1, Block(2));
    // Moving the original after the insert shows that the page holds a copy: block 0 must still
    // have x 1.
    first.SetOrigin(Math::Point(99, 0));
    ASSERT_EQ(page.GetTextBlockCount(), 3u);
    for (size_t i = 0; i < 3; ++i)
        EXPECT_FLOAT_EQ(page.GetTextBlock(i).GetOrigin().x, static_cast<float>(i + 1)) << i;

    // With 3 blocks, index 3 would still be a valid place to insert, so inserting is tried at 4,
    // reading and removing at 3.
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
    Page& page = *document->GetPage(0);
    page.Load();
    // There is no build call before this, so the built flag below can only come from the insert.
    page.InsertTextBlock(0, Block(1));
    EXPECT_TRUE(page.AreTextBlocksBuilt());
    EXPECT_EQ(page.GetTextBlockCount(), 1u);
    // The blocks point into the runs of the content, which go with the unload.
    page.Unload(false);
    EXPECT_FALSE(page.AreTextBlocksBuilt());
    EXPECT_EQ(page.GetTextBlockCount(), 0u);
}

}  // namespace
}  // namespace Core
