// Frames painted on a Cairo image surface, checked pixel by pixel where the geometry puts them:
// the outline one pixel wide on the object's edges, handles as white 7-pixel squares over it
// (only when the frame is active), an inactive frame faint, the crop frame with the image's
// outline around it, and all of it turned with the view. The surface's state is the same after
// painting as before.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

#include "app/view/transform/image_transformer.h"
#include "app/view/transform/transform_test_support.h"

namespace {

using TransformTesting::OpenPage;
using TransformTesting::ViewMatrix;

// A page-sized canvas.
class Canvas : public TransformTesting::Canvas {
public:
    Canvas() : TransformTesting::Canvas(612, 792) {}
};

uint32_t Red(uint32_t rgb) {
    return rgb >> 16;
}
uint32_t Green(uint32_t rgb) {
    return (rgb >> 8) & 0xFFu;
}
// Reddish: red kept, green (and blue) taken away by at least `depth`.
bool Reddish(uint32_t rgb, uint32_t depth) {
    return Red(rgb) >= 0xF0u && Green(rgb) + depth <= 0xFFu && (rgb & 0xFFu) + depth <= 0xFFu;
}
bool OnOneOf(Canvas& canvas, int x0, int y0, int x1, int y1, uint32_t depth) {
    return Reddish(canvas.At(x0, y0), depth) || Reddish(canvas.At(x1, y1), depth);
}

TEST(TransformPaint, AnActiveImageFrameHasItsOutlineAndWhiteHandlesOverIt) {
    OpenPage page(TransformTesting::ClippedImagesPage());
    ASSERT_EQ(page.images.size(), 3u);
    Canvas canvas;
    ImageTransformer frame(page.document, 0, *page.images[2], true);
    // Upright at one pixel a point: the image spans x 400 to 500 and y 592 to 692.
    frame.SetViewMatrix(ViewMatrix(1.0f, 0));
    frame.SetActive(true);
    const Math::Matrix before = canvas.Surface().GetTransform();
    frame.Paint(canvas.Surface());
    EXPECT_EQ(canvas.Surface().GetTransform(), before);

    // The left edge at x = 400 covers the pixels on either side of it, the top edge at y = 592
    // too (away from the handle on its middle); the middle stays white.
    EXPECT_TRUE(OnOneOf(canvas, 399, 620, 400, 620, 0x60));
    EXPECT_TRUE(OnOneOf(canvas, 430, 591, 430, 592, 0x60));
    EXPECT_EQ(canvas.At(450, 640), 0xFFFFFFu);
    EXPECT_EQ(canvas.At(380, 620), 0xFFFFFFu);
    // Handle 3 at (500, 642): a white square from (497, 639) to (504, 646) drawn over the
    // frame, outlined in red.
    EXPECT_EQ(canvas.At(500, 642), 0xFFFFFFu);
    EXPECT_EQ(canvas.At(501, 643), 0xFFFFFFu);
    EXPECT_TRUE(OnOneOf(canvas, 496, 642, 497, 642, 0x60));
    EXPECT_TRUE(OnOneOf(canvas, 503, 642, 504, 642, 0x60));
    // Handle 4 at the bottom-right corner (500, 692).
    EXPECT_EQ(canvas.At(501, 691), 0xFFFFFFu);
    EXPECT_TRUE(OnOneOf(canvas, 503, 692, 504, 692, 0x60));
}

TEST(TransformPaint, AnInactiveFrameIsFaintAndHasNoHandles) {
    OpenPage page(TransformTesting::ClippedImagesPage());
    ASSERT_EQ(page.images.size(), 3u);
    Canvas active;
    Canvas idle;
    {
        ImageTransformer frame(page.document, 0, *page.images[2], true);
        frame.SetViewMatrix(ViewMatrix(1.0f, 0));
        frame.SetActive(true);
        frame.Paint(active.Surface());
        frame.SetActive(false);
        frame.Paint(idle.Surface());
    }
    // Where the handle stood the outline shows through, fainter than the active one.
    EXPECT_TRUE(OnOneOf(idle, 500, 642, 499, 642, 0x10));
    EXPECT_EQ(idle.At(497, 642), 0xFFFFFFu);
    const uint32_t faint = std::max(Green(idle.At(399, 620)), Green(idle.At(400, 620)));
    const uint32_t strong = std::min(Green(active.At(399, 620)), Green(active.At(400, 620)));
    EXPECT_GT(faint, strong + 0x30);
    EXPECT_LT(faint, 0xFFu);
}

TEST(TransformPaint, FramesTurnWithTheView) {
    OpenPage page(TransformTesting::ClippedImagesPage());
    ASSERT_EQ(page.images.size(), 3u);
    Canvas canvas;
    ImageTransformer frame(page.document, 0, *page.images[2], true);
    // Turned a quarter: page (x, y) shows at (y, x), so the image spans x 100..200, y 400..500.
    frame.SetViewMatrix(ViewMatrix(1.0f, 90));
    frame.SetActive(true);
    frame.Paint(canvas.Surface());
    EXPECT_TRUE(OnOneOf(canvas, 99, 420, 100, 420, 0x60));
    EXPECT_TRUE(OnOneOf(canvas, 130, 399, 130, 400, 0x60));
    EXPECT_EQ(canvas.At(150, 450), 0xFFFFFFu);
    // Handle 3 (page (500, 150)) shows at (150, 500).
    EXPECT_EQ(canvas.At(150, 500), 0xFFFFFFu);
    EXPECT_TRUE(OnOneOf(canvas, 146, 500, 147, 500, 0x60));
}

TEST(TransformPaint, ACropFrameIsDarkAndTheWholeImageIsOutlinedAroundIt) {
    OpenPage page(TransformTesting::ClippedImagesPage());
    ASSERT_EQ(page.images.size(), 3u);
    Canvas canvas;
    {
        CropTransformer crop(page.document, 0, *page.images[2]);
        crop.SetViewMatrix(ViewMatrix(1.0f, 0));
        crop.SetActive(true);
        // The frame's left edge to the middle: x 450 to 500.
        TransformTesting::Drag(crop, {400, 150}, {450, 150});
        crop.Paint(canvas.Surface());
    }
    // The frame's left edge in dark red (0x2F0000): every channel well below white.
    const uint32_t edge = std::min(canvas.At(449, 620), canvas.At(450, 620));
    EXPECT_LT(Red(edge), 0xB0u);
    EXPECT_LT(Green(edge), 0xB0u);
    // The image's own left edge, outside the frame, in faint red.
    EXPECT_TRUE(OnOneOf(canvas, 399, 620, 400, 620, 0x10));
    EXPECT_GT(std::max(Green(canvas.At(399, 620)), Green(canvas.At(400, 620))), 0x90u);
    // A handle of the frame, none of the image: (400, 642) is plain outline.
    EXPECT_EQ(canvas.At(451, 643), 0xFFFFFFu);
    EXPECT_NE(canvas.At(400, 642), 0xFFFFFFu);
    EXPECT_EQ(canvas.At(403, 642), 0xFFFFFFu);
}

}  // namespace
