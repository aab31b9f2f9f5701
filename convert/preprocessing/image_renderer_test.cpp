/*
 * Checks that pictures of page elements come out with the expected pixel size, place and colours,
 * and that their size stays under the bitmap ceiling. The tests build a one-page document from a
 * content string, pick an element by its index and pass it to the free functions under test.
 * Colours are read back with Pixel and compared through Near, which allows a small difference for
 * each channel. The last test runs its work through InChild and reports by return code, as it also
 * measures the growth of peak memory.
 */
#include "convert/preprocessing/image_renderer.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <memory>
#include <string>

#include "convert/preprocessing/test_page_files.h"
#include "convert/working_sequence.h"
#include "engine/document/model/document.h"
#include "engine/document/model/page.h"
#include "engine/page/elements/graphics_object.h"
#include "engine/page/elements/shading_image.h"
#include "engine/render/graphics/image.h"
#include "platform/shell_folders/test_child_process.h"
#include "tests/support/test_scratch_folder.h"

namespace Converter::Preprocessing {
namespace {

using Core::Testing::ScratchFolder;
using Testing::Image;
using Testing::OnePagePdf;

using Page = Testing::TestPage;

// The pixel (x, y) of an image as 0xAARRGGBB.
uint32_t Pixel(Graphics::Image& image, uint32_t x, uint32_t y) {
    // The first member serves as the byte distance between rows, the second as the start of the
    // pixels. The four bytes are copied out before UnlockBits ends the access. Neither x nor y is
    // checked, so callers make sure of the size first.
    const Graphics::LockedBits bits = image.LockBits(false);
    uint32_t value = 0;
    std::memcpy(&value, bits.second + static_cast<size_t>(bits.first) * y + 4 * x, 4);
    image.UnlockBits();
    return value;
}

// Compares alpha, red, green and blue apart, so a difference in one channel can't carry into the
// next. A difference of 8 still passes and 9 fails: 0xF7 matches 0xFF, 0xF6 does not.
bool Near(uint32_t a, uint32_t b) {
    for (int shift = 0; shift < 32; shift += 8) {
        const int da =
            static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF);
        if (da > 8 || da < -8)
            return false;
    }
    return true;
}

TEST(ImageRendererTest, BitmapsKeepBelowTheCeiling) {
    struct Case {
        double width;
        double height;
        uint32_t pixelsWide;
        uint32_t pixelsHigh;
    };
    // 20000 x 100 shrinks by 16384 / 20000 = 0.8192, and its height of 81.92 truncates to 81.
    // 10000 x 10000 keeps to the side limit but has 100,000,000 pixels against 67,108,864, which
    // gives 8192 a side. A side below 1 makes both sizes 0, and 16384 x 1 sits exactly on the
    // limit.
    const Case cases[] = {
        {100.2, 50, 100, 50}, {20000, 100, 16384, 81}, {10000, 10000, 8192, 8192},
        {0.3, 100, 0, 0},     {100, 0.99, 0, 0},       {16384, 1, 16384, 1},
    };
    for (const Case& c : cases) {
        const BitmapSize size = FitBitmap(c.width, c.height);
        EXPECT_EQ(size.width, c.pixelsWide) << c.width << " x " << c.height;
        EXPECT_EQ(size.height, c.pixelsHigh) << c.width << " x " << c.height;
        // Widened before multiplying, so that a wrong, very large size can't wrap round to a small
        // product and pass.
        EXPECT_LE(uint64_t{size.width} * size.height, kMaxBitmapPixels);
    }
}

// The placements are a plain scaling, a quarter turn and a left-to-right mirroring; the four
// pixels must be the same for all three.
TEST(ImageRendererTest, AnImageComesOutUprightAtItsOwnSizeWhateverItsPlacement) {
    // The 2 x 2 image: red, green on its top row, blue, white below.
    for (const std::string& placement :
         {std::string("10 0 0 10 100 100"), std::string("0 10 -10 0 100 100"),
          std::string("-30 0 0 20 300 300")}) {
        SCOPED_TRACE(placement);
        Page page("q " + placement + " cm /Im1 Do Q");
        const std::shared_ptr<Graphics::Image> image = ExtractImage(page.Graphic(0));
        ASSERT_NE(image, nullptr);
        // The size is asserted before the pixels are read, because Pixel would read outside the
        // bitmap of a smaller image.
        ASSERT_EQ(image->GetWidth(), 2u);
        ASSERT_EQ(image->GetHeight(), 2u);
        EXPECT_TRUE(Near(Pixel(*image, 0, 0), 0xFFFF0000u)) << std::hex << Pixel(*image, 0, 0);
        EXPECT_TRUE(Near(Pixel(*image, 1, 0), 0xFF00FF00u)) << std::hex << Pixel(*image, 1, 0);
        EXPECT_TRUE(Near(Pixel(*image, 0, 1), 0xFF0000FFu)) << std::hex << Pixel(*image, 0, 1);
        EXPECT_TRUE(Near(Pixel(*image, 1, 1), 0xFFFFFFFFu)) << std::hex << Pixel(*image, 1, 1);
    }
}

TEST(ImageRendererTest, ElementsThatAreNoPictureGiveNone) {
    Page page("0 0 m 50 50 l S BT /F1 12 Tf 10 10 Td (Hi) Tj ET");
    // Element 0 is the stroked line and element 1 the text.
    EXPECT_EQ(ExtractImage(page.Graphic(0)), nullptr);
    EXPECT_EQ(ExtractImage(page.Graphic(1)), nullptr);
    EXPECT_FALSE(IsScaledUp(page.Graphic(0)));
    RenderedImage none = RenderElements({}, Math::Matrix(), 0);
    EXPECT_EQ(none.image, nullptr);
    EXPECT_TRUE(none.rect.IsEmpty());
}

TEST(ImageRendererTest, AFormIsDrawnAtTwoPixelsAUnitOfItsOwnSpace) {
    Page page("q 1 0 0 1 100 100 cm /Fm1 Do Q");
    ASSERT_NE(GetFormXObject(page.Graphic(0)), nullptr);
    EXPECT_EQ(GetPostScriptXObject(page.Graphic(0)), nullptr);
    Math::Rectangle bounds;
    // The placement moves the form by 100 both ways, so content from 20 to 80 lies at 120 to 180
    // on the page.
    ASSERT_TRUE(GetElementBounds(page.Graphic(0), bounds));
    // What the form paints (its box of 20 to 80 by 20 to 50, with the half line width that
    // path boxes carry), not its 100 x 100 box.
    EXPECT_NEAR(bounds.left, 120, 0.5f);
    EXPECT_NEAR(bounds.right, 180, 0.5f);
    EXPECT_NEAR(bounds.bottom, 120, 0.5f);
    EXPECT_NEAR(bounds.top, 150, 0.5f);
    const RenderedImage drawn = RenderElements({&page.Graphic(0)}, Math::Matrix(), 0);
    ASSERT_NE(drawn.image, nullptr);
    // About 60 x 30 units at 200 percent.
    EXPECT_NEAR(drawn.image->GetWidth(), 122, 1);
    EXPECT_NEAR(drawn.image->GetHeight(), 62, 1);
    EXPECT_TRUE(Near(Pixel(*drawn.image, 60, 30), 0xFF0000FFu))
        << std::hex << Pixel(*drawn.image, 60, 30);
    EXPECT_FLOAT_EQ(drawn.rect.left, bounds.left);
    EXPECT_FLOAT_EQ(drawn.rect.top, bounds.bottom) << "bottom and top exchanged";
}

TEST(ImageRendererTest, ElementsAreDrawnTogetherOnePixelPastTheirScaledBounds) {
    // 50.1 x 25 units at 200 percent: 100.2 x 50, so 102 x 51 pixels.
    Page page("q 50.1 0 0 25 10 10 cm /Im1 Do Q");
    // The expected sizes fit rounding up and adding one: 100.2 to 101 to 102, and 50 to 51.
    const RenderedImage drawn = RenderElements({&page.Graphic(0)}, Math::Matrix(), 0);
    ASSERT_NE(drawn.image, nullptr);
    EXPECT_EQ(drawn.image->GetWidth(), 102u);
    EXPECT_EQ(drawn.image->GetHeight(), 51u);
    // Turned a quarter, the sides swap.
    const RenderedImage turned = RenderElements({&page.Graphic(0)}, Math::Matrix(), 90);
    ASSERT_NE(turned.image, nullptr);
    EXPECT_EQ(turned.image->GetWidth(), 51u);
    EXPECT_EQ(turned.image->GetHeight(), 102u);
}

TEST(ImageRendererTest, AnImageIsScaledUpWhenShownAtMorePixelsThanItHas) {
    // 100 x 100 pixels read as 96 dpi: shown 100 units wide it needs about 17,778 pixels,
    // 72 units wide 9,216.
    Page large(Image(0, 0, 100, 100, "Big"));
    Page small(Image(0, 0, 72, 72, "Big"));
    // 100 units are 100 / 72 * 96 = 133.3 pixels a side, more than the 100 there are; 72 units are
    // 96, which is fewer.
    EXPECT_TRUE(IsScaledUp(large.Graphic(0)));
    EXPECT_FALSE(IsScaledUp(small.Graphic(0)));
}

// Peak memory of the process, in megabytes.
long PeakMegabytes() {
    // Linux gives ru_maxrss in kilobytes. It is a high-water mark: it stays up after memory is
    // freed.
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024;
}

TEST(ImageRendererTest, HugeAreasAndNearlySingularPlacementsGiveCappedPictures) {
    // The code tells which check failed: 1 the large shading, 2 the nearly singular image, 3 the
    // narrow area, 4 the memory.
    const int result = Platform::Testing::InChild([] {
        const long before = PeakMegabytes();
        {
            // A shading over a media box of 14,400 units square.
            Page page("/Sh1 sh", "0 0 14400 14400");
            // At a pixel a unit this would be 207,360,000 pixels. Fitted to the ceiling it is
            // about 8192 a side, so the lower bound of 8000 catches a picture shrunk too far.
            const std::shared_ptr<Graphics::Image> picture =
                RenderArea(page.Graphic(0), Math::Rectangle(0, 0, 14400, 14400), 0);
            if (picture == nullptr || picture->GetWidth() > kMaxBitmapSide ||
                uint64_t{picture->GetWidth()} * picture->GetHeight() > kMaxBitmapPixels ||
                picture->GetWidth() < 8000)
                return 1;
        }
        {
            // An image under a nearly singular matrix, drawn as it is shown.
            Page page("q 0.000001 0 1 0.000001 0 0 cm /Big Do Q");
            // The matrix has a determinant of 1e-12. No picture at all is accepted here, as is one
            // within the side limit.
            const std::shared_ptr<Graphics::Image> picture = RenderImage(page.Graphic(0), 0);
            if (picture != nullptr &&
                (picture->GetWidth() > kMaxBitmapSide || picture->GetHeight() > kMaxBitmapSide))
                return 2;
        }
        {
            // An area 0.3 units wide gives no picture.
            Page page("/Sh1 sh");
            if (RenderArea(page.Graphic(0), Math::Rectangle(10, 10, 10.3f, 100), 0) != nullptr)
                return 3;
        }
        // One bitmap of 8192 x 8192 at 4 bytes a pixel takes 256 megabytes, so the bound leaves no
        // room for a second one alive beside it.
        return PeakMegabytes() - before < 300 ? 0 : 4;
    });
    EXPECT_EQ(result, 0);
}

}  // namespace
}  // namespace Converter::Preprocessing
