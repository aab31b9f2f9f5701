// Pictures of the GUI loaded from the program's resources, files and memory, and drawn on the
// drawing layer's surfaces, without a display; the command images of the toolbar resources.
#include <gtest/gtest.h>
#include <wx/bitmap.h>
#include <wx/image.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "app/shell/ui_images/command_images.h"
#include "app/shell/ui_images/picture_test_support.h"
#include "app/shell/ui_images/smart_bitmap.h"
#include "engine/render/graphics/cairo_bitmap.h"
#include "engine/render/graphics/cairo_image.h"
#include "engine/render/graphics/cairo_surface.h"
#include "tests/support/test_scratch_folder.h"

namespace {

using namespace PictureTesting;

// Four pictures of 40 pixels side by side make the width of 160. The number and the text form must
// find the same resource, because the number is turned into its decimal digits before the lookup.
TEST(SmartBitmapTest, TheMarginPicturesResourceHoldsFourPicturesOf40By50) {
    SmartBitmap strip(2605, u"PNG");
    ASSERT_FALSE(strip.IsEmpty());
    EXPECT_EQ(strip.GetSize(), wxSize(160, 50));
    SmartBitmap byName(u"2605", u"PNG");
    EXPECT_EQ(byName.GetSize(), wxSize(160, 50));
}

TEST(SmartBitmapTest, ASecondLoadReplacesTheFirst) {
    const std::vector<unsigned char> png = FourByTwoPng();
    SmartBitmap bitmap(2605, u"PNG");
    // The sizes 160 x 50 and 4 x 2 differ, so each check shows which picture the holder has now.
    ASSERT_TRUE(bitmap.LoadFromMemory(png.data(), png.size()));
    EXPECT_EQ(bitmap.GetSize(), wxSize(4, 2));
    ASSERT_TRUE(bitmap.LoadResource(2605, u"PNG"));
    EXPECT_EQ(bitmap.GetSize(), wxSize(160, 50));
    // A failed load lets the one before go as well.
    EXPECT_FALSE(bitmap.LoadResource(9999, u"PNG"));
    EXPECT_TRUE(bitmap.IsEmpty());
}

TEST(SmartBitmapTest, FilesLoadAndAMissingOrBrokenFileHoldsNothing) {
    Core::Testing::ScratchFolder scratch;
    const std::vector<unsigned char> png = FourByTwoPng();
    const std::filesystem::path good = scratch / "good.png";
    // The stream is a temporary that closes at the end of the statement, so the bytes are on disk
    // before the file is loaded.
    std::ofstream(good, std::ios::binary)
        .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    const std::filesystem::path broken = scratch / "broken.png";
    // 20 bytes keep the PNG signature (8), the first chunk's length and type (8) and 4 bytes of
    // its data. The file is still recognisable as a PNG but cannot be decoded, which reaches a
    // different failure than a missing file.
    std::ofstream(broken, std::ios::binary).write(reinterpret_cast<const char*>(png.data()), 20);

    SmartBitmap bitmap(wxString(good.string()));
    ASSERT_FALSE(bitmap.IsEmpty());
    EXPECT_EQ(bitmap.GetSize(), wxSize(4, 2));
    // FourByTwoPng gives the top row a red of 10 + 60 * x, so x = 3 has 190.
    EXPECT_EQ(bitmap.GetBitmap()->GetRed(3, 0), 190);
    EXPECT_FALSE(bitmap.LoadFromFile(wxString(broken.string())));
    EXPECT_TRUE(bitmap.IsEmpty());
    EXPECT_FALSE(bitmap.LoadFromFile(wxString((scratch / "none.png").string())));
    EXPECT_TRUE(bitmap.IsEmpty());
}

TEST(SmartBitmapTest, DrawsOnASurfaceAtItsOrigin) {
    const std::vector<unsigned char> png = FourByTwoPng();
    SmartBitmap bitmap;
    ASSERT_TRUE(bitmap.LoadFromMemory(png.data(), png.size()));
    // The target is larger than the 4 x 2 picture, so that pixels outside it can be checked as
    // well.
    auto pixels = Graphics::CairoBitmap::Create(6, 4, Graphics::CairoBitmap::Layout::Argb32);
    Graphics::CairoImage target(pixels);
    {
        // The inner scope ends the surface before the pixels are read back.
        Graphics::CairoSurface surface(target);
        bitmap.Draw(surface);
    }
    std::vector<uint32_t> row(6);
    pixels->ReadStraightRow(0, row.data());
    // Red 10, green 20 and blue 30 are 0A, 14 and 1E; the source has no alpha, so the top byte is
    // FF.
    EXPECT_EQ(row[0], 0xFF0A141Eu);
    EXPECT_EQ(row[3], 0xFFBE141Eu);
    EXPECT_EQ(row[4] >> 24, 0u);  // outside the picture: untouched
    pixels->ReadStraightRow(1, row.data());
    // The second row has red 40, green 50 + 60 * 1 = 110 and blue 60, which is 28, 6E and 3C.
    EXPECT_EQ(row[1], 0xFF286E3Cu);
}

// Two pixels of the same colour, one opaque and one fully transparent, show the weighting by
// alpha: 200 * 255 / 255 stays 200 and 200 * 0 / 255 becomes 0.
TEST(SmartBitmapTest, EachBitmapIsANewOneOverTransparentBlack) {
    wxImage half(2, 1);
    half.SetRGB(0, 0, 200, 100, 50);
    half.SetRGB(1, 0, 200, 100, 50);
    half.InitAlpha();
    half.SetAlpha(0, 0, 255);
    half.SetAlpha(1, 0, 0);
    const std::vector<unsigned char> bytes = PngOf(half);
    SmartBitmap bitmap;
    ASSERT_TRUE(bitmap.LoadFromMemory(bytes.data(), bytes.size()));
    const wxBitmap first = bitmap.GetHBITMAP();
    const wxBitmap second = bitmap.GetHBITMAP();
    ASSERT_TRUE(first.IsOk());
    ASSERT_TRUE(second.IsOk());
    // IsSameAs compares the shared data behind the two objects and not their pixels, so equal
    // pictures still count as different bitmaps.
    EXPECT_FALSE(first.IsSameAs(second));
    const wxImage drawn = first.ConvertToImage();
    ASSERT_TRUE(drawn.HasAlpha());
    EXPECT_EQ(drawn.GetAlpha(0, 0), 255);
    EXPECT_EQ(drawn.GetRed(0, 0), 200);
    EXPECT_EQ(drawn.GetAlpha(1, 0), 0);
    EXPECT_EQ(drawn.GetRed(1, 0), 0);
    EXPECT_EQ(drawn.GetGreen(1, 0), 0);
}
TEST(CommandImagesTest, AToolbarGivesEachCommandItsPartOfTheStrip) {
    CommandImages images;
    ASSERT_TRUE(LoadToolbarImages(images, 2267));
    // 57600 is the first command of the strip, 57601 the second: different pictures.
    const wxBitmap first = images.Get(57600, 16, 16);
    const wxBitmap second = images.Get(57601, 16, 16);
    ASSERT_TRUE(first.IsOk());
    ASSERT_TRUE(second.IsOk());
    // The size is part of the key: a strip of 16 x 16 images does not answer for 32 x 32.
    EXPECT_FALSE(images.Get(57600, 32, 32).IsOk());
    const wxImage a = first.ConvertToImage();
    const wxImage b = second.ConvertToImage();
    ASSERT_TRUE(a.HasAlpha());
    // The corner is transparent, the middle painted.
    EXPECT_LT(a.GetAlpha(0, 0), 64);
    EXPECT_GT(a.GetAlpha(8, 2), 200);
    // The pictures count as different at the first pixel whose red or alpha differs, and both
    // loops stop there.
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
    // A second load adds to the set, so the small images of the first strip are still found.
    EXPECT_TRUE(images.Has(57600, 16, 16));
}

TEST(CommandImagesTest, ASingleImageBelongsToItsOwnNumberAndAMissingNumberToNobody) {
    CommandImages images;
    // A resource that is a single image is stored under the resource's own number, at 32 x 32.
    EXPECT_TRUE(LoadToolbarImages(images, 2200));
    EXPECT_TRUE(images.Has(2200, 32, 32));
    EXPECT_EQ(images.Count(), 1u);
    // A number without a resource reports false and leaves the count as it was.
    EXPECT_FALSE(LoadToolbarImages(images, 2251));
    EXPECT_EQ(images.Count(), 1u);

    // GetOrBlank still gives a valid bitmap of the asked size for a command without an image; its
    // alpha of 0 makes it invisible.
    const wxBitmap blank = images.GetOrBlank(2251, 16, 16);
    ASSERT_TRUE(blank.IsOk());
    EXPECT_EQ(blank.GetWidth(), 16);
    EXPECT_EQ(blank.ConvertToImage().GetAlpha(8, 8), 0);
    images.RemoveAll();
    EXPECT_EQ(images.Count(), 0u);
}

}  // namespace
