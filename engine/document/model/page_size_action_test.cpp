/*
 * Runs one resize forwards and back on a real page object and checks boxes, modified flag and the
 * two locations, then tries a page index that does not exist.
 */
#include "engine/document/model/page_size_action.h"

#include <gtest/gtest.h>

#include "engine/document/model/page.h"
#include "engine/document/model/test_document.h"
#include "engine/document/structure/pdf_page.h"

namespace Core {
namespace {

using PageSizeActionTest = Testing::DocumentTest;

TEST_F(PageSizeActionTest, BothBoxesTakeTheSizeAndComeBack) {
    auto objects = Testing::TwoPageObjects();
    // The crop box differs from the media box, so a Revert that mixed up the two stored boxes
    // would show.
    objects[3] = "<< /Type /Page /Parent 2 0 R /Contents 5 0 R /CropBox [10 10 600 780] >>";
    auto document = Open(objects);
    Page& page = *document->GetPageRepository().GetLoadedPage(0);
    PdfPage& object = *page.GetPdfPage();
    const Math::Rectangle media = object.GetMediaBox();
    const Math::Rectangle crop = object.GetCropBox();
    PageSizeAction action(0, 595.0f, 842.0f);
    action.Apply(*document);
    EXPECT_FLOAT_EQ(object.GetMediaBox().Width(), 595.0f);
    EXPECT_FLOAT_EQ(object.GetMediaBox().Height(), 842.0f);
    EXPECT_FLOAT_EQ(object.GetCropBox().left, 0.0f);
    EXPECT_FLOAT_EQ(object.GetCropBox().Height(), 842.0f);
    EXPECT_TRUE(page.IsModified());
    // Half of the old media box, 612 / 2 and 792 / 2; the old crop box, 590 wide, would have given
    // 295.
    EXPECT_FLOAT_EQ(action.GetStartLocation().point.x, 306.0f);
    EXPECT_FLOAT_EQ(action.GetStartLocation().point.y, 396.0f);
    // Half of the new size: 595 / 2 and 842 / 2.
    EXPECT_FLOAT_EQ(action.GetEndLocation().point.x, 297.5f);
    EXPECT_FLOAT_EQ(action.GetEndLocation().point.y, 421.0f);
    action.Revert(*document);
    EXPECT_EQ(object.GetMediaBox(), media);
    EXPECT_EQ(object.GetCropBox(), crop);
    EXPECT_FLOAT_EQ(object.GetCropBox().left, 10.0f);
    // No page there: nothing.
    PageSizeAction nowhere(7, 100.0f, 100.0f);
    // Page 7 is beyond the two pages, so Find gives no page and both calls return early.
    EXPECT_NO_THROW(nowhere.Apply(*document));
    EXPECT_NO_THROW(nowhere.Revert(*document));
}

}  // namespace
}  // namespace Core
