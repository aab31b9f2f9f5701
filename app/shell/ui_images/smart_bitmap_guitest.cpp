// Pictures of the GUI loaded from the program's resources, files and memory, and drawn on the
// toolkit's device contexts and on the drawing layer's surfaces.
#include <gtest/gtest.h>

#include <fstream>
#include <vector>

#include <wx/dcmemory.h>
#include <wx/mstream.h>
#include <wx/wfstream.h>

#include "app/shell/ui_images/smart_bitmap.h"
#include "engine/render/graphics/cairo_bitmap.h"
#include "engine/render/graphics/cairo_image.h"
#include "engine/render/graphics/cairo_surface.h"
#include "tests/support/test_scratch_folder.h"

namespace {

// The picture as the toolkit writes it in a PNG.
std::vector<unsigned char> PngOf(const wxImage& image) {
    if (wxImage::FindHandler(wxBITMAP_TYPE_PNG) == nullptr)
        wxImage::AddHandler(new wxPNGHandler);
    wxMemoryOutputStream out;
    EXPECT_TRUE(image.SaveFile(out, wxBITMAP_TYPE_PNG));
    std::vector<unsigned char> bytes(out.GetSize());
    out.CopyTo(bytes.data(), bytes.size());
    return bytes;
}

// A 4 x 2 picture with a colour of its own in every pixel.
std::vector<unsigned char> FourByTwoPng() {
    wxImage image(4, 2);
    for (int x = 0; x < 4; ++x) {
        image.SetRGB(x, 0, static_cast<unsigned char>(10 + 60 * x), 20, 30);
        image.SetRGB(x, 1, 40, static_cast<unsigned char>(50 + 60 * x), 60);
    }
    return PngOf(image);
}

wxColour PixelAt(const wxBitmap& bitmap, int x, int y) {
    const wxImage image = bitmap.ConvertToImage();
    return wxColour(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y));
}

// A white canvas of the size with the drawing on it.
wxBitmap Canvas(const std::function<void(wxDC&)>& draw, int width = 12, int height = 8) {
    wxBitmap canvas(width, height, 24);
    wxMemoryDC dc(canvas);
    dc.SetBackground(*wxWHITE_BRUSH);
    dc.Clear();
    draw(dc);
    dc.SelectObject(wxNullBitmap);
    return canvas;
}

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
    std::ofstream(good, std::ios::binary)
        .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    const std::filesystem::path broken = scratch / "broken.png";
    std::ofstream(broken, std::ios::binary).write(reinterpret_cast<const char*>(png.data()), 20);

    SmartBitmap bitmap(wxString(good.string()));
    ASSERT_FALSE(bitmap.IsEmpty());
    EXPECT_EQ(bitmap.GetSize(), wxSize(4, 2));
    EXPECT_EQ(bitmap.GetBitmap()->GetRed(3, 0), 190);
    EXPECT_FALSE(bitmap.LoadFromFile(wxString(broken.string())));
    EXPECT_TRUE(bitmap.IsEmpty());
    EXPECT_FALSE(bitmap.LoadFromFile(wxString((scratch / "none.png").string())));
    EXPECT_TRUE(bitmap.IsEmpty());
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

TEST(SmartBitmapTest, DrawsOnASurfaceAtItsOrigin) {
    const std::vector<unsigned char> png = FourByTwoPng();
    SmartBitmap bitmap;
    ASSERT_TRUE(bitmap.LoadFromMemory(png.data(), png.size()));
    auto pixels = Graphics::CairoBitmap::Create(6, 4, Graphics::CairoBitmap::Layout::Argb32);
    Graphics::CairoImage target(pixels);
    {
        Graphics::CairoSurface surface(target);
        bitmap.Draw(surface);
    }
    std::vector<uint32_t> row(6);
    pixels->ReadStraightRow(0, row.data());
    EXPECT_EQ(row[0], 0xFF0A141Eu);
    EXPECT_EQ(row[3], 0xFFBE141Eu);
    EXPECT_EQ(row[4] >> 24, 0u);  // outside the picture: untouched
    pixels->ReadStraightRow(1, row.data());
    EXPECT_EQ(row[1], 0xFF286E3Cu);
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
    EXPECT_FALSE(first.IsSameAs(second));
    const wxImage drawn = first.ConvertToImage();
    ASSERT_TRUE(drawn.HasAlpha());
    EXPECT_EQ(drawn.GetAlpha(0, 0), 255);
    EXPECT_EQ(drawn.GetRed(0, 0), 200);
    EXPECT_EQ(drawn.GetAlpha(1, 0), 0);
    EXPECT_EQ(drawn.GetRed(1, 0), 0);
    EXPECT_EQ(drawn.GetGreen(1, 0), 0);
}

}  // namespace
