// The command images from the program's toolbar resources.
#include <gtest/gtest.h>

#include <wx/image.h>

#include "app/shell/ui_images/command_images.h"

namespace {

TEST(CommandImagesTest, AToolbarGivesEachCommandItsPartOfTheStrip) {
    CommandImages images;
    ASSERT_TRUE(LoadToolbarImages(images, 2267));
    // 57600 is the first command of the strip, 57601 the second: different pictures.
    const wxBitmap first = images.Get(57600, 16, 16);
    const wxBitmap second = images.Get(57601, 16, 16);
    ASSERT_TRUE(first.IsOk());
    ASSERT_TRUE(second.IsOk());
    EXPECT_FALSE(images.Get(57600, 32, 32).IsOk());
    const wxImage a = first.ConvertToImage();
    const wxImage b = second.ConvertToImage();
    ASSERT_TRUE(a.HasAlpha());
    // The corner is transparent, the middle painted.
    EXPECT_LT(a.GetAlpha(0, 0), 64);
    EXPECT_GT(a.GetAlpha(8, 2), 200);
    bool differ = false;
    for (int y = 0; y < 16 && !differ; ++y) {
        for (int x = 0; x < 16 && !differ; ++x)
            differ = a.GetRed(x, y) != b.GetRed(x, y) || a.GetAlpha(x, y) != b.GetAlpha(x, y);
    }
    EXPECT_TRUE(differ);

    // The large set keys the same commands at 32 by 32.
    ASSERT_TRUE(LoadToolbarImages(images, 2250));
    EXPECT_TRUE(images.Has(2306, 32, 32));
    EXPECT_TRUE(images.Has(57600, 32, 32));
    EXPECT_TRUE(images.Has(57600, 16, 16));
}

TEST(CommandImagesTest, ASingleImageBelongsToItsOwnNumberAndAMissingNumberToNobody) {
    CommandImages images;
    EXPECT_TRUE(LoadToolbarImages(images, 2200));
    EXPECT_TRUE(images.Has(2200, 32, 32));
    EXPECT_EQ(images.Count(), 1u);
    EXPECT_FALSE(LoadToolbarImages(images, 2251));
    EXPECT_EQ(images.Count(), 1u);

    const wxBitmap blank = images.GetOrBlank(2251, 16, 16);
    ASSERT_TRUE(blank.IsOk());
    EXPECT_EQ(blank.GetWidth(), 16);
    EXPECT_EQ(blank.ConvertToImage().GetAlpha(8, 8), 0);
    images.RemoveAll();
    EXPECT_EQ(images.Count(), 0u);
}

}  // namespace
