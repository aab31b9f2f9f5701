// Pictures of the GUI loaded from the program's resources, files and memory, and drawn on the
// toolkit's device contexts and on the drawing layer's surfaces.
#include <gtest/gtest.h>

#include <fstream>
#include <vector>

#include <wx/dcmemory.h>
#include <wx/mstream.h>
#include <wx/wfstream.h>

#include "app/shell/ui_images/picture_test_support.h"
#include "app/shell/ui_images/smart_bitmap.h"
#include "engine/render/graphics/cairo_bitmap.h"
#include "engine/render/graphics/cairo_image.h"
#include "engine/render/graphics/cairo_surface.h"
#include "tests/support/test_scratch_folder.h"

namespace {

using namespace PictureTesting;

TEST(SmartBitmapTest, AMissingOrEmptyResourceGivesFalseAndNothing) {
    SmartBitmap bitmap;
    EXPECT_FALSE(bitmap.LoadResource(9999, u"PNG"));
    EXPECT_TRUE(bitmap.IsEmpty());
    EXPECT_EQ(bitmap.GetSize(), wxSize(0, 0));
    EXPECT_EQ(bitmap.GetBitmap(), nullptr);
    EXPECT_FALSE(bitmap.LoadResource(u"2605", u"BITMAP"));
    const unsigned char none[1] = {0};
    EXPECT_FALSE(bitmap.LoadFromMemory(none, 0));
    EXPECT_FALSE(bitmap.LoadFromMemory(nullptr, 10));
    // Bytes that are no picture leave it empty too.
    const char junk[] = "not a picture at all";
    EXPECT_FALSE(bitmap.LoadFromMemory(junk, sizeof junk));
    EXPECT_TRUE(bitmap.IsEmpty());
    EXPECT_FALSE(bitmap.GetHBITMAP().IsOk());
    // Drawing nothing draws nothing.
    const wxBitmap canvas = Canvas([&](wxDC& dc) { bitmap.Draw(0, 0, &dc); });
    EXPECT_EQ(PixelAt(canvas, 0, 0), *wxWHITE);
}

TEST(SmartBitmapTest, TheFourDrawsOnADeviceContext) {
    const std::vector<unsigned char> png = FourByTwoPng();
    SmartBitmap bitmap;
    ASSERT_TRUE(bitmap.LoadFromMemory(png.data(), png.size()));
    // At its own size.
    wxBitmap canvas = Canvas([&](wxDC& dc) { bitmap.Draw(3, 2, &dc); });
    EXPECT_EQ(PixelAt(canvas, 3, 2), wxColour(10, 20, 30));
    EXPECT_EQ(PixelAt(canvas, 6, 3), wxColour(40, 230, 60));
    EXPECT_EQ(PixelAt(canvas, 7, 2), *wxWHITE);
    // Scaled into a rectangle: a picture of two halves keeps them, each twice as wide.
    wxImage halves(8, 4);
    for (int x = 0; x < 8; ++x) {
        for (int y = 0; y < 4; ++y) {
            if (x < 4)
                halves.SetRGB(x, y, 10, 20, 30);
            else
                halves.SetRGB(x, y, 40, 230, 60);
        }
    }
    const std::vector<unsigned char> halvesPng = PngOf(halves);
    SmartBitmap twoHalves;
    ASSERT_TRUE(twoHalves.LoadFromMemory(halvesPng.data(), halvesPng.size()));
    canvas = Canvas([&](wxDC& dc) { twoHalves.Draw(wxRect(0, 0, 16, 8), &dc); }, 20, 10);
    EXPECT_EQ(PixelAt(canvas, 2, 3), wxColour(10, 20, 30));
    EXPECT_EQ(PixelAt(canvas, 13, 4), wxColour(40, 230, 60));
    EXPECT_EQ(PixelAt(canvas, 16, 2), *wxWHITE);
    EXPECT_EQ(PixelAt(canvas, 3, 8), *wxWHITE);
    // The part inside a source rectangle, unscaled.
    canvas = Canvas([&](wxDC& dc) { bitmap.Draw(5, 5, wxRect(1, 1, 2, 1), &dc); });
    EXPECT_EQ(PixelAt(canvas, 5, 5), wxColour(40, 110, 60));
    EXPECT_EQ(PixelAt(canvas, 6, 5), wxColour(40, 170, 60));
    EXPECT_EQ(PixelAt(canvas, 7, 5), *wxWHITE);
    EXPECT_EQ(PixelAt(canvas, 5, 4), *wxWHITE);
    // Stretched to a width and height.
    canvas = Canvas([&](wxDC& dc) { twoHalves.Draw(0, 0, 12, 8, &dc); });
    EXPECT_EQ(PixelAt(canvas, 1, 1), wxColour(10, 20, 30));
    EXPECT_EQ(PixelAt(canvas, 11, 7), wxColour(40, 230, 60));
    // No device context, no drawing and no failure.
    bitmap.Draw(0, 0, nullptr);
}

TEST(SmartBitmapTest, ACopyOfAnIconHolderHasThePictureWithoutTheIcon) {
    SmartBitmap icon;
    ASSERT_TRUE(icon.LoadStockIcon(SmartBitmap::kIconExclamation));
    EXPECT_TRUE(icon.HasIcon());
    EXPECT_FALSE(icon.IsEmpty());
    EXPECT_FALSE(icon.LoadStockIcon(1));
    SmartBitmap copy;
    copy = icon;
    EXPECT_FALSE(copy.HasIcon());
    EXPECT_EQ(copy.GetSize(), icon.GetSize());
    EXPECT_NE(copy.GetBitmap(), icon.GetBitmap());
    const SmartBitmap constructed(icon);
    EXPECT_FALSE(constructed.HasIcon());
    EXPECT_EQ(constructed.GetSize(), icon.GetSize());
}

}  // namespace
