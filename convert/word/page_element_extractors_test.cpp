/*
 * Runs one small page through the whole Word extraction and checks what comes out for a picture
 * and for a plain path. The picture must arrive as a locked file on disk, the path as drawing
 * commands, and both in the order in which the page draws them.
 */
#include "convert/word/page_element_extractors.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "common/filelock/file_locker.h"
#include "convert/preprocessing/page_transform.h"
#include "convert/preprocessing/test_page_files.h"
#include "convert/word/extractor_set.h"

namespace Converter::WordConverter {
namespace {

using Preprocessing::Testing::Image;
using Preprocessing::Testing::TestPage;

TEST(WordPageElementExtractors, APictureFileIsHeldByTheLockerAndADrawingKeepsItsCommands) {
    // A 2 x 2 RGB image (decoded, not JPEG data) at 100, 100, then a plain path.
    TestPage page(Image(100, 100, 20, 20) + "0 0 1 rg 300 300 50 50 re f\n");
    auto set = ExtractorSet::Create(nullptr, nullptr);
    Common::FileLocker locker;
    const Math::Matrix matrix = set->GetPageMatrix(*page.data.page, 1.0f);
    const auto objects = set->ExtractPage(page.data, matrix, locker);
    ASSERT_EQ(objects.size(), 2u);
    const auto* picture = dynamic_cast<const RasterImageObject*>(objects[0].get());
    ASSERT_NE(picture, nullptr);
    // An image that was decoded carries no bytes of its own; its data is in the PNG file alone.
    EXPECT_EQ(picture->GetDataLength(), 0);
    EXPECT_EQ(picture->GetPath().extension(), ".png");
    EXPECT_TRUE(std::filesystem::exists(picture->GetPath()));
    EXPECT_TRUE(locker.IsLocked(picture->GetPath().u16string()));
    // 100 points from the left, 792 - 120 from the top, in centimetres.
    const Math::Rectangle& box = picture->GetPlacement().bounds;
    EXPECT_NEAR(box.left, 100 * Preprocessing::kCentimetresPerPoint, 1e-4);
    EXPECT_NEAR(box.top, 672 * Preprocessing::kCentimetresPerPoint, 1e-4);
    // Page space of the output grows downwards, so the top edge has the smaller value.
    EXPECT_LT(box.top, box.bottom);
    const auto* drawing = dynamic_cast<const VectorImageObject*>(objects[1].get());
    ASSERT_NE(drawing, nullptr);
    // The rectangle is one command.
    EXPECT_EQ(drawing->Commands().size(), 1u);
    // The lock is released before the file is removed, so that the test leaves neither behind.
    locker.UnlockAll();
    std::filesystem::remove(picture->GetPath());
}

}  // namespace
}  // namespace Converter::WordConverter
