/*
 * Draws a red 40 by 40 square through a mask onto a canvas and reads single pixels back. Red means
 * that the mask let the element through, white that it held it back, and a mixture that it did so
 * in part. The mask object handed to the element is the one examined afterwards, so the tests can
 * also look at the image left in it.
 */
#include "engine/page/elements/group_soft_mask.h"

#include <gtest/gtest.h>

#include "engine/page/elements/page_element_sequence.h"
#include "engine/page/elements/test_canvas.h"
#include "engine/page/elements/vector_image.h"
#include "engine/page/elements/x_object_factory.h"
#include "engine/page/elements/x_object_form.h"
#include "engine/render/colour/color.h"
#include "engine/render/colour/function.h"
#include "engine/render/colour/test_resource_context.h"
#include "engine/syntax/parser/pdf_file.h"

namespace Core {
namespace {

using Testing::Canvas;
using Testing::ObjectText;

// Colours without an alpha byte, in the form Canvas::Rgb is compared with.
constexpr uint32_t kWhite = 0xFFFFFF;
constexpr uint32_t kRed = 0xFF0000;

// The gray level goes into all three channels, so the luminosity of an opaque rectangle equals
// that level.
std::unique_ptr<VectorImage> Filled(float x, float y, float w, float h, float gray) {
    GraphicsParameters params;
    params.fillColor = Color::MakeRgb(gray, gray, gray);
    auto path = std::make_unique<VectorImage>(params);
    path->AddRect(x, y, w, h);
    path->SetPaintOperation(VectorImage::Fill);
    return path;
}

// A 40 by 40 group form whose content is the given filled rectangles.
std::shared_ptr<XObjectForm> Group(std::vector<std::unique_ptr<VectorImage>> paths) {
    auto form = std::make_shared<XObjectForm>();
    // Left, top, right, bottom: the greater y comes second. The box is as large as the red square,
    // so the mask reaches all of it.
    form->bbox = Math::Rectangle(0, 40, 40, 0);
    form->content = std::make_shared<PageElementSequence>();
    for (auto& path : paths)
        form->content->Append(std::move(path));
    return form;
}

// A red square over the canvas drawn through the mask.
void DrawMaskedRed(const std::shared_ptr<SoftMask>& mask, Canvas& canvas) {
    GraphicsParameters params;
    params.fillColor = Color::MakeRgb(1, 0, 0);
    params.softMask = mask;
    VectorImage square(params);
    square.AddRect(0, 0, 40, 40);
    square.SetPaintOperation(VectorImage::Fill);
    DrawContext context = canvas.Context();
    const CancelFlag cancel{false};
    square.Draw(&context, cancel);
}

TEST(GroupSoftMaskTest, LuminosityMaskMatchesTheGoldenImage) {
    // White on the left, half grey in a middle band, black backdrop elsewhere. Tolerance 3
    // per channel for the rounding of the drawing library's compositing.
    std::vector<std::unique_ptr<VectorImage>> paths;
    // Gray 1 gives mask value 255 and full red at x = 5. Nothing is painted at x = 35, where the
    // black backdrop gives 0 and the canvas stays white.
    paths.push_back(Filled(0, 0, 15, 40, 1.0f));
    paths.push_back(Filled(15, 10, 10, 20, 0.5f));
    auto mask = std::make_shared<GroupSoftMask>();
    mask->luminosity = true;
    mask->group = Group(std::move(paths));
    Canvas canvas;
    DrawMaskedRed(mask, canvas);
    EXPECT_EQ(canvas.Rgb(5, 20), kRed);
    EXPECT_EQ(canvas.Rgb(35, 20), kWhite);
    const uint32_t half = canvas.Rgb(20, 20);
    // Half of the red over white keeps the red channel full, while green and blue fall to about
    // half of 255, hence 127.
    EXPECT_EQ(half >> 16 & 0xFF, 0xFFu);
    EXPECT_NEAR(static_cast<int>(half & 0xFF), 127, 3) << std::hex << half;
    EXPECT_EQ(canvas.CompareWithGolden("soft_mask_luminosity", 3), "");
    ASSERT_NE(mask->maskImage, nullptr);
    EXPECT_EQ(mask->maskImage->GetFormat(), Graphics::kImageFormatGray8);
}

TEST(GroupSoftMaskTest, AlphaOverAnOpaqueGroupKeepsTheElementAndBlackLuminosityHidesIt) {
    // The same opaque black group serves both kinds: its alpha is 1 all over, its luminosity 0.
    // The second pixel, near a corner, shows that the mask holds up to the edge.
    for (bool luminosity : {false, true}) {
        std::vector<std::unique_ptr<VectorImage>> paths;
        paths.push_back(Filled(0, 0, 40, 40, 0.0f));
        auto mask = std::make_shared<GroupSoftMask>();
        mask->luminosity = luminosity;
        mask->group = Group(std::move(paths));
        Canvas canvas;
        DrawMaskedRed(mask, canvas);
        EXPECT_EQ(canvas.Rgb(20, 20), luminosity ? kWhite : kRed) << luminosity;
        EXPECT_EQ(canvas.Rgb(2, 38), luminosity ? kWhite : kRed) << luminosity;
    }
}

TEST(GroupSoftMaskTest, TheTransferFunctionIsLimitedToOne) {
    PDFFile file;
    std::vector<std::unique_ptr<VectorImage>> paths;
    paths.push_back(Filled(0, 0, 40, 40, 0.75f));
    auto mask = std::make_shared<GroupSoftMask>();
    mask->luminosity = true;
    mask->group = Group(std::move(paths));
    Canvas plain;
    DrawMaskedRed(mask, plain);
    EXPECT_NE(plain.Rgb(20, 20), kRed) << "three quarters of the red";

    // With N = 1 the function gives 0 + 0.75 * (2 - 0) = 1.5, and without a /Range it does not
    // limit that itself. RenderMask has to cut it to 1, which brings the full red back. The mask
    // is used a second time, so this also needs the image to be rendered anew.
    mask->transfer = Function::CreateFromDictionary(
        ObjectText::Parse("<< /FunctionType 2 /Domain [0 1] /C0 [0] /C1 [2] /N 1 >>").get(), file);
    ASSERT_NE(mask->transfer, nullptr);
    Canvas doubled;
    DrawMaskedRed(mask, doubled);
    EXPECT_EQ(doubled.Rgb(20, 20), kRed);
}

TEST(GroupSoftMaskTest, WithoutAGroupNothingOfTheElementIsDrawn) {
    auto mask = std::make_shared<GroupSoftMask>();
    Canvas canvas;
    DrawMaskedRed(mask, canvas);
    // A mask that cannot be rendered hides the element instead of letting it through unmasked.
    EXPECT_EQ(canvas.Rgb(20, 20), kWhite);
    EXPECT_EQ(mask->maskImage, nullptr);
}

TEST(GroupSoftMaskTest, TheElementsFactoryMakesMasksThatDraw) {
    // The factory returns the base type, so the cast tells which class was made; a plain SoftMask
    // would give null.
    XObjectFactory factory;
    EXPECT_NE(std::dynamic_pointer_cast<GroupSoftMask>(factory.MakeSoftMask()), nullptr);
}

}  // namespace
}  // namespace Core
